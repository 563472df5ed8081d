// What the practice board's download tool checks and loads: the configuration file and the program's
// Intel HEX file (sixteen data records of sixteen bytes covering the 256 cells, then the end record, every
// checksum right), and the program's sections from the symbol file beside the HEX file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "practiceboard/board_state.h"

namespace vexm::practice {

// The board's memory from a HEX file, or the reason it is refused (Portuguese, for the tool's console).
struct HexLoad {
    std::array<std::uint8_t, 256> memory{};
    std::string error;  // empty when loaded
};
HexLoad parse_program_hex(std::string_view text);

// The practice board has no configuration to load: any readable non-empty file will do, and so does the
// Editor's built-in default path, which names no file on a machine without the board's tools.
bool configuration_accepted(const std::string& bit_path, std::string& error);

// The whole download: BIT checked, HEX loaded, sections read from the symbol file beside the HEX file.
// The board as loaded, or the reason it is not.
struct Download {
    std::optional<BoardState> board;
    std::string error;
};
Download download(const std::string& bit_path, const std::string& hex_path);

}  // namespace vexm::practice

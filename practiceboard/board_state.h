// The practice board's memory between its two programs: the cells as the download tool loaded them (and
// as the last run left them), where the HEX file lay, and the program's sections, taken from its symbol
// file at download time so that a run never mixes one program's cells with another's addresses. It is
// kept in the user's state directory ($XDG_STATE_HOME, else ~/.local/state; %LOCALAPPDATA% on Windows), in
// "vexmira-board", never beside the programs: an installed copy's folders are read-only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/machine.h"

namespace vexm::practice {

struct BoardState {
    std::array<std::uint8_t, 256> memory{};
    std::string hex_path;
    // Missing in a board loaded by an older download tool: such a board cannot be run.
    std::optional<sim::SectionBounds> sections;
};

std::string board_state_dir();
bool save_board_state(const BoardState& state);
std::optional<BoardState> load_board_state();

// The file that holds the HEX path and the sections, as text: the path on line 1, then code start, code
// end, data start and data end on line 2.
std::string program_text(const BoardState& state);
void read_program_text(std::string_view text, BoardState& state);

}  // namespace vexm::practice

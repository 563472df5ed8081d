// The stand-in board's memory between the two stand-in programs: what the download tool loaded and where
// its HEX file lies (the runner finds the program's sections in the symbol file beside it). It is kept in
// the user's state directory ($XDG_STATE_HOME, else ~/.local/state; %LOCALAPPDATA% on Windows), in
// "vexmira-board", never beside the programs: an installed copy's folders are read-only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vexm::board {

struct BoardState {
    std::array<std::uint8_t, 256> memory{};
    std::string hex_path;
};

std::string board_state_dir();
bool save_board_state(const BoardState& state);
std::optional<BoardState> load_board_state();

}  // namespace vexm::board

// One run of the practice board: the loaded program on the machine core, from the cells the board holds
// (as the download tool loaded them, or as the last run left them) to its HLT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practiceboard/board_state.h"

namespace vexm::practice {

inline constexpr long kStepLimit = 10'000'000;

struct RunResult {
    enum class Kind { Halted, NoHalt, NoSections } kind = Kind::Halted;
    std::vector<std::uint8_t> data;  // the data section's cells after the run, when halted
};

// Runs the board's program; a halted run leaves its memory in `board` (a real board keeps its memory until
// the next download: that is what Hardware Reset is for).
RunResult run_board(BoardState& board, long step_limit = kStepLimit);

}  // namespace vexm::practice

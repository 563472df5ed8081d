/*
 * Runs the board's program on a fresh simulator from the stored cells and sections, writing the
 * memory back and collecting the data section only when the program halts.
 */
#include "practiceboard/practice_run.h"

#include "sim/simulator.h"

namespace vexm::practice {

RunResult run_board(BoardState& board, long step_limit) {
    RunResult out;
    if (!board.sections) {
        out.kind = RunResult::Kind::NoSections;
        return out;
    }
    sim::Simulator sim;
    sim.bounds = *board.sections;
    sim.state.memory = board.memory;
    sim.atualiza_mem();  // the decoding the machine executes from
    sim.reseta();
    sim.run_quiet(step_limit);
    // A run that ends without HLT leaves the board's memory untouched.
    if (!sim.halted) {
        out.kind = RunResult::Kind::NoHalt;
        return out;
    }
    board.memory = sim.state.memory;
    // Bounds of -1 mark no data section: with -1..-1 no cell is read.
    for (int a = sim.bounds.data_start; a <= sim.bounds.data_end && a < 256; ++a) {
        if (a >= 0) out.data.push_back(sim.state.memory[static_cast<std::size_t>(a)]);
    }
    return out;
}

}  // namespace vexm::practice

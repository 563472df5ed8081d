// ZUDIZ40I.exe, the stand-in for the board runner, for practising without a board:
//
//     ZUDIZ40I.exe HARD.MEM
//
// Runs the program that xsload loaded into the stand-in board on the machine core to its HLT and writes the
// data memory, from the data section's start to its end (from the symbol file beside the HEX file), into
// HARD.MEM. A program that does not halt within the step limit writes nothing, as a board that loops
// never answers. Exit status 0 when written; 3 no halt; 1 nothing loaded or HARD.MEM not written.
#include <cstdio>
#include <string>

#include "board/board_files.h"
#include "board/standins/board_state.h"
#include "common/file_ops.h"
#include "common/paths.h"
#include "sim/program_files.h"
#include "sim/simulator.h"

namespace {

constexpr long kStepLimit = 10'000'000;

int fail(const char* message) {
    std::fprintf(stderr, "ZUDIZ40I: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("uso: ZUDIZ40I.exe HARD.MEM");
    const auto state = vexm::board::load_board_state();
    if (!state) return fail("nenhum programa carregado na placa (use o Download)");

    vexm::sim::Simulator sim;
    const auto symbols =
        vexm::sim::read_symbol_file(vexm::common::replace_last_chars(state->hex_path, 3, "sym"));
    sim.bounds = symbols.bounds;
    sim.state.memory = state->memory;
    sim.atualiza_mem();  // the decoding the machine executes from
    sim.reseta();
    sim.run_quiet(kStepLimit);
    if (!sim.halted) {
        std::fprintf(stderr, "ZUDIZ40I: o programa nao parou em %ld passos\n", kStepLimit);
        return 3;
    }
    std::vector<std::uint8_t> data;
    for (int a = sim.bounds.data_start; a <= sim.bounds.data_end && a < 256; ++a) {
        if (a >= 0) data.push_back(sim.state.memory[static_cast<std::size_t>(a)]);
    }
    if (!vexm::common::write_text_file_replacing(argv[1], vexm::board::hard_mem_text(data)))
        return fail("nao foi possivel gravar o HARD.MEM");
    return 0;
}

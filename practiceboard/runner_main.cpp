// ZUDIZ40I.exe, the practice board's runner, for practising without a board:
//
//     ZUDIZ40I.exe HARD.MEM
//
// Runs the program that xsload loaded into the practice board on the machine core to its HLT and writes the
// data memory, from the data section's start to its end (as xsload recorded them from the program's symbol
// file), into HARD.MEM. The board keeps its memory after the run, until the next download. A program that
// does not halt within the step limit writes nothing, as a board that loops never answers. Exit status 0
// when written; 3 no halt; 1 nothing loaded or HARD.MEM not written.
#include <cstdio>
#include <string>

#include "board/board_files.h"
#include "common/file_ops.h"
#include "practiceboard/board_state.h"
#include "practiceboard/practice_run.h"

namespace {

int fail(const char* message) {
    std::fprintf(stderr, "ZUDIZ40I: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return fail("uso: ZUDIZ40I.exe HARD.MEM");
    auto board = vexm::practice::load_board_state();
    if (!board) return fail("nenhum programa carregado na placa (use o Download)");
    const vexm::practice::RunResult result = vexm::practice::run_board(*board);
    switch (result.kind) {
        case vexm::practice::RunResult::Kind::NoSections:
            return fail("a placa nao sabe onde ficam os dados do programa (faca o Download de novo)");
        case vexm::practice::RunResult::Kind::NoHalt:
            std::fprintf(stderr, "ZUDIZ40I: o programa nao parou em %ld passos\n",
                         vexm::practice::kStepLimit);
            return 3;
        case vexm::practice::RunResult::Kind::Halted:
            break;
    }
    if (!vexm::practice::save_board_state(*board)) return fail("nao foi possivel gravar a memoria da placa");
    if (!vexm::common::write_text_file_replacing(argv[1], vexm::board::hard_mem_text(result.data)))
        return fail("nao foi possivel gravar o HARD.MEM");
    return 0;
}

// xsload, the practice board's download tool, for practising without a board:
//
//     xsload BIT HEX
//
// Checks that BIT is a readable file (the Editor's default path, which names no file, will do: the
// practice board has no configuration to load) and that HEX is the Intel HEX file of a whole program, reads
// the program's sections from the symbol file beside HEX, and loads it all into the practice board, where
// ZUDIZ40I.exe runs it. Exit status 0 when loaded, 1 otherwise, the reason on standard error.
#include <cstdio>
#include <string>

#include "practiceboard/board_state.h"
#include "practiceboard/hex_load.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "xsload: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("uso: xsload ARQUIVO.bit ARQUIVO.hex");
    const std::string hex = argv[2];
    const vexm::practice::Download loaded = vexm::practice::download(argv[1], hex);
    if (!loaded.board) return fail(loaded.error);
    if (!vexm::practice::save_board_state(*loaded.board))
        return fail("nao foi possivel gravar a placa em " + vexm::practice::board_state_dir());
    std::printf("xsload: programa carregado na placa (%s)\n", hex.c_str());
    return 0;
}

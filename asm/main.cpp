// vexmasm: assembles a Vexmira source file. See asm/driver.h.
#include <cstdio>
#include <string>
#include <vector>

#include "asm/driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string console;
    const int status = vexm::assembler::run_vexmasm(args, console);
    std::fwrite(console.data(), 1, console.size(), stdout);
    std::fflush(stdout);
    return status;
}

// The programs the simulator and grading benchmarks run, loaded into a simulator as the grader loads them.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "asm/assembler.h"
#include "grading/program.h"
#include "sim/simulator.h"

namespace vexm::sim::bench {

// Multiplication by repeated addition, as taught; it sets up its own counters, so it can be run again
// after a reseta without reloading.
inline std::string multiply_source() {
    std::ifstream in(std::string(VEXM_EXAMPLES_DIR) + "/multiplica.asm", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Half of its steps are stores, to three cells, forever.
inline std::string store_loop_source() {
    return ".code\n"
           "LACO: LDA X\n"
           "      ADD #1\n"
           "      STA X\n"
           "      STA Y\n"
           "      STA Z\n"
           "      JMP LACO\n"
           ".endcode\n"
           ".data\n"
           "X: DB #0\n"
           "Y: DB #0\n"
           "Z: DB #0\n"
           ".enddata\n";
}

inline void place_program(Simulator& sim, const std::string& source) {
    const auto a = assembler::assemble(source);
    if (a.error) throw std::runtime_error("benchmark program does not assemble: " + a.error->message);
    sim.load_program("bench.asm", a.memory, grading::symbols_for_machine(a));
}

}  // namespace vexm::sim::bench

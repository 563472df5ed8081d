// Runs a benchmark program for at least N quiet steps through Run MAX, for instruction counting:
//     valgrind --tool=callgrind quiet_steps multiply N
// prints the steps actually run (Run MAX of the multiplication ends at its HLT and is started again).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_programs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quiet_steps multiply|stores N\n");
        return 2;
    }
    const std::string which = argv[1];
    const long n = std::atol(argv[2]);
    vexm::sim::Simulator sim;
    vexm::sim::bench::place_program(
        sim, which == "stores" ? vexm::sim::bench::store_loop_source() : vexm::sim::bench::multiply_source());
    long steps = 0;
    while (steps < n) {
        sim.reseta();
        steps += sim.run_max();
    }
    std::printf("%ld\n", steps);
    return 0;
}

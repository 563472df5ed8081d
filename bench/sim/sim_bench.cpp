// Run MAX's loop and the two memory-view updates, timed.
#include <benchmark/benchmark.h>

#include "bench_programs.h"

namespace vexm::sim::bench {
namespace {

// One Run MAX of the multiplication example to its HLT (its last step shows the window, here nothing).
void BM_RunMaxMultiply(benchmark::State& state) {
    Simulator sim;
    place_program(sim, multiply_source());
    long steps = 0;
    for (auto _ : state) {
        sim.reseta();
        steps += sim.run_max();
    }
    state.SetItemsProcessed(steps);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunMaxMultiply);

// One whole Run MAX (100000 steps) of a loop that stores on every other step.
void BM_RunMaxStoreLoop(benchmark::State& state) {
    Simulator sim;
    place_program(sim, store_loop_source());
    long steps = 0;
    for (auto _ : state)
        steps += sim.run_max();
    state.SetItemsProcessed(steps);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunMaxStoreLoop)->Unit(benchmark::kMicrosecond);

// A full rebuild of both lists and the decoding. The second memory is the longest listing: 256 lines.
void BM_AtualizaMem(benchmark::State& state) {
    Simulator sim;
    if (state.range(0) == 0) {
        place_program(sim, multiply_source());
    } else {
        for (auto& b : sim.state.memory)
            b = 0xF0;
    }
    for (auto _ : state) {
        sim.atualiza_mem();
        benchmark::DoNotOptimize(sim.view().line_count());
    }
}
BENCHMARK(BM_AtualizaMem)->Arg(0)->Arg(1);

// One single-byte update after a store, alternating an opcode and an operand byte.
void BM_AtualizaEnd(benchmark::State& state) {
    Simulator sim;
    place_program(sim, multiply_source());
    int i = 0;
    for (auto _ : state) {
        ++i;
        sim.atualiza_end(i & 1, i);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AtualizaEnd);

}  // namespace
}  // namespace vexm::sim::bench

BENCHMARK_MAIN();

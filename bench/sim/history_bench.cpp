// The history's figures, each measured beside what it is compared with in the same run.
//
//   BM_RunMax/history:0|1       Run MAX without and with history      goal: with >= 90% of the steps/s
//   BM_HistoryMemory            100 million steps recorded             goal: at most 64 MB
//   BM_StepBack/depth           "Volta um passo" at its dearest place  goal: at most 1 ms at any depth
//                               in a segment, after 1, 10, 100 million steps
//   BM_LastWrite/depth          "Última escrita" of a byte written     goal: at most 1 s
//                               only by the first steps, over 100 million steps
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench_programs.h"

namespace vexm::sim::bench {
namespace {

// Stores on every other step, to three cells.
Simulator store_loop() {
    Simulator sim;
    place_program(sim, store_loop_source());
    sim.restart_history();
    return sim;
}

void BM_RunMax(benchmark::State& state) {
    Simulator sim = store_loop();
    sim.set_history_enabled(state.range(0) != 0);
    long steps = 0;
    for (auto _ : state)
        steps += sim.run_max();
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["history_MB"] = static_cast<double>(sim.history().memory_bytes()) / 1e6;
}
BENCHMARK(BM_RunMax)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A history of `steps` steps of the store loop. Its first steps store into X (20h); after that the loop
// below stores into 21h only: STA X once, then LDA Y; ADD #1; STA Y; JMP back.
std::unique_ptr<Simulator> long_history(long long steps) {
    auto sim = std::make_unique<Simulator>();
    place_program(*sim,
                  ".code\n"
                  "      LDA #7\n"
                  "      STA X\n"
                  "LACO: LDA Y\n"
                  "      ADD #1\n"
                  "      STA Y\n"
                  "      JMP LACO\n"
                  ".endcode\n"
                  ".data\n"
                  "X: DB #0\n"
                  "Y: DB #0\n"
                  ".enddata\n");
    sim->restart_history();
    while (sim->step_count() < steps)
        sim->run_quiet(static_cast<long>(std::min<long long>(steps - sim->step_count(), 1 << 30)));
    return sim;
}

// One history per depth, built once: a hundred million steps take a while.
Simulator& history_of(long long steps) {
    static std::map<long long, std::unique_ptr<Simulator>> built;
    auto& sim = built[steps];
    if (!sim) sim = long_history(steps);
    return *sim;
}

void BM_HistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        const auto sim = long_history(100'000'000);
        state.counters["MB"] = static_cast<double>(sim->history().memory_bytes()) / 1e6;
        state.counters["marks"] = static_cast<double>(sim->history().marks.size());
    }
}
BENCHMARK(BM_HistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StepBack(benchmark::State& state) {
    const long long depth = state.range(0);
    Simulator& sim = history_of(depth);
    // The dearest place: just before the next mark, so the step back executes a whole segment again.
    while (sim.history().marks.back().at.steps + sim.history().interval - 1 > sim.step_count())
        sim.step();
    for (auto _ : state) {
        sim.step_back();
        state.PauseTiming();
        sim.step();  // forward again to the same place
        state.ResumeTiming();
    }
    state.counters["replayed"] =
        static_cast<double>(sim.step_count() - 1 - sim.history().marks.back().at.steps);
}
BENCHMARK(BM_StepBack)
    ->ArgName("depth")
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMicrosecond);

void BM_LastWrite(benchmark::State& state) {
    Simulator& sim = history_of(state.range(0));
    const auto x = static_cast<std::uint8_t>(sim.bounds.data_start);  // X, the first data byte
    for (auto _ : state) {
        const auto w = sim.last_write(x);
        if (!w || w->step != 2) state.SkipWithError("the store into X is not the second step");
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_LastWrite)->ArgName("depth")->Arg(100'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexm::sim::bench
BENCHMARK_MAIN();

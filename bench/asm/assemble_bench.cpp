// In-process cost of one whole assembly: the largest legal source (599 lines, 597 labels, 254 one-byte
// lines that refer to labels forward and backward) and a typical teaching program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "asm/assembler.h"
#include "asm/writers.h"

namespace {

// The same shape as the side-by-side comparison's source (bench/asm/compare.sh).
std::string largest_source(int lines = 599, int bytes = 254) {
    std::string s = ".code\n";
    char buf[64];
    for (int i = 0; i < lines - 2; ++i) {
        if (i < bytes)
            std::snprintf(buf, sizeof buf, "L%03d: DB L%03d\n", i, (i * 7 + 3) % bytes);
        else
            std::snprintf(buf, sizeof buf, "M%03d: .code\n", i);
        s += buf;
    }
    s += ".endcode";
    return s;
}

const char* const kTeaching =
    "; P = X * Y\n.code\nINICIO: LDA #0\n STA P\n LDA Y\n STA CONT\nLACO: LDA CONT\n JZ FIM\n ADD #-1\n"
    " STA CONT\n LDA P\n ADD X\n STA P\n JMP LACO\nFIM: HLT\n.endcode\n.data\nX: DB #6\nY: DB #7\nP: DB #0\n"
    "CONT: DB #0\n.enddata\n";

void run(benchmark::State& state, const std::string& source) {
    for (auto _ : state) {
        auto a = vexm::assembler::assemble(source);
        if (a.error) state.SkipWithError(a.error->message.c_str());
        auto sym = vexm::assembler::symbol_file_text(a);
        benchmark::DoNotOptimize(sym);
        benchmark::DoNotOptimize(a);
    }
}

void BM_AssembleLargest(benchmark::State& state) {
    run(state, largest_source());
}
void BM_AssembleTeaching(benchmark::State& state) {
    run(state, kTeaching);
}

BENCHMARK(BM_AssembleLargest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssembleTeaching)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

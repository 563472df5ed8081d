// Grading speed.
//
//   cases_in_process   the multiplication example with 8 cases (each with two presets), graded in-process
//                      goal: at least 100,000 cases/s
//   grading_process    one whole `vexmrun --cases` process on a 599-line source with 10 cases
//                      goal: under 5 ms
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_programs.h"
#include "sim/grading.h"

// Passed to posix_spawn so that vexmrun runs with the same environment variables as the benchmark
// process.
extern char** environ;

namespace {

namespace grading = vexm::grading;

// Eight cases, each setting X and Y and expecting P; the process benchmark below adds two more so
// that it grades ten.
const char* const kCases =
    "X=6 Y=7 -> P=42\n"
    "X=0 Y=9 -> P=0\n"
    "X=9 Y=0 -> P=0\n"
    "X=1 Y=1 -> P=1\n"
    "X=12 Y=12 -> P=144\n"
    "X=255 Y=1 -> P=255\n"
    "X=3 Y=5 -> P=15\n"
    "X=10 Y=20 -> P=200\n";

// The source is assembled and the Grader is built once, outside the timed loop, with a 100000-step
// limit, so only the running of the cases is timed.
void cases_in_process(benchmark::State& state) {
    auto loaded = grading::assemble_program(vexm::sim::bench::multiply_source(), "multiplica.asm");
    const auto& program = std::get<grading::LoadedProgram>(loaded).sim;
    // std::get throws std::bad_variant_access if parsing yields anything other than the case list,
    // which ends the run instead of timing nothing.
    const auto cases = std::get<std::vector<grading::Case>>(grading::parse_cases(kCases));
    const grading::Grader grader(program, 100000);
    long passed = 0;
    for (auto _ : state) {
        for (const auto& c : cases)
            passed += grader.run(c).pass ? 1 : 0;
    }
    // Every case of every iteration must pass: for example, 1000 iterations of 8 cases must give
    // exactly 8000 passes.
    if (passed != static_cast<long>(state.iterations() * cases.size())) state.SkipWithError("a case failed");
    // kIsRate divides the total case count by the elapsed time, which gives cases per second.
    state.counters["cases_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * cases.size()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(cases_in_process)->Unit(benchmark::kMicrosecond);

// A 599-line source: the multiplication, then blank and comment lines up to the assembler's limit.
std::string long_source() {
    std::string source = vexm::sim::bench::multiply_source();
    int lines = 0;
    for (const char c : source)
        lines += c == '\n' ? 1 : 0;
    // Pads with comment lines until there are 599 newlines; a source that already has 599 or more
    // lines is left as it is.
    for (; lines < 599; ++lines)
        source += "; linha de comentario para encher o programa\n";
    return source;
}

void grading_process(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "vexm_grading_bench";
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "longo.asm").string();
    const std::string cases = (dir / "casos.txt").string();
    std::ofstream(source, std::ios::binary) << long_source();
    std::ofstream(cases, std::ios::binary) << kCases << "X=2 Y=2 -> P=4\nX=4 Y=4 -> P=16\n";
    // The argument vector is built once, outside the loop; argv points into the strings of args,
    // so args must outlive every spawn.
    std::vector<std::string> args = {VEXMRUN_PATH, "--cases", cases, source};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is discarded; standard error still reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        // posix_spawn does no PATH search, so VEXMRUN_PATH must be a usable path.
        if (posix_spawn(&pid, VEXMRUN_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start vexmrun");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal, or one exiting non-zero, counts as failed grading.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the grading did not pass");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove_all(dir);
}
// Real time is measured because the work runs in the child process, whose time this process's CPU
// clock does not see.
BENCHMARK(grading_process)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

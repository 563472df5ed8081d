// Grading speed.
//
//   cases_in_process   the multiplication example with 8 cases (each with two presets), graded in-process
//                      goal: at least 100,000 cases/s
//   grading_process    one whole `vexmrun --cases` process on a 599-line source with 10 cases
//                      goal: under 5 ms
//   class_one_process / class_process_per_submission
//                      a generated class of 1000 submissions x 10 cases (900 correct in five styles, 50
//                      wrong, 30 that loop to the 100000-step limit, 20 that do not assemble), graded by one
//                      `vexmrun --class` and by one `vexmrun --cases` per submission through `xargs -P 2`
//                      goal: the one process at least 5x faster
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
#include "grading/grader.h"
#include "grading/program.h"

extern char** environ;

namespace {

namespace grading = vexm::grading;

const char* const kCases =
    "X=6 Y=7 -> P=42\n"
    "X=0 Y=9 -> P=0\n"
    "X=9 Y=0 -> P=0\n"
    "X=1 Y=1 -> P=1\n"
    "X=12 Y=12 -> P=144\n"
    "X=255 Y=1 -> P=255\n"
    "X=3 Y=5 -> P=15\n"
    "X=10 Y=20 -> P=200\n";

void cases_in_process(benchmark::State& state) {
    auto loaded = grading::assemble_program(vexm::sim::bench::multiply_source(), "multiplica.asm");
    const auto& program = std::get<grading::LoadedProgram>(loaded).sim;
    const auto cases = std::get<std::vector<grading::Case>>(grading::parse_cases(kCases));
    const grading::Grader grader(program, 100000);
    long passed = 0;
    for (auto _ : state) {
        for (const auto& c : cases)
            passed += grader.run(c).pass ? 1 : 0;
    }
    if (passed != static_cast<long>(state.iterations() * cases.size())) state.SkipWithError("a case failed");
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
    for (; lines < 599; ++lines)
        source += "; linha de comentario para encher o programa\n";
    return source;
}

// Runs a command line to its end with standard output to `out`; its exit status, or -1.
int spawn(std::vector<std::string> args, const char* out = "/dev/null") {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        if (waitpid(pid, &st, 0) == pid && WIFEXITED(st)) status = WEXITSTATUS(st);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void grading_process(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "vexm_grading_bench";
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "longo.asm").string();
    const std::string cases = (dir / "casos.txt").string();
    std::ofstream(source, std::ios::binary) << long_source();
    std::ofstream(cases, std::ios::binary) << kCases << "X=2 Y=2 -> P=4\nX=4 Y=4 -> P=16\n";
    for (auto _ : state) {
        if (spawn({VEXMRUN_PATH, "--cases", cases, source}) != 0) {
            state.SkipWithError("vexmrun did not start, or the grading did not pass");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(grading_process)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- A whole class ---

// The cases above and two more: ten a submission.
const std::string kClassCases = std::string(kCases) +
                                "X=2 Y=2 -> P=4\n"
                                "X=4 Y=4 -> P=16\n";

// Five ways students write P = X * Y, each with the submission's own number in a comment.
std::string correct_submission(int k) {
    const std::string head = "; entrega " + std::to_string(k) + "\n";
    switch (k % 5) {
        case 0:
            return head + vexm::sim::bench::multiply_source();
        case 1:  // counts X down instead of Y
            return head +
                   ".code\nLDA #0\nSTA P\nLDA X\nSTA K\nL: LDA K\nJZ F\nADD #-1\nSTA K\nLDA P\nADD Y\n"
                   "STA P\nJMP L\nF: HLT\n.endcode\n.data\nX: DB #0\nY: DB #0\nP: DB #0\nK: DB "
                   "#0\n.enddata\n";
        case 2:  // lower case, tabs, CR LF
            return head +
                   ".code\r\n\tlda #0\r\n\tsta p\r\n\tlda y\r\n\tsta cont\r\nlaco:\tlda cont\r\n\tjz fim\r\n"
                   "\tadd #-1\r\n\tsta cont\r\n\tlda p\r\n\tadd x\r\n\tsta p\r\n\tjmp laco\r\nfim:\thlt\r\n"
                   ".endcode\r\n.data\r\nx: db #0\r\ny: db #0\r\np: db #0\r\ncont: db #0\r\n.enddata\r\n";
        case 3:  // relative jumps
            return head +
                   ".code\nLDA #0\nSTA P\nLDA Y\nSTA C\nL: LDA C\nJZ F,R\nADD #-1\nSTA C\nLDA P\nADD X\n"
                   "STA P\nJMP L,R\nF: HLT\n.endcode\n.data\nX: DB #0\nY: DB #0\nP: DB #0\nC: DB "
                   "#0\n.enddata\n";
        default:  // a subroutine per addition
            return head +
                   ".code\nLDA #0\nSTA P\nLDA Y\nSTA C\nL: LDA C\nJZ F\nADD #-1\nSTA C\nJSR S\nJMP L\n"
                   "F: HLT\nS: LDA P\nADD X\nSTA P\nRTS\n.endcode\n.data\nX: DB #0\nY: DB #0\nP: DB #0\n"
                   "C: DB #0\n.enddata\n";
    }
}

struct GeneratedClass {
    std::filesystem::path dir;
    std::string folder, cases;
    GeneratedClass() {
        dir = std::filesystem::temp_directory_path() / "vexm_class_bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "turma");
        folder = (dir / "turma").string();
        cases = (dir / "casos.txt").string();
        std::ofstream(cases, std::ios::binary) << kClassCases;
        for (int k = 0; k < 1000; ++k) {
            std::string source;
            if (k < 900) {
                source = correct_submission(k);
            } else if (k < 950) {  // one too many: P = X * (Y + 1)
                source = correct_submission(0);
                source.replace(source.find("LDA #0"), 6, "LDA X ");
            } else if (k < 980) {
                source = ".code\nL: JMP L\n.endcode\n.data\nX: DB #0\nY: DB #0\nP: DB #0\n.enddata\n";
            } else {
                source = ".code\nLDA X\nMUL Y\nSTA P\nHLT\n.endcode\n";
            }
            char name[32];
            std::snprintf(name, sizeof name, "aluno%04d.asm", k);
            std::ofstream(dir / "turma" / name, std::ios::binary) << source;
        }
    }
    ~GeneratedClass() { std::filesystem::remove_all(dir); }
};

GeneratedClass& generated_class() {
    static GeneratedClass c;
    return c;
}

void class_one_process(benchmark::State& state) {
    const GeneratedClass& c = generated_class();
    // Once, untimed: the class must come out as generated.
    const std::string csv = (c.dir / "notas.csv").string();
    if (spawn({VEXMRUN_PATH, "--class", c.folder, "--cases", c.cases}, csv.c_str()) != 0) {
        state.SkipWithError("vexmrun --class failed");
        return;
    }
    std::ifstream in(csv);
    int ok = 0, fails = 0, loops = 0, broken = 0;
    for (std::string line; std::getline(in, line);) {
        ok += line.find(",10,10,ok,") != std::string::npos;
        fails += line.find(",falhou,") != std::string::npos;
        loops += line.find(",0,10,limite de passos,") != std::string::npos;
        broken += line.find(",0,10,nao monta,") != std::string::npos;
    }
    if (ok != 900 || fails != 50 || loops != 30 || broken != 20) {
        state.SkipWithError("the class was graded wrong");
        return;
    }
    for (auto _ : state) {
        if (spawn({VEXMRUN_PATH, "--class", c.folder, "--cases", c.cases}) != 0) {
            state.SkipWithError("vexmrun --class failed");
            break;
        }
    }
}
BENCHMARK(class_one_process)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void class_process_per_submission(benchmark::State& state) {
    const GeneratedClass& c = generated_class();
    const std::string script = "find '" + c.folder + "' -name '*.asm' -print0 | xargs -0 -P 2 -n 1 '" +
                               VEXMRUN_PATH + "' --cases '" + c.cases + "'";
    for (auto _ : state) {
        // xargs ends with 123 when some submission failed, as some do.
        const int status = spawn({"sh", "-c", script});
        if (status != 0 && status != 123) {
            state.SkipWithError("xargs failed");
            break;
        }
    }
}
BENCHMARK(class_process_per_submission)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

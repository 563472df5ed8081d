// vexmrun: runs a program without the window and prints its end state; grades it against expected results,
// alone or with its whole class.
//
//     vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars]
//             [--set WHERE=VALUE]... [--expect WHAT=VALUE]... [--cases FILE] [--json]
//             [--gradescope FILE] [--last-write WHERE] PROGRAM.asm|PROGRAM.vxm
//     vexmrun --class FOLDER --cases FILE [--csv FILE] [--jobs N] [--json] [--max-steps N] [--update-all]
//
// A source (.asm) is assembled in memory; an object file (.vxm) is read with its symbol file beside it.
// Exit status: 0 the program halted (and every expectation held; a class: every submission graded), 3 the
// step limit ended the run (no expectations), 4 a case or expectation failed, 5 assembly error, 1 the
// program, the cases file or the class folder cannot be read (or an output file written), 2 the teacher's
// mistake: a bad command line or a malformed line of a cases file, 6 an internal failure of vexmrun.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#include "common/file_ops.h"
#include "sim/class_grading.h"
#include "sim/grading.h"
#include "sim/grading_report.h"
#include "sim/simulator.h"
#include "sim/submission.h"

namespace {

using vexm::sim::hex_digits;
using vexm::sim::Simulator;
namespace grading = vexm::grading;

constexpr std::string_view kUsage =
    "uso: vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars]\n"
    "             [--set ONDE=VALOR]... [--expect O_QUE=VALOR]... [--cases ARQUIVO] [--json]\n"
    "             [--gradescope ARQUIVO] [--last-write ONDE] PROGRAMA\n"
    "     vexmrun --class PASTA --cases ARQUIVO [--csv ARQUIVO] [--jobs N] [--json] [--max-steps N]\n"
    "  roda PROGRAMA.asm (montado na memoria) ou PROGRAMA.vxm (com PROGRAMA.sym ao lado) ate um HLT ou N\n"
    "  passos (padrao 100000)\n"
    "  --max-steps N  para depois de N passos\n"
    "  --update-all   um STA reve o codigo (\"Atualiza Tudo\") em vez de mudar so o endereco\n"
    "  --trace        mostra os registradores depois de cada passo\n"
    "  --dump         mostra a memoria, 16 bytes por linha\n"
    "  --vars         mostra cada variavel: NOME=valor @endereco\n"
    "  --set X=6      poe 6 na variavel X (ou num endereco) antes do primeiro passo\n"
    "  --expect P=42  confere no fim uma variavel (um nome e sempre variavel do programa), um endereco,\n"
    "                 reg:AC reg:PC reg:RS reg:MAR reg:MDR reg:IR, flag:C flag:N flag:Z flag:V ou HALTED\n"
    "  --cases ARQ    um caso por linha: X=6 Y=7 -> P=42 | peso=2 oculto (# comenta); cada caso parte do\n"
    "                 programa carregado\n"
    "  --json         um objeto JSON na saida padrao, e nada mais\n"
    "  --gradescope ARQ  grava o arquivo de resultados de um autograder (um teste por caso)\n"
    "  --class PASTA  corrige cada .asm da pasta e das subpastas; uma linha CSV por entrega\n"
    "  --csv ARQ      a tabela CSV vai para ARQ em vez da saida padrao\n"
    "  --jobs N       N entregas ao mesmo tempo (padrao: uma por nucleo)\n"
    "  --last-write X no fim, o passo que escreveu X (variavel ou endereco) por ultimo, e o PC dele\n"
    "  numeros como no montador: 12, 0FFH, 101B, -1\n"
    "saida: 0 tudo certo (--class: turma corrigida), 3 limite de passos, 4 caso ou resultado errado,\n"
    "       5 erro de montagem, 1 programa, casos ou pasta ilegiveis, 2 linha de comando ou casos errados,\n"
    "       6 erro interno do vexmrun\n";

constexpr std::size_t kMaxCasesBytes = 1 << 20;

constexpr int kInternalFailure = 6;

struct Options {
    long long max_steps = Simulator::kRunMaxLimit;
    bool update_all = false, trace = false, dump = false, vars = false, json = false;
    std::vector<std::string> sets, expects;
    std::string cases_file;
    bool have_cases = false;
    std::string last_write;  // a variable or an address; empty when not asked
    std::string program;
    std::string class_folder, csv_file, gradescope_file;
    bool have_class = false, have_csv = false, have_gradescope = false;
    unsigned jobs = 0;  // 0: one per core
};

// A path from the command line: arguments are UTF-8 here (see main), and Windows opens them by their wide
// spelling, so a name that the code page cannot hold still opens.
std::filesystem::path path_of(const std::string& arg) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
#else
    return std::filesystem::path(arg);
#endif
}

// Replaces the file only once the new one is whole.
bool write_output(const std::string& arg, const std::string& text) {
#ifdef _WIN32
    namespace fs = std::filesystem;
    const fs::path path = path_of(arg);
    fs::path temp = path;
    temp += ".tmp";
    const std::string bytes = vexm::common::platform_line_ends(text);
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        std::error_code ec;
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
#else
    return vexm::common::write_text_file_replacing(arg, text);
#endif
}

bool stderr_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

void put_line(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
}

void append_hex(std::string& s, std::uint8_t b) {
    const auto d = hex_digits(b);
    s += d.high;
    s += d.low;
}

// Errors in JSON mode are JSON too: nothing else may reach either output.
struct Reporter {
    bool json = false;
    std::string program;

    int error(int status, std::string_view kind, const std::string& message, int line = 0) const {
        if (json) {
            nlohmann::json j;
            j["program"] = grading::to_utf8(program);
            j["status"] = status;
            j["error"] = {{"kind", kind}, {"message", grading::to_utf8(message)}};
            if (line > 0) j["error"]["line"] = line;
            put_line(grading::dump(j));
        } else if (status == 2 && kind == "command_line") {
            std::fprintf(stderr, "vexmrun: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()),
                         kUsage.data());
        } else {
            std::fprintf(stderr, "vexmrun: %s\n", message.c_str());
        }
        std::fflush(stdout);
        return status;
    }
};

// The lines of a graded case, as the console shows them: a failed case with its inputs, so that a
// student can see what went wrong without the teacher's file.
void print_case(std::size_t k, const grading::Case& c, const grading::CaseResult& r, long long max_steps) {
    std::string line = "caso " + std::to_string(k + 1) + " (linha " + std::to_string(c.line) + "): ";
    if (r.pass) {
        put_line(line + "ok (" + std::to_string(r.steps) + " passos)");
        return;
    }
    line += "FALHOU";
    if (!c.sets.empty()) line += "  " + grading::case_inputs(c);
    put_line(line);
    for (const std::string& fault : grading::case_faults(r, max_steps))
        put_line("  " + fault);
}

// --dump and --vars, after the end-state line.
void print_memory(const Simulator& machine, const Options& options) {
    if (options.dump) {
        for (int row = 0; row < vexm::sim::kMemorySize; row += 16) {
            std::string line;
            append_hex(line, static_cast<std::uint8_t>(row));
            line += ':';
            for (int i = 0; i < 16; ++i) {
                line += ' ';
                append_hex(line, machine.state.memory[static_cast<std::size_t>(row + i)]);
            }
            put_line(line);
        }
    }
    if (options.vars) {
        for (const auto& v : machine.variables) {
            std::string line = v.name + "=";
            append_hex(line, vexm::sim::variable_value(machine.state.memory, v));
            line += " @";
            line += vexm::sim::hex(v.address);
            put_line(line);
        }
    }
}

// "ULTIMA ESCRITA EM hh: PASSO=n PC=hh", the step (1-based) that last wrote the cell and the address of its
// instruction, or "... NENHUMA" when no step did. The run is made again with its history kept from just
// after the sets, which are the starting state and no write of the program.
std::string last_write_line(const Simulator& loaded, const grading::Case& c, const Options& options,
                            int address) {
    Simulator m = loaded;
    for (const auto& s : c.sets)
        m.state.memory[static_cast<std::size_t>(s.address)] = s.value;
    if (!c.sets.empty()) m.atualiza_mem();
    m.restart_history();
    while (m.step_count() < options.max_steps && !m.halted) {
        m.run_quiet(static_cast<long>(std::min<long long>(options.max_steps - m.step_count(), 1LL << 30)));
    }
    const auto cell = static_cast<std::uint8_t>(address);
    std::string line = "ULTIMA ESCRITA EM ";
    append_hex(line, cell);
    line += ':';
    const auto write = m.last_write(cell);
    if (!write) return line + " NENHUMA";
    m.go_to(write->before);
    line += " PASSO=" + std::to_string(write->step) + " PC=";
    append_hex(line, m.state.PC);
    return line;
}

}  // namespace

// The class: every source under a folder, one CSV row each, a summary on standard error.
int grade_class_command(const Options& options, const std::vector<grading::Case>& cases,
                        const Reporter& report) {
    const auto found = grading::find_submissions(path_of(options.class_folder));
    if (!found) return report.error(1, "class", "nao foi possivel ler a pasta " + options.class_folder);
    const bool progress_line = !options.json && stderr_is_terminal();
    auto last_shown = std::chrono::steady_clock::now();
    const std::size_t total = found->submissions.size();
    const auto verdicts =
        grading::grade_class(found->submissions, cases, options.max_steps, options.update_all,
                             options.jobs ? options.jobs : grading::default_jobs(), [&](std::size_t done) {
                                 const auto now = std::chrono::steady_clock::now();
                                 if (!progress_line || now - last_shown < std::chrono::milliseconds(250))
                                     return;
                                 last_shown = now;
                                 std::fprintf(stderr, "\rvexmrun: %zu/%zu entregas", done, total);
                                 std::fflush(stderr);
                             });
    if (progress_line) std::fprintf(stderr, "\r%*s\r", 40, "");

    std::string csv = std::string(grading::kCsvHeader) + "\n";
    std::map<std::string_view, int> counts;
    bool internal = false;
    for (std::size_t k = 0; k < total; ++k) {
        csv += grading::csv_row(found->submissions[k].name, verdicts[k], cases.size()) + "\n";
        ++counts[grading::verdict_text(verdicts[k].verdict)];
        internal = internal || verdicts[k].verdict == grading::Verdict::Internal;
    }
    std::string summary = std::to_string(total) + " entregas:";
    for (const auto v :
         {grading::Verdict::Ok, grading::Verdict::Failed, grading::Verdict::StepLimit,
          grading::Verdict::DoesNotAssemble, grading::Verdict::Unreadable, grading::Verdict::Internal}) {
        const auto text = grading::verdict_text(v);
        if (v != grading::Verdict::Internal || counts[text] > 0)
            summary += " " + std::to_string(counts[text]) + " " + std::string(text) + ",";
    }
    summary.pop_back();
    if (found->other_files > 0)
        summary += "; " + std::to_string(found->other_files) + " arquivos que nao sao .asm ficaram de fora";

    if (options.have_csv && !write_output(options.csv_file, csv))
        return report.error(1, "class", "nao foi possivel gravar " + options.csv_file);
    if (options.json) {
        nlohmann::json j;
        j["class"] = grading::to_utf8(options.class_folder);
        j["max_steps"] = options.max_steps;
        j["total_cases"] = cases.size();
        j["submissions"] = nlohmann::json::array();
        for (std::size_t k = 0; k < total; ++k) {
            const auto& s = verdicts[k];
            j["submissions"].push_back(grading::submission_json(
                found->submissions[k].name, cases, s, options.max_steps, grading::exit_status(s, true)));
        }
        j["summary"] = grading::to_utf8(summary);
        j["status"] = internal ? kInternalFailure : 0;
        put_line(grading::dump(j));
    } else {
        if (!options.have_csv) std::fwrite(csv.data(), 1, csv.size(), stdout);
        std::fprintf(stderr, "vexmrun: %s\n", summary.c_str());
    }
    std::fflush(stdout);
    return internal ? kInternalFailure : 0;
}

int vexmrun_main(int argc, char** argv) {
    Options options;
    Reporter report;
    bool have_program = false, options_done = false;
    std::string bad;  // the first problem of the command line
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_done && arg.starts_with("-")) {
            auto value_of = [&](const char* what) -> std::string {
                if (i + 1 >= argc) {
                    if (bad.empty()) bad = std::string(arg) + " precisa de " + what;
                    return {};
                }
                return argv[++i];
            };
            if (arg == "--") {
                options_done = true;
            } else if (arg == "--help" || arg == "-h") {
                std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
                return 0;
            } else if (arg == "--update-all") {
                options.update_all = true;
            } else if (arg == "--trace") {
                options.trace = true;
            } else if (arg == "--dump") {
                options.dump = true;
            } else if (arg == "--vars") {
                options.vars = true;
            } else if (arg == "--json") {
                options.json = true;
            } else if (arg == "--set") {
                options.sets.push_back(value_of("ONDE=VALOR"));
            } else if (arg == "--expect") {
                options.expects.push_back(value_of("O_QUE=VALOR"));
            } else if (arg == "--last-write") {
                options.last_write = value_of("uma variavel ou um endereco");
                if (options.last_write.empty() && bad.empty())
                    bad = "--last-write precisa de uma variavel ou um endereco";
            } else if (arg == "--cases") {
                options.cases_file = value_of("um arquivo");
                options.have_cases = true;
            } else if (arg == "--class") {
                options.class_folder = value_of("uma pasta");
                options.have_class = true;
            } else if (arg == "--csv") {
                options.csv_file = value_of("um arquivo");
                options.have_csv = true;
            } else if (arg == "--gradescope") {
                options.gradescope_file = value_of("um arquivo");
                options.have_gradescope = true;
            } else if (arg == "--jobs") {
                const std::string n = value_of("um numero");
                unsigned value = 0;
                const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
                if ((ec != std::errc{} || end != n.data() + n.size() || value < 1 || value > 256) &&
                    bad.empty()) {
                    bad = "--jobs precisa de um numero de 1 a 256";
                }
                options.jobs = value;
            } else if (arg == "--max-steps") {
                const std::string n = value_of("um numero");
                long long value = -1;
                const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
                if ((ec != std::errc{} || end != n.data() + n.size() || value < 0) && bad.empty()) {
                    bad = "--max-steps precisa de um numero inteiro de passos, 0 ou mais";
                }
                options.max_steps = value;
            } else if (bad.empty()) {
                bad = "opcao desconhecida " + std::string(arg);
            }
            continue;
        }
        if (have_program && bad.empty()) bad = "mais de um programa";
        options.program = arg;
        have_program = true;
    }
    report.json = options.json;
    report.program = options.have_class ? options.class_folder : options.program;
    const bool graded_by_line = options.have_cases || !options.expects.empty();
    if (bad.empty() && options.have_class && have_program) bad = "--class nao combina com um PROGRAMA";
    if (bad.empty() && !have_program && !options.have_class) bad = "nenhum programa";
    if (bad.empty() && options.have_class && !graded_by_line) bad = "--class precisa de --cases ou --expect";
    if (bad.empty() && options.have_class && (options.trace || options.dump || options.vars))
        bad = "--trace, --dump e --vars nao combinam com --class";
    if (bad.empty() && options.have_class && options.have_gradescope)
        bad = "--gradescope e para uma entrega; com --class use --csv";
    if (bad.empty() && !options.have_class && (options.have_csv || options.jobs))
        bad = "--csv e --jobs sao para --class";
    if (bad.empty() && options.have_gradescope && !graded_by_line)
        bad = "--gradescope precisa de --cases ou --expect";
    if (bad.empty() && options.trace && (options.json || options.have_cases || options.have_gradescope))
        bad = "--trace nao combina com --cases, --json nem --gradescope";
    if (bad.empty() && (options.dump || options.vars) && (options.json || options.have_cases))
        bad = "--dump e --vars nao combinam com --cases nem --json";
    if (bad.empty() && !options.last_write.empty() &&
        (options.json || options.have_cases || options.trace || options.have_gradescope ||
         options.have_class))
        bad = "--last-write nao combina com --cases, --json, --trace, --gradescope nem --class";
    if (!bad.empty()) return report.error(2, "command_line", bad);

    // The command line's own sets and expectations, for the single run and for every case. They are the
    // teacher's: checked before any program is looked at.
    grading::Case common_case;
    for (const std::string& text : options.sets) {
        auto s = grading::parse_setting(text);
        if (auto* error = std::get_if<std::string>(&s))
            return report.error(2, "command_line", "--set: " + *error);
        common_case.sets.push_back(std::get<grading::Setting>(std::move(s)));
    }
    for (const std::string& text : options.expects) {
        auto e = grading::parse_expectation(text);
        if (auto* error = std::get_if<std::string>(&e))
            return report.error(2, "command_line", "--expect: " + *error);
        common_case.expectations.push_back(std::get<grading::Expectation>(std::move(e)));
    }

    // Named as --set names a place: a variable of the program (bound once the program is loaded), else an
    // address.
    grading::Case last_write_place;
    if (!options.last_write.empty()) {
        auto s = grading::parse_setting(options.last_write + "=0");
        if (auto* error = std::get_if<std::string>(&s))
            return report.error(2, "command_line", "--last-write: " + *error);
        last_write_place.sets.push_back(std::get<grading::Setting>(std::move(s)));
    }

    std::vector<grading::Case> cases;
    if (options.have_cases) {
        const auto text = grading::read_bounded(path_of(options.cases_file), kMaxCasesBytes);
        if (!text) return report.error(1, "cases", "nao foi possivel ler " + options.cases_file);
        auto parsed = grading::parse_cases(*text);
        if (auto* error = std::get_if<grading::CasesError>(&parsed)) {
            return report.error(
                2, "cases",
                options.cases_file + ", linha " + std::to_string(error->line) + ": " + error->message,
                error->line);
        }
        // A file with no case at all would pass every submission: that is the teacher's file at fault.
        if (std::get<std::vector<grading::Case>>(parsed).empty())
            return report.error(2, "cases", options.cases_file + ": nenhum caso");
        for (grading::Case& c : std::get<std::vector<grading::Case>>(parsed)) {
            c.sets.insert(c.sets.begin(), common_case.sets.begin(), common_case.sets.end());
            c.expectations.insert(c.expectations.begin(), common_case.expectations.begin(),
                                  common_case.expectations.end());
            cases.push_back(std::move(c));
        }
    } else {
        cases.push_back(common_case);
    }
    const bool graded = options.have_cases || !common_case.expectations.empty();

    if (options.have_class) return grade_class_command(options, cases, report);

    const auto started = std::chrono::steady_clock::now();
    auto loaded = grading::load_program(path_of(options.program), options.program);

    if (options.trace) {
        if (auto* failure = std::get_if<grading::LoadFailure>(&loaded)) {
            if (failure->problem == grading::LoadProblem::AssemblyError) {
                std::fwrite(failure->console.data(), 1, failure->console.size(), stdout);
                std::fflush(stdout);
                return 5;
            }
            return report.error(failure->problem == grading::LoadProblem::Empty ? 4 : 1, "submission",
                                options.program + ": " + grading::load_failure_text(*failure));
        }
        // Step by step, each step's registers shown: the single run only.
        Simulator& m = std::get<grading::LoadedProgram>(loaded).sim;
        m.sta_update_all = options.update_all;
        grading::Case single = common_case;
        if (const auto errors = grading::bind(single, m); !errors.empty()) {
            for (const auto& e : errors)
                put_line("FALHOU " + e);
            std::fflush(stdout);
            return 4;
        }
        for (const auto& s : single.sets)
            m.state.memory[static_cast<std::uint8_t>(s.address)] = s.value;
        if (!single.sets.empty()) m.atualiza_mem();
        m.quiet_run = true;
        long long steps = 0;
        while (steps < options.max_steps) {
            m.step();
            ++steps;
            put_line(vexm::sim::registers_line(m.state));
            if (m.halted) break;
        }
        grading::CaseResult r;
        r.halted = m.halted;
        r.pass = m.halted;
        for (const auto& e : single.expectations) {
            r.results.push_back(grading::check(m, e));
            if (!r.results.back().pass) r.pass = false;
        }
        put_line(vexm::sim::registers_line(m.state) + " STEPS=" + std::to_string(steps) +
                 " HALTED=" + (m.halted ? "1" : "0"));
        print_memory(m, options);
        if (graded) {
            for (const auto& fault : grading::case_faults(r, options.max_steps))
                put_line("FALHOU " + fault);
        }
        std::fflush(stdout);
        if (graded) return r.pass ? 0 : 4;
        return m.halted ? 0 : 3;
    }

    // The single run shows the machine's end state (and --dump, --vars): it keeps its own grader.
    if (auto* program = std::get_if<grading::LoadedProgram>(&loaded);
        program && !options.have_cases && !options.json && !options.have_gradescope) {
        program->sim.sta_update_all = options.update_all;
        const grading::Grader grader(program->sim, options.max_steps);
        const grading::CaseResult last = grader.run(common_case);
        const Simulator& end = grader.last();
        put_line(vexm::sim::registers_line(end.state) + " STEPS=" + std::to_string(last.steps) +
                 " HALTED=" + (end.halted ? "1" : "0"));
        print_memory(end, options);
        // A name is a variable of the program: one it does not declare fails the run, as an expectation
        // would.
        bool place_unknown = false;
        if (!options.last_write.empty()) {
            grading::Case single = common_case;
            const auto set_errors = grading::bind(single, program->sim);
            const auto place_errors = grading::bind(last_write_place, program->sim);
            place_unknown = !place_errors.empty();
            if (place_unknown) put_line("FALHOU --last-write: " + place_errors.front());
            // A set that cannot be made failed the run above already: there is no run to look back on.
            if (set_errors.empty() && !place_unknown)
                put_line(
                    last_write_line(program->sim, single, options, last_write_place.sets.front().address));
        }
        if (graded) {
            for (const auto& fault : grading::case_faults(last, options.max_steps))
                put_line("FALHOU " + fault);
        }
        std::fflush(stdout);
        if (place_unknown) return 4;
        if (graded) return last.pass ? 0 : 4;
        return last.halted ? 0 : 3;
    }

    const grading::Submission result =
        grading::grade(std::move(loaded), cases, options.max_steps, options.update_all);
    const int status = grading::exit_status(result, graded);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (options.have_gradescope &&
        !write_output(
            options.gradescope_file,
            grading::dump(grading::results_file_json(cases, result, options.max_steps, seconds)) + "\n")) {
        return report.error(1, "results_file", "nao foi possivel gravar " + options.gradescope_file);
    }

    if (options.json) {
        put_line(grading::dump(
            grading::submission_json(options.program, cases, result, options.max_steps, status)));
        std::fflush(stdout);
        return status;
    }

    if (result.failure) {
        const grading::LoadFailure& failure = *result.failure;
        if (failure.problem == grading::LoadProblem::AssemblyError) {
            std::fwrite(failure.console.data(), 1, failure.console.size(), stdout);
            std::fflush(stdout);
            return status;
        }
        if (failure.problem != grading::LoadProblem::Empty)
            return report.error(status, "submission",
                                grading::load_failure_text(failure) + ": " + options.program);
        put_line("FALHOU " + failure.message);
        if (options.have_cases) put_line("0/" + std::to_string(cases.size()) + " casos ok");
        std::fflush(stdout);
        return status;
    }

    for (std::size_t k = 0; k < cases.size(); ++k)
        print_case(k, cases[k], result.results[k], options.max_steps);
    put_line(std::to_string(result.passed) + "/" + std::to_string(cases.size()) + " casos ok");
    std::fflush(stdout);
    return status;
}

#ifdef _WIN32
// The arguments as UTF-8, from the wide command line: the narrow argv of a Windows program holds them in
// the code page, where a name outside it is lost before the program starts.
std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(static_cast<std::size_t>(std::max(n, 1)), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, a.data(), n, nullptr, nullptr);
        a.resize(a.size() - 1);
        args.push_back(std::move(a));
    }
    ::LocalFree(wide);
    return args;
}
#else
std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
#endif

int main(int argc, char** argv) {
    bool json = false;
    try {
        std::vector<std::string> args = utf8_arguments(argc, argv);
        json = std::find(args.begin(), args.end(), "--json") != args.end();
        std::vector<char*> pointers;
        for (std::string& a : args)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);
        const int status = vexmrun_main(static_cast<int>(args.size()), pointers.data());
        // Results that never reached their reader (a full disk, a closed pipe) are no results: a grading
        // script must not take the silence for a pass.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("vexmrun: nao foi possivel escrever na saida padrao\n", stderr);
            return 1;
        }
        return status;
    } catch (const std::exception& e) {
        // Never an abort: its status would read as a verdict (on Windows, 3 is "step limit").
        Reporter report;
        report.json = json;
        return report.error(kInternalFailure, "internal", std::string("erro interno: ") + e.what());
    } catch (...) {
        Reporter report;
        report.json = json;
        return report.error(kInternalFailure, "internal", "erro interno");
    }
}

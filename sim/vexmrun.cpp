// vexmrun: runs a program without the window and prints its end state; grades it against expected results.
//
//     vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars]
//             [--set WHERE=VALUE]... [--expect WHAT=VALUE]... [--cases FILE] [--json]
//             [--last-write WHERE] PROGRAM.asm|PROGRAM.vxm
//
// A source (.asm) is assembled in memory; an object file (.vxm) is read with its symbol file beside it.
// Exit status: 0 the program halted (and every expectation held), 3 the step limit ended the run (no
// expectations), 4 a case or expectation failed, 5 assembly error, 1 the program or the cases file cannot
// be read, 2 a bad command line (a malformed line of a cases file, a name that is neither a variable of
// the program nor an address).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_ops.h"
#include "sim/grading.h"
#include "sim/simulator.h"

namespace {

using vexm::sim::hex_digits;
using vexm::sim::Simulator;
namespace grading = vexm::grading;

constexpr std::string_view kUsage =
    "uso: vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars]\n"
    "             [--set ONDE=VALOR]... [--expect O_QUE=VALOR]... [--cases ARQUIVO] [--json]\n"
    "             [--last-write ONDE] PROGRAMA\n"
    "  roda PROGRAMA.asm (montado na memoria) ou PROGRAMA.vxm (com PROGRAMA.sym ao lado) ate um HLT ou N\n"
    "  passos (padrao 100000)\n"
    "  --max-steps N  para depois de N passos\n"
    "  --update-all   um STA reve o codigo (\"Atualiza Tudo\") em vez de mudar so o endereco\n"
    "  --trace        mostra os registradores depois de cada passo\n"
    "  --dump         mostra a memoria, 16 bytes por linha\n"
    "  --vars         mostra cada variavel: NOME=valor @endereco\n"
    "  --set X=6      poe 6 na variavel X (ou num endereco) antes do primeiro passo\n"
    "  --expect P=42  confere no fim uma variavel, um endereco, AC PC RS MAR MDR IR, C N Z V ou HALTED\n"
    "  --cases ARQ    um caso por linha: X=6 Y=7 -> P=42 (# comenta); cada caso parte do programa carregado\n"
    "  --json         um objeto JSON na saida padrao, e nada mais\n"
    "  --last-write X no fim, o passo que escreveu X (variavel ou endereco) por ultimo, e o PC dele\n"
    "  numeros como no montador: 12, 0FFH, 101B, -1\n"
    "saida: 0 tudo certo, 3 limite de passos, 4 caso ou resultado errado, 5 erro de montagem,\n"
    "       1 programa ou casos ilegiveis, 2 linha de comando errada\n";

constexpr std::size_t kMaxCasesBytes = 1 << 20;

struct Options {
    long long max_steps = Simulator::kRunMaxLimit;
    bool update_all = false, trace = false, dump = false, vars = false, json = false;
    std::vector<std::string> sets, expects;
    std::string cases_file;
    bool have_cases = false;
    std::string last_write;  // a variable or an address; empty when not asked
    std::string program;
};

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
            j["program"] = program;
            j["status"] = status;
            j["error"] = {{"kind", kind}, {"message", message}};
            if (line > 0) j["error"]["line"] = line;
            put_line(j.dump());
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

std::string failure_text(const grading::ExpectationResult& r) {
    return r.expectation.what + ": esperado " + grading::describe_value(r.expectation.expected) +
           ", obtido " + grading::describe_value(r.obtained);
}

nlohmann::json case_json(const grading::Case& c, const grading::CaseResult& r) {
    nlohmann::json j;
    if (c.line > 0) j["line"] = c.line;
    j["sets"] = nlohmann::json::array();
    for (const auto& s : c.sets)
        j["sets"].push_back({{"where", s.where}, {"address", s.address}, {"value", s.value}});
    j["expectations"] = nlohmann::json::array();
    for (const auto& e : r.results) {
        j["expectations"].push_back({{"what", e.expectation.what},
                                     {"expected", e.expectation.expected},
                                     {"obtained", e.obtained},
                                     {"pass", e.pass}});
    }
    j["pass"] = r.pass;
    j["steps"] = r.steps;
    j["halted"] = r.halted;
    return j;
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

int main(int argc, char** argv) {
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
    report.program = options.program;
    if (bad.empty() && !have_program) bad = "nenhum programa";
    if (bad.empty() && options.trace && (options.json || options.have_cases))
        bad = "--trace nao combina com --cases nem --json";
    if (bad.empty() && (options.dump || options.vars) && (options.json || options.have_cases))
        bad = "--dump e --vars nao combinam com --cases nem --json";
    if (bad.empty() && !options.last_write.empty() && (options.json || options.have_cases || options.trace))
        bad = "--last-write nao combina com --cases, --json nem --trace";
    if (!bad.empty()) return report.error(2, "command_line", bad);

    auto loaded = grading::load_program(options.program);
    if (auto* failure = std::get_if<grading::LoadFailure>(&loaded)) {
        if (failure->assembly_error) {
            if (options.json) return report.error(5, "assembly", failure->console);
            std::fwrite(failure->console.data(), 1, failure->console.size(), stdout);
            std::fflush(stdout);
            return 5;
        }
        return report.error(1, "unreadable", "nao foi possivel ler " + options.program);
    }
    Simulator& sim = std::get<grading::LoadedProgram>(loaded).sim;
    // The option picks how stores are shown (and whether they rebuild the decoding) just as the menu does
    // before a run.
    sim.sta_update_all = options.update_all;

    // The command line's own sets and expectations: for the single run, and for every case.
    grading::Case common_case;
    for (const std::string& text : options.sets) {
        auto s = grading::parse_setting(text, sim);
        if (auto* error = std::get_if<std::string>(&s)) return report.error(2, "name", "--set: " + *error);
        common_case.sets.push_back(std::get<grading::Setting>(std::move(s)));
    }
    for (const std::string& text : options.expects) {
        auto e = grading::parse_expectation(text, sim);
        if (auto* error = std::get_if<std::string>(&e)) return report.error(2, "name", "--expect: " + *error);
        common_case.expectations.push_back(std::get<grading::Expectation>(std::move(e)));
    }

    int last_write_address = -1;
    if (!options.last_write.empty()) {
        // Named as --set names a place: a variable of the program, else an address.
        auto s = grading::parse_setting(options.last_write + "=0", sim);
        if (auto* error = std::get_if<std::string>(&s))
            return report.error(2, "name", "--last-write: " + *error);
        last_write_address = std::get<grading::Setting>(s).address;
    }

    std::vector<grading::Case> cases;
    if (options.have_cases) {
        const auto text = vexm::common::read_file_bounded(options.cases_file, kMaxCasesBytes);
        if (!text) return report.error(1, "unreadable", "nao foi possivel ler " + options.cases_file);
        auto parsed = grading::parse_cases(*text, sim);
        if (auto* error = std::get_if<grading::CasesError>(&parsed)) {
            return report.error(
                2, "cases",
                options.cases_file + ", linha " + std::to_string(error->line) + ": " + error->message,
                error->line);
        }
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

    if (options.trace) {
        // Step by step, each step's registers shown: the single run only.
        Simulator& m = sim;
        for (const auto& s : common_case.sets)
            m.state.memory[static_cast<std::size_t>(s.address)] = s.value;
        if (!common_case.sets.empty()) m.atualiza_mem();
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
        for (const auto& e : common_case.expectations) {
            r.results.push_back(grading::check(m, e));
            if (!r.results.back().pass) r.pass = false;
        }
        put_line(vexm::sim::registers_line(m.state) + " STEPS=" + std::to_string(steps) +
                 " HALTED=" + (m.halted ? "1" : "0"));
        print_memory(m, options);
        if (graded && !m.halted) {
            put_line("FALHOU: limite de " + std::to_string(options.max_steps) + " passos sem HLT");
        }
        for (const auto& e : r.results) {
            if (!e.pass) put_line("FALHOU " + failure_text(e));
        }
        std::fflush(stdout);
        if (graded) return r.pass ? 0 : 4;
        return m.halted ? 0 : 3;
    }

    const grading::Grader grader(sim, options.max_steps);
    nlohmann::json json_cases = nlohmann::json::array();
    int passed = 0;
    grading::CaseResult last;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const grading::Case& c = cases[k];
        last = grader.run(c);
        if (last.pass) ++passed;
        if (options.json) {
            json_cases.push_back(case_json(c, last));
            continue;
        }
        if (!options.have_cases) break;
        std::string line = "caso " + std::to_string(k + 1) + " (linha " + std::to_string(c.line) + "): ";
        if (last.pass) {
            put_line(line + "ok (" + std::to_string(last.steps) + " passos)");
            continue;
        }
        put_line(line + "FALHOU");
        if (!last.halted) put_line("  limite de " + std::to_string(options.max_steps) + " passos sem HLT");
        for (const auto& e : last.results) {
            if (!e.pass) put_line("  " + failure_text(e));
        }
    }

    int status = 0;
    if (graded) {
        status = passed == static_cast<int>(cases.size()) ? 0 : 4;
    } else {
        status = last.halted ? 0 : 3;
    }

    if (options.json) {
        nlohmann::json j;
        j["program"] = options.program;
        j["max_steps"] = options.max_steps;
        j["cases"] = std::move(json_cases);
        j["passed"] = passed;
        j["total"] = cases.size();
        j["status"] = status;
        put_line(j.dump());
        std::fflush(stdout);
        return status;
    }

    if (options.have_cases) {
        put_line(std::to_string(passed) + "/" + std::to_string(cases.size()) + " casos ok");
        std::fflush(stdout);
        return status;
    }

    const Simulator& end = grader.last();
    put_line(vexm::sim::registers_line(end.state) + " STEPS=" + std::to_string(last.steps) +
             " HALTED=" + (end.halted ? "1" : "0"));
    print_memory(end, options);
    if (last_write_address >= 0) put_line(last_write_line(sim, common_case, options, last_write_address));
    if (graded && !last.halted)
        put_line("FALHOU: limite de " + std::to_string(options.max_steps) + " passos sem HLT");
    for (const auto& e : last.results) {
        if (!e.pass) put_line("FALHOU " + failure_text(e));
    }
    std::fflush(stdout);
    return status;
}

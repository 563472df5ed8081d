// vexmrun: runs an assembled program without the window and prints its end state.
//
//     vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars] PROGRAM.vxm
//
// Exit status: 0 the program halted, 3 the step limit ended the run, 1 the program cannot be read,
// 2 a bad command line.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "sim/simulator.h"

namespace {

using vexm::sim::hex_digits;
using vexm::sim::Simulator;

constexpr std::string_view kUsage =
    "uso: vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars] PROGRAMA.vxm\n"
    "  roda PROGRAMA.vxm (com PROGRAMA.sym ao lado) ate um HLT ou N passos (padrao 100000)\n"
    "  --max-steps N  para depois de N passos\n"
    "  --update-all   um STA reve o codigo (\"Atualiza Tudo\") em vez de mudar so o endereco\n"
    "  --trace        mostra os registradores depois de cada passo\n"
    "  --dump         mostra a memoria, 16 bytes por linha\n"
    "  --vars         mostra cada variavel: NOME=valor @endereco\n"
    "saida: 0 parou num HLT, 3 limite de passos, 1 programa ilegivel, 2 linha de comando errada\n";

struct Options {
    long long max_steps = Simulator::kRunMaxLimit;
    bool update_all = false, trace = false, dump = false, vars = false;
    std::string program;
};

int bad_command_line(std::string_view why) {
    std::fprintf(stderr, "vexmrun: %.*s\n%.*s", static_cast<int>(why.size()), why.data(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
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

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool have_program = false, options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_done && arg.starts_with("-")) {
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
            } else if (arg == "--max-steps") {
                if (i + 1 >= argc) return bad_command_line("--max-steps precisa de um numero");
                const std::string_view n = argv[++i];
                long long value = -1;
                const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
                if (ec != std::errc{} || end != n.data() + n.size() || value < 0) {
                    return bad_command_line("--max-steps precisa de um numero inteiro de passos, 0 ou mais");
                }
                options.max_steps = value;
            } else {
                return bad_command_line("opcao desconhecida " + std::string(arg));
            }
            continue;
        }
        if (have_program) return bad_command_line("mais de um programa");
        options.program = arg;
        have_program = true;
    }
    if (!have_program) return bad_command_line("nenhum programa");

    Simulator sim;
    // The load clears the registers and flags; the option picks how stores are shown (and whether they
    // rebuild the decoding) just as the menu does before a run.
    if (sim.open(options.program) != vexm::sim::LoadStatus::Loaded) {
        std::fprintf(stderr, "vexmrun: nao foi possivel ler %s\n", options.program.c_str());
        return 1;
    }
    sim.sta_update_all = options.update_all;

    long long steps = 0;
    if (options.trace) {
        sim.quiet_run = true;
        while (steps < options.max_steps) {
            sim.step();
            ++steps;
            put_line(vexm::sim::registers_line(sim.state));
            if (sim.halted) break;
        }
    } else {
        // In chunks, so a limit beyond the range of long still counts exactly.
        while (steps < options.max_steps && !sim.halted) {
            const long long chunk = std::min<long long>(options.max_steps - steps, 1LL << 30);
            steps += sim.run_quiet(static_cast<long>(chunk));
        }
    }

    put_line(vexm::sim::registers_line(sim.state) + " STEPS=" + std::to_string(steps) +
             " HALTED=" + (sim.halted ? "1" : "0"));

    if (options.dump) {
        for (int row = 0; row < vexm::sim::kMemorySize; row += 16) {
            std::string line;
            append_hex(line, static_cast<std::uint8_t>(row));
            line += ':';
            for (int i = 0; i < 16; ++i) {
                line += ' ';
                append_hex(line, sim.state.memory[static_cast<std::size_t>(row + i)]);
            }
            put_line(line);
        }
    }
    if (options.vars) {
        for (const auto& v : sim.variables) {
            std::string line = v.name + "=";
            append_hex(line, vexm::sim::variable_value(sim.state.memory, v));
            line += " @";
            line += vexm::sim::hex(v.address);
            put_line(line);
        }
    }
    std::fflush(stdout);
    return sim.halted ? 0 : 3;
}

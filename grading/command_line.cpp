/*
 * Turns vexmrun's argument list into Options plus help, version and error flags, and holds the
 * usage and version texts shown for --help and --version. parse_command_line reads the arguments
 * left to right, then checks the options against each other. It keeps only the first problem in
 * CommandLine::error but keeps reading, so later options such as --json are still recorded.
 */
#include "grading/command_line.h"

#include <charconv>

#include "grading/text.h"

#ifndef VEXM_VERSION
#define VEXM_VERSION "dev"
#endif

namespace vexm::grading {

// Adjacent literals are joined at compile time, so the view refers to one static string and is
// never invalidated.
const std::string_view kVersionLine = "vexmrun " VEXM_VERSION "\n";

// The Portuguese option text must match the option spellings tested in parse_command_line and the
// exit statuses used by commands.cpp.
const std::string_view kUsage =
    "uso: vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars]\n"
    "             [--set ONDE=VALOR]... [--expect O_QUE=VALOR]... [--cases ARQUIVO] [--json]\n"
    "             [--gradescope ARQUIVO] [--last-write ONDE] PROGRAMA\n"
    "     vexmrun --class PASTA --cases ARQUIVO [--csv ARQUIVO] [--jobs N] [--json] [--max-steps N]\n"
    "     vexmrun --help | --version\n"
    "  roda PROGRAMA.asm (montado na memória) ou PROGRAMA.vxm (com PROGRAMA.sym ao lado) até um HLT ou N\n"
    "  passos (padrão 100000)\n"
    "  --max-steps N  para depois de N passos\n"
    "  --update-all   um STA revê o código (\"Atualiza Tudo\") em vez de mudar só o endereço\n"
    "  --trace        mostra os registradores depois de cada passo\n"
    "  --dump         mostra a memória, 16 bytes por linha\n"
    "  --vars         mostra cada variável: NOME=valor @endereço\n"
    "  --set X=6      põe 6 na variável X (ou num endereço) antes do primeiro passo\n"
    "  --expect P=42  confere no fim uma variável (um nome é sempre variável do programa), um endereço,\n"
    "                 reg:AC reg:PC reg:RS reg:MAR reg:MDR reg:IR, flag:C flag:N flag:Z flag:V ou HALTED\n"
    "  --cases ARQ    um caso por linha: X=6 Y=7 -> P=42 | peso=2 oculto (# comenta); cada caso parte do\n"
    "                 programa carregado\n"
    "  --json         um objeto JSON na saída padrão, e nada mais\n"
    "  --gradescope ARQ  grava o arquivo de resultados de um autograder (um teste por caso)\n"
    "  --class PASTA  corrige cada .asm da pasta e das subpastas; uma linha CSV por entrega\n"
    "  --csv ARQ      a tabela CSV vai para ARQ em vez da saída padrão\n"
    "  --jobs N       N entregas ao mesmo tempo (padrão: uma por núcleo)\n"
    "  --last-write X no fim, o passo que escreveu X (variável ou endereço) por último, e o PC dele\n"
    "  números como no montador: 12, 0FFH, 101B, -1\n"
    "saída: 0 tudo certo (--class: turma corrigida), 3 limite de passos, 4 caso ou resultado errado,\n"
    "       5 erro de montagem, 1 programa, casos ou pasta ilegíveis, 2 linha de comando ou casos errados,\n"
    "       6 erro interno do vexmrun\n";

// Options may appear before or after the program. Only "--" ends option reading. After it, every
// argument, even one starting with "-", is taken as the program.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    Options& options = cl.options;
    bool options_done = false;
    // Every later assignment is guarded by bad.empty(), so the earliest problem wins and later
    // ones are dropped.
    std::string& bad = cl.error;  // the first problem of the command line
    const std::size_t argc = args.size();
    for (std::size_t i = 0; i < argc; ++i) {
        const std::string_view arg = args[i];
        // A lone "-" also counts as an option here, so it becomes "opção desconhecida -", not a
        // program name.
        if (!options_done && arg.starts_with("-")) {
            // Consumes the next argument whatever it looks like, so "--set --trace" stores
            // "--trace" as the setting. At the end of the list it records the missing-value error
            // and returns an empty string.
            auto value_of = [&](const char* what) -> std::string {
                if (i + 1 >= argc) {
                    if (bad.empty()) bad = std::string(arg) + " precisa de " + what;
                    return {};
                }
                return args[++i];
            };
            if (arg == "--") {
                options_done = true;
            } else if (arg == "--help" || arg == "-h") {
                cl.help = true;
                // Returns at once: later arguments are not read and cross-checks are skipped,
                // though an error from an earlier argument stays in cl.error.
                return cl;
            } else if (arg == "--version") {
                cl.version = true;
                return cl;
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
                options.last_write = value_of("uma variável ou um endereço");
                // value_of already reported a missing value. This line catches an explicit empty
                // argument such as --last-write "", since an empty last_write means "not asked".
                if (options.last_write.empty() && bad.empty())
                    bad = "--last-write precisa de uma variável ou um endereço";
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
                const std::string n = value_of("um número");
                unsigned value = 0;
                // std::from_chars rejects a leading '+'. For unsigned it rejects "-1", leaving
                // value at 0. "300" parses but fails the range check.
                const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
                if ((ec != std::errc{} || end != n.data() + n.size() || value < 1 || value > 256) &&
                    bad.empty()) {
                    bad = "--jobs precisa de um número de 1 a 256";
                }
                // On a bad value the number is stored anyway, for example 300. The recorded error
                // stops the run before it is used.
                options.jobs = value;
            } else if (arg == "--max-steps") {
                const std::string n = value_of("um número");
                // Starts at -1 so that a failed parse, which leaves value untouched, cannot look
                // like a valid 0. "100x" fails on end, while "0" is accepted.
                long long value = -1;
                const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
                if ((ec != std::errc{} || end != n.data() + n.size() || value < 0) && bad.empty()) {
                    bad = "--max-steps precisa de um número inteiro de passos, 0 ou mais";
                }
                options.max_steps = value;
            } else if (bad.empty()) {
                bad = "opção desconhecida " + to_utf8(arg);
            }
            continue;
        }
        // Only a second positional argument is an error. The last one still overwrites program.
        if (options.have_program && bad.empty()) bad = "mais de um programa";
        options.program = arg;
        options.have_program = true;
    }
    const bool have_program = options.have_program;
    // Computed after the loop, because --cases and --expect may come after --class or
    // --gradescope.
    const bool graded_by_line = options.graded_by_line();
    // The cross-checks run in this fixed order and only the first one that fails is kept. For
    // "--class D --trace" with no cases, the missing --cases message wins over the --trace one.
    if (bad.empty() && options.have_class && have_program) bad = "--class não combina com um PROGRAMA";
    if (bad.empty() && !have_program && !options.have_class) bad = "nenhum programa";
    if (bad.empty() && options.have_class && !graded_by_line) bad = "--class precisa de --cases ou --expect";
    if (bad.empty() && options.have_class && (options.trace || options.dump || options.vars))
        bad = "--trace, --dump e --vars não combinam com --class";
    if (bad.empty() && options.have_class && options.have_gradescope)
        bad = "--gradescope é para uma entrega; com --class use --csv";
    if (bad.empty() && !options.have_class && (options.have_csv || options.jobs))
        bad = "--csv e --jobs são para --class";
    if (bad.empty() && options.have_gradescope && !graded_by_line)
        bad = "--gradescope precisa de --cases ou --expect";
    if (bad.empty() && options.trace && (options.json || options.have_cases || options.have_gradescope))
        bad = "--trace não combina com --cases, --json nem --gradescope";
    if (bad.empty() && (options.dump || options.vars) && (options.json || options.have_cases))
        bad = "--dump e --vars não combinam com --cases nem --json";
    // --last-write is allowed only on the plain single run, where the program's end state is
    // printed.
    if (bad.empty() && !options.last_write.empty() &&
        (options.json || options.have_cases || options.trace || options.have_gradescope ||
         options.have_class))
        bad = "--last-write não combina com --cases, --json, --trace, --gradescope nem --class";
    return cl;
}

}  // namespace vexm::grading

#include "sim/grading.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <span>

#include "asm/assembler.h"
#include "asm/driver.h"
#include "asm/expression.h"
#include "asm/failure.h"
#include "asm/writers.h"
#include "common/file_ops.h"
#include "sim/program_files.h"

namespace vexm::grading {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxSourceBytes = 1 << 20;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Joins the pieces of a message (one allocation, and no warning from the compiler's string checks).
std::string join(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const auto p : pieces)
        size += p.size();
    std::string out;
    out.reserve(size);
    for (const auto p : pieces)
        out.append(p);
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The address of a variable of the program with this name (names are upper case in the symbol file). A
// damaged symbol file may hold any number: the address wraps into the memory as the Simulator's grid does.
std::optional<int> variable_address(const std::string& name, const sim::Simulator& program) {
    for (const auto& v : program.variables) {
        if (v.name == name) return static_cast<std::uint8_t>(v.address);
    }
    return std::nullopt;
}

std::string undeclared_text(const std::string& variable) {
    return "variável " + variable + " não declarada no programa";
}

// A label's spelling (letters, digits, "_") that does not start as a number does: a variable's name.
bool is_name(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == prefix;
}

// Splits "NAME=VALUE"; an error text when there is no "=" or either side is empty.
std::variant<std::pair<std::string_view, std::string_view>, std::string> split_pair(std::string_view text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return join({"falta '=' em '", text, "'"});
    const std::string_view left = trim(text.substr(0, eq));
    const std::string_view right = trim(text.substr(eq + 1));
    if (left.empty() || right.empty()) return join({"'", text, "' precisa de NOME=VALOR"});
    return std::pair{left, right};
}

using TargetName = std::pair<std::string_view, TargetKind>;
constexpr TargetName kRegisterNames[] = {{"AC", TargetKind::AC},   {"PC", TargetKind::PC},
                                         {"RS", TargetKind::RS},   {"MAR", TargetKind::MAR},
                                         {"MDR", TargetKind::MDR}, {"IR", TargetKind::IR}};
constexpr TargetName kFlagNames[] = {
    {"C", TargetKind::C}, {"N", TargetKind::N}, {"Z", TargetKind::Z}, {"V", TargetKind::V}};

// The register or flag of that name, in any case.
std::optional<TargetKind> target_named(std::string_view name, std::span<const TargetName> names) {
    const std::string u = upper(name);
    for (const auto& [n, kind] : names) {
        if (u == n) return kind;
    }
    return std::nullopt;
}

int obtained_value(const sim::Simulator& m, const Expectation& e) {
    const sim::MachineState& s = m.state;
    switch (e.kind) {
        case TargetKind::Memory:
            return s.memory[static_cast<std::uint8_t>(e.address)];
        case TargetKind::AC:
            return s.AC;
        case TargetKind::PC:
            return s.PC;
        case TargetKind::RS:
            return s.RS;
        case TargetKind::MAR:
            return s.MAR;
        case TargetKind::MDR:
            return s.MDR;
        case TargetKind::IR:
            return s.IR;
        case TargetKind::C:
            return s.C;
        case TargetKind::N:
            return s.N;
        case TargetKind::Z:
            return s.Z;
        case TargetKind::V:
            return s.V;
        case TargetKind::Halted:
            return m.halted ? 1 : 0;
    }
    return 0;
}

bool is_flag(TargetKind k) {
    return k == TargetKind::C || k == TargetKind::N || k == TargetKind::Z || k == TargetKind::V ||
           k == TargetKind::Halted;
}

// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r')
            ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

std::optional<std::string> read_bounded(const fs::path& path, std::size_t max_bytes) {
    return common::read_native_file_bounded(path, max_bytes);
}

bool has_extension(const fs::path& path, std::string_view ext) {
    std::string e;
    try {
        // As UTF-8: a narrow string of a Windows name may not exist in the code page.
        const std::u8string u8 = path.extension().u8string();
        e.assign(u8.begin(), u8.end());
    } catch (const std::exception&) {
        return false;
    }
    return upper(e) == upper(ext);
}

std::variant<LoadedProgram, LoadFailure> assemble_program(std::string_view source, const std::string& name) {
    const assembler::Assembly a = assembler::assemble(source);
    if (a.error) {
        return LoadFailure{LoadProblem::AssemblyError, a.error->message, a.error->line,
                           assembler::error_console_text(a, *a.error)};
    }
    // A source that places no byte would run its zeroed memory as NOTs up to the step limit: the student
    // handed in nothing, and is told so rather than that the program loops.
    if (std::all_of(a.line_map.begin(), a.line_map.end(), [](int line) { return line == 0; }))
        return LoadFailure{LoadProblem::Empty, "programa vazio: nenhuma instrucao nem dado", 0, {}};
    LoadedProgram p;
    // The symbol data as the Simulator reads them from the file the assembler would write.
    p.sim.load_program(name, a.memory, sim::parse_symbol_text(assembler::symbol_file_text(a)));
    return p;
}

std::variant<LoadedProgram, LoadFailure> load_program(const fs::path& path, const std::string& name) {
    const bool source = has_extension(path, ".ASM");
    if (!source && !has_extension(path, ".VXM")) {
        // A listing or any other file read as an object would run as bytes of code: never a fair grade.
        if (!read_bounded(path, 1))
            return LoadFailure{LoadProblem::Unreadable, "nao foi possivel ler", 0, {}};
        return LoadFailure{LoadProblem::NotAProgram, "nao e fonte (.asm) nem codigo objeto (.vxm)", 0, {}};
    }
    const auto bytes = read_bounded(path, source ? kMaxSourceBytes : sim::kMemorySize + 1);
    if (!bytes) return LoadFailure{LoadProblem::Unreadable, "nao foi possivel ler", 0, {}};
    if (source) return assemble_program(*bytes, name);
    // The assembler writes 1 to 256 bytes.
    if (bytes->empty() || bytes->size() > sim::kMemorySize)
        return LoadFailure{
            LoadProblem::NotAnObject, "nao e codigo objeto: vazio ou maior que a memoria", 0, {}};
    sim::Memory memory{};
    std::copy(bytes->begin(), bytes->end(), memory.begin());
    fs::path symbols = path;
    symbols.replace_extension(".sym");
    LoadedProgram p;
    p.sim.load_program(name, memory,
                       sim::parse_symbol_text(read_bounded(symbols, sim::kMaxSymbolFileBytes).value_or("")));
    return p;
}

std::string load_failure_text(const LoadFailure& f) {
    if (f.problem == LoadProblem::AssemblyError) return "linha " + std::to_string(f.line) + ": " + f.message;
    return f.message;
}

std::optional<std::uint8_t> parse_byte(std::string_view text) {
    const std::string u = upper(trim(text));
    // Only what the number forms and operators are made of: the assembler's reader stops at a comma or a
    // "=", and reads a character it does not know as some value rather than rejecting it.
    if (u.empty() || u.find_first_not_of("0123456789ABCDEFH+-*/() ") != std::string::npos)
        return std::nullopt;
    try {
        return static_cast<std::uint8_t>(assembler::evaluate_operand(u, false, 0, 0));
    } catch (const assembler::Failure&) {
        return std::nullopt;
    }
}

std::variant<Setting, std::string> parse_setting(std::string_view text) {
    auto pair = split_pair(text);
    if (auto* error = std::get_if<std::string>(&pair)) return *error;
    const auto [where, value_text] = std::get<0>(pair);
    Setting s;
    s.text = std::string(text);
    s.where = std::string(where);
    if (is_name(where)) {
        if (upper(where) == "HALTED")
            return join({"'", where, "' nao se preenche: so variaveis e enderecos"});
        s.variable = upper(where);
    } else if (const auto a = parse_byte(where)) {
        s.address = *a;
    } else {
        return join({"'", where, "' nao e nome de variavel nem endereco"});
    }
    const auto value = parse_byte(value_text);
    if (!value) return join({"valor invalido em '", text, "' (um byte: 12, 0FFH, 101B, -1)"});
    s.value = *value;
    return s;
}

std::variant<Expectation, std::string> parse_expectation(std::string_view text) {
    auto pair = split_pair(text);
    if (auto* error = std::get_if<std::string>(&pair)) return *error;
    const auto [what, value_text] = std::get<0>(pair);
    Expectation e;
    e.what = std::string(what);
    // Registers and flags carry a prefix, so that no variable of a program can be taken for one.
    if (starts_with_nocase(what, "REG:")) {
        const auto k = target_named(what.substr(4), kRegisterNames);
        if (!k) return join({"'", what, "': registradores sao reg:AC PC RS MAR MDR IR"});
        e.kind = *k;
    } else if (starts_with_nocase(what, "FLAG:")) {
        const auto k = target_named(what.substr(5), kFlagNames);
        if (!k) return join({"'", what, "': flags sao flag:C N Z V"});
        e.kind = *k;
    } else if (upper(what) == "HALTED") {
        e.kind = TargetKind::Halted;
    } else if (is_name(what)) {
        e.variable = upper(what);
    } else if (const auto a = parse_byte(what)) {
        e.address = *a;
    } else {
        return join({"'", what, "' nao e variavel, reg:REGISTRADOR, flag:FLAG, HALTED nem endereco"});
    }
    const auto value = parse_byte(value_text);
    if (!value) return join({"valor invalido em '", text, "' (um byte: 12, 0FFH, 101B, -1)"});
    if (is_flag(e.kind) && *value > 1) return join({"um flag vale 0 ou 1: '", text, "'"});
    e.expected = *value;
    return e;
}

namespace {

// The options after a case's bar: "peso=N" and "oculto".
std::optional<std::string> parse_options(std::string_view text, Case& c) {
    for (const std::string_view w : words(text)) {
        if (upper(w) == "OCULTO") {
            c.hidden = true;
        } else if (starts_with_nocase(w, "PESO=")) {
            const std::string_view n = w.substr(5);
            double weight = -1;
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), weight);
            if (ec != std::errc{} || end != n.data() + n.size() || !(weight >= 0) || weight > 1e6)
                return join({"peso invalido em '", w, "' (um numero, 0 ou mais)"});
            c.weight = weight;
        } else {
            return join({"opcao desconhecida '", w, "' (depois de '|': peso=N, oculto)"});
        }
    }
    return std::nullopt;
}

}  // namespace

std::variant<std::vector<Case>, CasesError> parse_cases(std::string_view text) {
    std::vector<Case> cases;
    int line_number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++line_number;
        start = end + 1;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const std::size_t arrow = line.find("->");
        if (arrow == std::string_view::npos) return CasesError{line_number, "falta '->'"};
        Case c;
        c.line = line_number;
        std::string_view results = line.substr(arrow + 2);
        if (const std::size_t bar = results.find('|'); bar != std::string_view::npos) {
            if (auto error = parse_options(results.substr(bar + 1), c))
                return CasesError{line_number, *error};
            results = results.substr(0, bar);
        }
        c.text = std::string(trim(line.substr(0, arrow + 2 + results.size())));
        for (const std::string_view w : words(line.substr(0, arrow))) {
            auto s = parse_setting(w);
            if (auto* error = std::get_if<std::string>(&s)) return CasesError{line_number, *error};
            c.sets.push_back(std::get<Setting>(std::move(s)));
        }
        for (const std::string_view w : words(results)) {
            auto e = parse_expectation(w);
            if (auto* error = std::get_if<std::string>(&e)) return CasesError{line_number, *error};
            c.expectations.push_back(std::get<Expectation>(std::move(e)));
        }
        if (c.expectations.empty())
            return CasesError{line_number, "nenhum resultado esperado depois de '->'"};
        cases.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return cases;
}

std::vector<std::string> bind(Case& c, const sim::Simulator& program) {
    std::vector<std::string> errors;
    for (Setting& s : c.sets) {
        if (s.variable.empty()) continue;
        if (const auto a = variable_address(s.variable, program)) {
            s.address = *a;
        } else {
            s.address = -1;
            errors.push_back(undeclared_text(s.variable));
        }
    }
    for (Expectation& e : c.expectations) {
        if (e.variable.empty()) continue;
        if (const auto a = variable_address(e.variable, program)) e.address = *a;
    }
    return errors;
}

CaseResult Grader::run(const Case& unbound) const {
    Case c = unbound;
    CaseResult r;
    last_ = program_;  // the freshly loaded program
    r.errors = bind(c, program_);
    r.set_addresses.reserve(c.sets.size());
    for (const Setting& s : c.sets)
        r.set_addresses.push_back(s.address);
    // An input with nowhere to go: running without it would grade a different exercise.
    if (!r.errors.empty()) return r;
    sim::Simulator& m = last_;
    for (const Setting& s : c.sets)
        m.state.memory[static_cast<std::uint8_t>(s.address)] = s.value;
    if (!c.sets.empty()) m.atualiza_mem();  // as the memory edit: the decoding follows the new bytes

    // In chunks, so a limit beyond the range of long still counts exactly.
    while (r.steps < max_steps_ && !m.halted) {
        const long long chunk = std::min<long long>(max_steps_ - r.steps, 1LL << 30);
        r.steps += m.run_quiet(static_cast<long>(chunk));
    }
    r.halted = m.halted;
    r.pass = r.halted;
    r.results.reserve(c.expectations.size());
    for (const Expectation& e : c.expectations) {
        r.results.push_back(check(m, e));
        if (!r.results.back().pass) r.pass = false;
    }
    return r;
}

ExpectationResult check(const sim::Simulator& machine, const Expectation& e) {
    if (!e.variable.empty() && !variable_address(e.variable, machine))
        return {e, 0, false, undeclared_text(e.variable)};
    const int obtained = obtained_value(machine, e);
    return {e, obtained, obtained == e.expected, {}};
}

std::string describe_value(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s = std::to_string(value) + " (";
    s += kDigits[(value >> 4) & 15];
    s += kDigits[value & 15];
    s += "H)";
    return s;
}

}  // namespace vexm::grading

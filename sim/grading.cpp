#include "sim/grading.h"

#include <algorithm>
#include <cctype>

#include "asm/assembler.h"
#include "asm/driver.h"
#include "asm/expression.h"
#include "asm/failure.h"
#include "asm/writers.h"
#include "common/file_ops.h"
#include "sim/program_files.h"

namespace vexm::grading {
namespace {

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

bool ends_with_asm(const std::string& path) {
    return path.size() >= 4 && upper(std::string_view(path).substr(path.size() - 4)) == ".ASM";
}

// The address of a variable of the program with this name (names are upper case in the symbol file).
std::optional<int> variable_address(std::string_view name, const sim::Simulator& program) {
    const std::string wanted = upper(name);
    for (const auto& v : program.variables) {
        if (v.name == wanted) return v.address;
    }
    return std::nullopt;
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

std::optional<TargetKind> register_or_flag(std::string_view name) {
    static constexpr std::pair<std::string_view, TargetKind> kNames[] = {
        {"AC", TargetKind::AC},   {"PC", TargetKind::PC},         {"RS", TargetKind::RS},
        {"MAR", TargetKind::MAR}, {"MDR", TargetKind::MDR},       {"IR", TargetKind::IR},
        {"C", TargetKind::C},     {"N", TargetKind::N},           {"Z", TargetKind::Z},
        {"V", TargetKind::V},     {"HALTED", TargetKind::Halted},
    };
    const std::string u = upper(name);
    for (const auto& [n, kind] : kNames) {
        if (u == n) return kind;
    }
    return std::nullopt;
}

int obtained_value(const sim::Simulator& m, const Expectation& e) {
    const sim::MachineState& s = m.state;
    switch (e.kind) {
        case TargetKind::Memory:
            return s.memory[static_cast<std::size_t>(e.address)];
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

std::variant<LoadedProgram, LoadFailure> assemble_program(std::string_view source, const std::string& name) {
    const assembler::Assembly a = assembler::assemble(source);
    if (a.error) return LoadFailure{true, assembler::error_console_text(a, *a.error)};
    LoadedProgram p;
    // The symbol data as the Simulator reads them from the file the assembler would write.
    p.sim.load_program(name, a.memory, sim::parse_symbol_text(assembler::symbol_file_text(a)));
    return p;
}

std::variant<LoadedProgram, LoadFailure> load_program(const std::string& path) {
    if (ends_with_asm(path)) {
        const auto bytes = common::read_file_bounded(path, kMaxSourceBytes);
        if (!bytes) return LoadFailure{};
        return assemble_program(*bytes, path);
    }
    LoadedProgram p;
    if (p.sim.open(path) != sim::LoadStatus::Loaded) return LoadFailure{};
    return p;
}

std::optional<std::uint8_t> parse_byte(std::string_view text) {
    const std::string u = upper(trim(text));
    // The reader takes an operand up to its first comma; anything else must be all of it.
    if (u.empty() || u.find_first_of(",;") != std::string::npos) return std::nullopt;
    try {
        return static_cast<std::uint8_t>(assembler::evaluate_operand(u, false, 0, 0));
    } catch (const assembler::Failure&) {
        return std::nullopt;
    }
}

std::variant<Setting, std::string> parse_setting(std::string_view text, const sim::Simulator& program) {
    auto pair = split_pair(text);
    if (auto* error = std::get_if<std::string>(&pair)) return *error;
    const auto [where, value_text] = std::get<0>(pair);
    Setting s;
    s.where = std::string(where);
    if (const auto v = variable_address(where, program)) {
        s.address = *v;
    } else if (const auto a = parse_byte(where)) {
        s.address = *a;
    } else {
        return join({"'", where, "' nao e variavel do programa nem endereco"});
    }
    const auto value = parse_byte(value_text);
    if (!value) return join({"valor invalido em '", text, "' (um byte: 12, 0FFH, 101B, -1)"});
    s.value = *value;
    return s;
}

std::variant<Expectation, std::string> parse_expectation(std::string_view text,
                                                         const sim::Simulator& program) {
    auto pair = split_pair(text);
    if (auto* error = std::get_if<std::string>(&pair)) return *error;
    const auto [what, value_text] = std::get<0>(pair);
    Expectation e;
    e.what = std::string(what);
    if (const auto v = variable_address(what, program)) {
        e.address = *v;
    } else if (const auto k = register_or_flag(what)) {
        e.kind = *k;
    } else if (const auto a = parse_byte(what)) {
        e.address = *a;
    } else {
        return join({"'", what, "' nao e variavel do programa, registrador, flag nem endereco"});
    }
    const auto value = parse_byte(value_text);
    if (!value) return join({"valor invalido em '", text, "' (um byte: 12, 0FFH, 101B, -1)"});
    if (is_flag(e.kind) && *value > 1) return join({"um flag vale 0 ou 1: '", text, "'"});
    e.expected = *value;
    return e;
}

std::variant<std::vector<Case>, CasesError> parse_cases(std::string_view text,
                                                        const sim::Simulator& program) {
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
        for (const std::string_view w : words(line.substr(0, arrow))) {
            auto s = parse_setting(w, program);
            if (auto* error = std::get_if<std::string>(&s)) return CasesError{line_number, *error};
            c.sets.push_back(std::get<Setting>(std::move(s)));
        }
        for (const std::string_view w : words(line.substr(arrow + 2))) {
            auto e = parse_expectation(w, program);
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

CaseResult Grader::run(const Case& c) const {
    last_ = program_;  // the freshly loaded program
    sim::Simulator& m = last_;
    for (const Setting& s : c.sets)
        m.state.memory[static_cast<std::size_t>(s.address)] = s.value;
    if (!c.sets.empty()) m.atualiza_mem();  // as the memory edit: the decoding follows the new bytes

    CaseResult r;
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
    const int obtained = obtained_value(machine, e);
    return {e, obtained, obtained == e.expected};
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

#include "grading/cases.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <span>

#include "asm/expression.h"
#include "asm/failure.h"
#include "common/text_encoding.h"
#include "grading/text.h"

namespace vexm::grading {
namespace {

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

// The value of "X=#6": the assembler's mark of an immediate, written out of habit.
std::string value_with_hash(std::string_view text, std::string_view where, std::string_view value) {
    return join({"'", text, "': um valor se escreve sem '#' (", where, "=", trim(value.substr(1)), ")"});
}

std::string bad_value(std::string_view text) {
    return join({"valor inválido em '", text, "' (um byte: 12, 0FFH, 101B, -1)"});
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
            return join({"'", where, "' não se preenche: só variáveis e endereços"});
        s.variable = upper(where);
    } else if (const auto a = parse_byte(where)) {
        s.address = *a;
    } else {
        return join({"'", where, "' não é nome de variável nem endereço"});
    }
    if (value_text.starts_with('#')) return value_with_hash(text, where, value_text);
    const auto value = parse_byte(value_text);
    if (!value) return bad_value(text);
    s.value = *value;
    return s;
}

std::variant<Expectation, std::string> parse_expectation(std::string_view text) {
    auto pair = split_pair(text);
    if (auto* error = std::get_if<std::string>(&pair)) return *error;
    const auto [what, value_text] = std::get<0>(pair);
    Expectation e;
    e.text = std::string(text);
    e.what = std::string(what);
    // Registers and flags carry a prefix, so that no variable of a program can be taken for one.
    if (starts_with_nocase(what, "REG:")) {
        const auto k = target_named(what.substr(4), kRegisterNames);
        if (!k) return join({"'", what, "': registradores são reg:AC PC RS MAR MDR IR"});
        e.kind = *k;
    } else if (starts_with_nocase(what, "FLAG:")) {
        const auto k = target_named(what.substr(5), kFlagNames);
        if (!k) return join({"'", what, "': flags são flag:C N Z V"});
        e.kind = *k;
    } else if (upper(what) == "HALTED") {
        e.kind = TargetKind::Halted;
    } else if (is_name(what)) {
        e.variable = upper(what);
    } else if (const auto a = parse_byte(what)) {
        e.address = *a;
    } else {
        return join({"'", what, "' não é variável, reg:REGISTRADOR, flag:FLAG, HALTED nem endereço"});
    }
    if (value_text.starts_with('#')) return value_with_hash(text, what, value_text);
    const auto value = parse_byte(value_text);
    if (!value) return bad_value(text);
    if (is_flag(e.kind) && *value > 1) return join({"um flag vale 0 ou 1: '", text, "'"});
    // A case passes only when the program halts: expecting that it does not would fail everyone.
    if (e.kind == TargetKind::Halted && *value == 0)
        return join({"'", text, "' nunca passa: um caso só passa quando o programa chega ao HLT"});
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
                return join({"peso inválido em '", w, "' (um número, 0 ou mais)"});
            c.weight = weight;
        } else {
            return join({"opção desconhecida '", w, "' (depois de '|': peso=N, oculto)"});
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> contradiction(const Case& c) {
    // Each pair is compared: a case holds a handful of each, and the first clash is named as written.
    for (std::size_t i = 0; i < c.sets.size(); ++i) {
        for (std::size_t j = i + 1; j < c.sets.size(); ++j) {
            const Setting& a = c.sets[i];
            const Setting& b = c.sets[j];
            // A name and an address may still meet in one cell once a program places the name; only
            // what the text itself says twice is refused.
            const bool same =
                a.variable.empty() ? b.variable.empty() && a.address == b.address : a.variable == b.variable;
            if (same) return join({"'", a.text, "' e '", b.text, "': o mesmo lugar preenchido duas vezes"});
        }
    }
    for (std::size_t i = 0; i < c.expectations.size(); ++i) {
        for (std::size_t j = i + 1; j < c.expectations.size(); ++j) {
            const Expectation& a = c.expectations[i];
            const Expectation& b = c.expectations[j];
            bool same = a.kind == b.kind;
            if (same && a.kind == TargetKind::Memory) {
                same = a.variable.empty() ? b.variable.empty() && a.address == b.address
                                          : a.variable == b.variable;
            }
            if (same) {
                return join({"'", a.text, "' e '", b.text, "': o mesmo resultado esperado duas vezes"});
            }
        }
    }
    return std::nullopt;
}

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
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            // "X=#6" is the assembler's immediate written out of habit: cut there as a comment, the line
            // would only be missing its arrow.
            if (hash > 0 && line[hash - 1] == '=') {
                const std::size_t from = line.find_last_of(" \t", hash);
                const std::size_t word_start = from == std::string_view::npos ? 0 : from + 1;
                const std::size_t word_end = std::min(line.find_first_of(" \t\r", hash), line.size());
                const std::string_view word = line.substr(word_start, word_end - word_start);
                const std::size_t eq = hash - 1 - word_start;
                return CasesError{line_number,
                                  value_with_hash(word, word.substr(0, eq), word.substr(eq + 1))};
            }
            line = line.substr(0, hash);
        }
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
        if (auto error = contradiction(c)) return CasesError{line_number, *error};
        cases.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return cases;
}

std::string cases_text(std::string_view bytes) {
    // As a Windows editor saves a text: "UTF-8 with BOM", or "Unicode" (UTF-16, little end first) and its
    // big-endian sibling. The mark is no character of the first case.
    if (bytes.starts_with("\xFF\xFE")) return common::utf16_to_utf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return common::utf16_to_utf8(bytes.substr(2), true);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // UTF-8, or else Windows-1252 (also after a mark that promised UTF-8), turned into UTF-8 here: what is
    // quoted from the file then stands beside vexmrun's own words without garbling them.
    return to_utf8(bytes);
}

std::variant<std::vector<Case>, CasesError> read_cases(std::string_view bytes) {
    auto parsed = parse_cases(cases_text(bytes));
    if (auto* cases = std::get_if<std::vector<Case>>(&parsed); cases && cases->empty())
        return CasesError{0, "nenhum caso"};
    return parsed;
}

}  // namespace vexm::grading

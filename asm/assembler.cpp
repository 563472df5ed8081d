#include "asm/assembler.h"

#include <algorithm>
#include <unordered_map>

#include "asm/expression.h"
#include "asm/failure.h"
#include "asm/messages.h"
#include "asm/source.h"
#include "asm/token_index.h"
#include "isa/isa.h"

namespace vexm::assembler {

namespace {

using isa::Group;

char at(const std::string& s, std::size_t k) {
    return k < s.size() ? s[k] : '\0';
}
bool ref_before(char c) {
    return c == ' ' || c == ',' || c == '#' || c == '+' || c == '-' || c == '*' || c == '/';
}
bool ref_after(char c) {
    return c == ' ' || c == ',' || c == '\n' || c == '+' || c == '-' || c == '*' || c == '/';
}
bool rest_start(char c) {
    return c == ',' || c == '+' || c == '-' || c == '*' || c == '/';
}

// Character by character: the words are a few letters long and the lines are scanned at every position.
bool starts_with_at(const std::string& s, std::size_t p, std::string_view word) {
    if (p + word.size() > s.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (s[p + k] != word[k]) return false;
    return true;
}

// Letters that can start a mnemonic or ORG, from the instruction table: every other position of a line is
// passed over at once.
constexpr std::array<bool, 256> kMayStartWord = [] {
    std::array<bool, 256> table{};
    for (const auto& m : isa::kMnemonics)
        table[static_cast<unsigned char>(m.name[0])] = true;
    table['O'] = true;  // ORG
    return table;
}();

bool may_start_mnemonic(char c) {
    return kMayStartWord[static_cast<unsigned char>(c)];
}

// What starts at position p: a mnemonic of the table or ORG (which the table's order tries after the
// three-letter operand mnemonics). No two of these words can match at the same position, so the first
// match is the only one. The first pass also accepts a three-letter operand mnemonic at the line end.
struct Word {
    const isa::Mnemonic* mnemonic = nullptr;
    bool org = false;
    explicit operator bool() const { return mnemonic != nullptr || org; }
};

Word word_at(const std::string& s, std::size_t p, bool first_pass) {
    if (!may_start_mnemonic(s[p])) return {};
    for (const auto& m : isa::kMnemonics) {
        if (m.name[0] != s[p] || !starts_with_at(s, p, m.name)) continue;
        const char next = at(s, p + m.name.size());
        bool follows = next == ' ';
        switch (m.group) {
            case Group::Implied:
                follows = follows || next == '\n';
                break;
            case Group::Operand3:
                follows = follows || (first_pass && next == '\n');
                break;
            case Group::Operand2:
            case Group::Data:
                break;
        }
        if (follows) return {&m, false};
    }
    if (starts_with_at(s, p, "ORG")) return {nullptr, true};
    return {};
}

// Reference text of a label value: "#", two hex digits, "H", with a "0" when the first digit is a letter.
std::string reference_text(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (auto v = static_cast<unsigned>(value); v != 0 || digits.size() < 2; v >>= 4)
        digits.insert(digits.begin(), kDigits[v & 0x0F]);
    std::string text = "#";
    if (digits[0] >= 'A' && digits[0] <= 'F') text += '0';
    text += digits;
    text += 'H';
    return text;
}

// Where an operand or ORG expression starts: the first digit, or one of `also`, from `from` on. A name
// skipped on the way there is one that no label declared: "LDA X1" must not assemble as "LDA 1", nor
// "ORG Y+1" (Y defined further down) as "ORG 1".
std::size_t expression_start(const std::string& s, std::size_t from, std::string_view also, int line) {
    bool skipped_name = false;
    std::size_t q = from;
    for (; q < s.size(); ++q) {
        const char c = s[q];
        if (is_digit(c) || also.find(c) != std::string_view::npos) break;
        if ((c >= 'A' && c <= 'Z') || c == '_') skipped_name = true;
    }
    if (q >= s.size()) fail(line, msg::kMissingOperand);
    if (skipped_name) fail(line, msg::kUndeclared);
    return q;
}

class Passes {
  public:
    explicit Passes(Assembly& a) : a_(a), lines_(a.lines) {}

    void first_pass();
    void second_pass();

  private:
    int last_line() const { return static_cast<int>(lines_.size()); }
    bool section_mark(const std::string& s, std::size_t p, int location);
    void define_label(std::size_t i, std::size_t p, int location);
    void replace_references(const std::string& name, int value);
    void index_tokens();
    void place(int location, int byte, int line, const std::string* text);
    int operand_instruction(const std::string& s, std::size_t from, std::uint8_t base, int mode, int location,
                            int line);
    int data_values(const std::string& s, std::size_t from, int location, int line);

    Assembly& a_;
    std::vector<std::string>& lines_;
    TokenIndex tokens_;
    std::unordered_map<std::string, int> symbol_index_;
};

void Passes::index_tokens() {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        tokens_.add_tokens_of(lines_[i], static_cast<int>(i));
    symbol_index_.reserve(lines_.size());
}

void Passes::replace_references(const std::string& name, int value) {
    const std::vector<int> candidates = tokens_.lines_of(name);
    if (candidates.empty()) return;
    const std::string replacement = reference_text(value);
    const std::string new_token = replacement.substr(1);
    for (int li : candidates) {
        std::string& s = lines_[static_cast<std::size_t>(li)];
        for (;;) {
            std::size_t pos = 1;
            for (; pos < s.size(); ++pos) {
                if (s[pos] == name[0] && s.compare(pos, name.size(), name) == 0 && ref_before(s[pos - 1]) &&
                    ref_after(at(s, pos + name.size())))
                    break;
            }
            if (pos >= s.size()) break;
            std::size_t rest = pos;
            while (rest < s.size() && !rest_start(s[rest]))
                ++rest;
            const bool kept_operator = rest < s.size();
            std::string rewritten = s.substr(0, pos);
            if (rewritten.back() == '#') rewritten.back() = ' ';
            rewritten += replacement;
            if (kept_operator) rewritten.append(s, rest, std::string::npos);
            rewritten += '\n';
            if (rewritten.size() > static_cast<std::size_t>(kMaxText)) fail(li + 1, msg::kLineTooLong);
            s = std::move(rewritten);
            a_.console += "\nLINHA ";
            a_.console += s;
            tokens_.add(new_token, li);
            if (!kept_operator) break;
        }
    }
}

void Passes::define_label(std::size_t i, std::size_t p, int location) {
    std::string& s = lines_[i];
    const int line = static_cast<int>(i) + 1;
    std::size_t k = 0;
    while (k < p && is_name_char(s[k]))
        ++k;
    // The name runs from the start of the line to the ":"; a second label finds the line starting with
    // the blanks that the first one left.
    if (k == 0 || k != p) fail(line, msg::kInvalidInstruction);
    std::string name = s.substr(0, p);
    std::fill(s.begin(), s.begin() + static_cast<long>(p) + 1, ' ');
    if (symbol_index_.count(name) != 0) fail(line, msg::kLabelDeclared);
    if (static_cast<int>(a_.symbols.size()) >= kMaxLabels) fail(line, msg::kTooManyLabels);
    symbol_index_.emplace(name, static_cast<int>(a_.symbols.size()));
    a_.symbols.push_back({name, location});
    replace_references(name, location);
}

// Records a section mark at position p; false when no section directive starts there.
bool Passes::section_mark(const std::string& s, std::size_t p, int location) {
    if (s[p] != '.') return false;
    if (starts_with_at(s, p, ".CODE"))
        a_.marks.code_start = location;
    else if (starts_with_at(s, p, ".ENDCODE"))
        a_.marks.code_end = location;
    else if (starts_with_at(s, p, ".DATA"))
        a_.marks.data_start = location;
    else if (starts_with_at(s, p, ".ENDDATA"))
        a_.marks.data_end = location;
    else
        return false;
    return true;
}

void Passes::first_pass() {
    index_tokens();
    int location = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        bool finished = false;
        for (std::size_t p = 0; p < lines_[i].size() && !finished; ++p) {
            // Defining a label rewrites lines, this one included.
            std::string& s = lines_[i];
            if (s[p] == ':') {
                define_label(i, p, location);
                continue;
            }
            if (section_mark(s, p, location)) {
                s.assign(1, '\n');
                break;
            }
            const Word w = word_at(s, p, true);
            if (!w) continue;
            finished = true;
            if (w.org) {
                const std::size_t q = expression_start(s, p + 3, "", line);
                location = evaluate_operand(std::string_view(s).substr(q), false, location, line);
                continue;
            }
            switch (w.mnemonic->group) {
                case Group::Implied:
                    location += 1;
                    break;
                case Group::Operand3:
                case Group::Operand2:
                    location += 2;
                    break;
                case Group::Data:
                    location +=
                        1 + static_cast<int>(std::count(s.begin() + static_cast<long>(p), s.end(), ','));
                    break;
            }
        }
        const std::string& s = lines_[i];
        // A section line is empty now, so it passes the check below.
        if (!finished && line != last_line() && s.size() > 2 && s[0] != ' ')
            fail(line, msg::kInvalidInstruction);
    }
}

void Passes::place(int location, int byte, int line, const std::string* text) {
    // The location counter may run past the end only to be reported; nothing is ever stored there.
    if (location > 255) fail(line, msg::kPastEndOfMemory);
    const auto k = static_cast<std::size_t>(location);
    a_.memory[k] = static_cast<std::uint8_t>(byte);
    a_.line_map[k] = line;
    if (text) a_.listing_text[k] = *text;
}

// Places the opcode and the operand byte; returns the next location.
int Passes::operand_instruction(const std::string& s, std::size_t from, std::uint8_t base, int mode,
                                int location, int line) {
    place(location++, base + mode, line, &s);
    std::size_t q = expression_start(s, from, "#-(", line);
    if (s[q] == '#') ++q;
    place(location, evaluate_operand(std::string_view(s).substr(q), mode == 12, location, line), line,
          nullptr);
    return location + 1;
}

// DB: one value per ","-separated item, each starting at its "#". Taking only the first "#" of an item
// keeps the byte count equal to what the first pass reserved, also when a label inside an item's
// expression brought a "#" of its own.
int Passes::data_values(const std::string& s, std::size_t from, int location, int line) {
    std::size_t q = from;
    for (;;) {
        while (q < s.size() && s[q] != '#' && s[q] != ',' && s[q] != '\n')
            ++q;
        if (q >= s.size() || s[q] != '#') fail(line, msg::kMissingOperand);
        const int value = evaluate_operand(std::string_view(s).substr(q + 1), false, location, line);
        place(location, value, line, &s);
        ++location;
        while (q < s.size() && s[q] != ',' && s[q] != '\n')
            ++q;
        if (q >= s.size() || s[q] != ',') return location;
        ++q;
    }
}

void Passes::second_pass() {
    int location = 0;
    int orgs = 0;
    int& high = a_.high_mark;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::string& s = lines_[i];
        const int mode = a_.modes[i];
        std::size_t p = 0;
        for (; p < s.size(); ++p) {
            const Word w = word_at(s, p, false);
            if (!w) continue;
            if (w.org) {
                const std::size_t q = expression_start(s, p + 3, "-(", line);
                if (orgs >= kMaxOrgs) fail(line, msg::kTooManyOrgs);
                auto& jump = a_.org_jumps[static_cast<std::size_t>(orgs)];
                if (location > high) {
                    jump.departure = location;
                    high = location;
                }
                location = evaluate_operand(std::string_view(s).substr(q), false, location, line);
                jump.origin = location;
                ++orgs;
                break;
            }
            const isa::Mnemonic& m = *w.mnemonic;
            switch (m.group) {
                case Group::Implied:
                    place(location++, m.base, line, &s);
                    break;
                case Group::Operand3:
                case Group::Operand2:
                    location = operand_instruction(s, p + m.name.size(), m.base, mode, location, line);
                    break;
                case Group::Data:
                    location = data_values(s, p + 2, location, line);
                    break;
            }
            break;
        }
        if (p >= s.size() && line != last_line() && s.size() > 2) fail(line, msg::kInvalidInstruction);
    }
    high = std::max(high, location);
}

}  // namespace

Assembly assemble(std::string_view source) {
    Assembly a;
    a.listing_text.fill("\n");
    try {
        a.lines = read_records(source, kMaxLines + 1);
        if (a.lines.size() > static_cast<std::size_t>(kMaxLines)) fail(kMaxLines + 1, msg::kTooManyLines);
        cut_comments(a.lines);
        normalise(a.lines);
        a.modes.reserve(a.lines.size());
        for (const auto& s : a.lines)
            a.modes.push_back(scan_mode(s));
        Passes passes(a);
        passes.first_pass();
        normalise(a.lines);
        passes.second_pass();
        if (a.high_mark > 255) {
            a.too_big = true;
            fail(static_cast<int>(a.lines.size()), msg::kDoesNotFit);
        }
    } catch (const Failure& f) {
        a.error = AsmError{f.line, std::string(f.message)};
    }
    return a;
}

}  // namespace vexm::assembler

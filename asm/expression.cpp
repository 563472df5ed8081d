#include "asm/expression.h"

#include <cstdint>
#include <string>
#include <vector>

#include "asm/failure.h"
#include "asm/limits.h"
#include "asm/messages.h"
#include "asm/source.h"
#include "isa/isa.h"

namespace vexm::assembler {

namespace {

bool is_hex_letter(char c) {
    return c >= 'A' && c <= 'F';
}
bool is_letter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_operator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

// The text is rewritten as it is read, so every intermediate value is again decimal text; arithmetic
// wraps like the signed 32-bit integers it is done in.
std::int32_t wrap32(long long v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

class Reader {
  public:
    explicit Reader(int line) : line_(line) {}

    long long evaluate(std::string text) {
        text = convert_numbers(text);
        bool has_operator = false;
        for (std::size_t k = 1; k < text.size(); ++k)
            has_operator = has_operator || is_operator(text[k]);
        if (has_operator || text.find('(') != std::string::npos) return evaluate_grouped(std::move(text));
        return leading_integer(text);
    }

  private:
    [[noreturn]] void error(std::string_view message) const { fail(line_, message); }

    // Every number becomes decimal text; any name left in an expression is one that no label declared.
    std::string convert_numbers(const std::string& t) const {
        std::string out;
        std::size_t i = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (!is_digit(c) && !is_letter(c) && c != '_') {
                out.push_back(c);
                ++i;
                continue;
            }
            if (!is_digit(c) && !is_hex_letter(c)) error(msg::kUndeclared);
            std::size_t j = i;
            while (j < t.size() && (is_digit(t[j]) || is_hex_letter(t[j])))
                ++j;
            const std::string_view run(t.data() + i, j - i);
            if (is_hex_letter(run[0])) error(msg::kUndeclared);
            if (j < t.size() && t[j] == 'H') {
                std::size_t digits = run.size();
                if (digits >= 2 && run[0] == '0' && is_hex_letter(run[1])) --digits;
                if (digits > 4) error(msg::kBadHex);
                out += std::to_string(std::stol(std::string(run), nullptr, 16));
                i = j + 1;
            } else if (j == t.size() && run.size() >= 2 && run.back() == 'B' &&
                       (run[run.size() - 2] == '0' || run[run.size() - 2] == '1')) {
                const std::string_view bits = run.substr(0, run.size() - 1);
                if (bits.size() > 16 || bits.find_first_not_of("01") != std::string_view::npos)
                    error(msg::kBadBinary);
                out += std::to_string(std::stol(std::string(bits), nullptr, 2));
                i = j;
            } else {
                for (char d : run)
                    if (!is_digit(d)) error(msg::kBadOperand);
                if (run.size() > 5 || std::stol(std::string(run)) > 65535) error(msg::kBadDecimal);
                out += std::to_string(std::stol(std::string(run)));
                i = j;
            }
        }
        return out;
    }

    // Without operators the value is the integer the text starts with; anything after it is ignored.
    long long leading_integer(const std::string& t) const {
        std::size_t k = 0;
        bool negative = false;
        if (k < t.size() && t[k] == '-') {
            negative = true;
            ++k;
        }
        // A sign with no number after it is a missing operand, not zero.
        if (negative && (k >= t.size() || !is_digit(t[k]))) error(msg::kNoOperand);
        if (k >= t.size() || !is_digit(t[k])) return 0;
        long long v = 0;
        for (; k < t.size() && is_digit(t[k]); ++k)
            v = wrap32(v * 10 + (t[k] - '0'));
        return wrap32(negative ? -v : v);
    }

    // Innermost parentheses first: each group is replaced by its value in decimal, then the text is read
    // again from the start.
    long long evaluate_grouped(std::string t) {
        for (;;) {
            std::vector<std::size_t> open;
            bool replaced = false;
            for (std::size_t k = 0; k < t.size() && !replaced; ++k) {
                if (t[k] == '(') {
                    if (k > 0 && !is_operator(t[k - 1]) && t[k - 1] != '(') error(msg::kNoOperand);
                    open.push_back(k);
                } else if (t[k] == ')') {
                    if (open.empty()) error(msg::kParentheses);
                    const std::size_t from = open.back();
                    const long long v = evaluate_flat(t.substr(from + 1, k - from - 1));
                    t = t.substr(0, from) + std::to_string(v) + t.substr(k + 1);
                    replaced = true;
                }
            }
            if (!replaced) {
                if (!open.empty()) error(msg::kParentheses);
                return evaluate_flat(t);
            }
        }
    }

    // Signed numbers and operators; * and / first, then + and -, each level from the left.
    long long evaluate_flat(const std::string& t) const {
        std::vector<long long> numbers;
        std::vector<char> operators;
        std::size_t k = 0;
        for (;;) {
            bool negative = false;
            if (k < t.size() && t[k] == '-') {
                negative = true;
                ++k;
            }
            if (k >= t.size() || !is_digit(t[k])) error(msg::kNoOperand);
            long long v = 0;
            for (; k < t.size() && is_digit(t[k]); ++k)
                v = wrap32(v * 10 + (t[k] - '0'));
            numbers.push_back(wrap32(negative ? -v : v));
            if (k == t.size()) break;
            if (!is_operator(t[k])) error(msg::kNoOperand);
            operators.push_back(t[k++]);
        }
        auto apply_level = [&](char a, char b) {
            for (std::size_t i = 0; i < operators.size();) {
                const char op = operators[i];
                if (op != a && op != b) {
                    ++i;
                    continue;
                }
                const long long x = numbers[i], y = numbers[i + 1];
                long long r = 0;
                switch (op) {
                    case '*':
                        r = x * y;
                        break;
                    case '/':
                        if (y == 0) error(msg::kDivisionByZero);
                        r = x / y;
                        break;
                    case '+':
                        r = x + y;
                        break;
                    default:
                        r = x - y;
                        break;
                }
                numbers[i] = wrap32(r);
                numbers.erase(numbers.begin() + static_cast<long>(i) + 1);
                operators.erase(operators.begin() + static_cast<long>(i));
            }
        };
        apply_level('*', '/');
        apply_level('+', '-');
        return numbers[0];
    }

    int line_;
};

}  // namespace

int evaluate_operand(std::string_view text, bool relative, int location, int line) {
    // The work buffer holds what is left of the line; blanks go, and the text ends at "," or the line end.
    // A "#" right after an operator is the marker that a replaced label reference brought with it.
    std::string t;
    for (std::size_t k = 0; k < text.size() && k < static_cast<std::size_t>(kMaxText); ++k) {
        const char c = text[k];
        if (c == ',' || c == '\n') break;
        if (c == ' ') continue;
        if (c == '#' && !t.empty() && is_operator(t.back())) continue;
        t.push_back(c);
    }
    // An empty operand ("LDA #") is a missing operand, not a silent zero.
    if (t.empty()) fail(line, msg::kMissingOperand);

    long long v = Reader(line).evaluate(std::move(t));
    if (relative) {
        v = isa::relative_operand(v, location);
        if (v < 0) {
            v += 256;
            if (v < 128) fail(line, msg::kOverflow);
        }
        if (v >= 256) fail(line, msg::kAbove256);
        return static_cast<int>(v);
    }
    if (v < -128) fail(line, msg::kOverflow);
    if (v >= 256) fail(line, msg::kAbove256);
    return static_cast<int>(v < 0 ? v + 256 : v);
}

}  // namespace vexm::assembler

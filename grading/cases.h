// The teacher's cases: presets and expected results, one case per line of a cases file, or one from the
// command line's --set and --expect.
//
// How to use:
//     auto parsed = grading::parse_cases(text);  // the teacher's file, whatever the program
//     if (auto* e = std::get_if<grading::CasesError>(&parsed)) report(e->line, e->message);
// A cases file is checked on its own, so that its faults (the teacher's) are told apart from the
// submission's: a bare name always means a variable of the program, and a program that does not declare
// it fails that case; registers and flags are written reg:AC and flag:C. Names meet a program only when a
// case runs (grader.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexm::grading {

// The assembler's number forms (12, 0FFH, 101B, -1, and its expressions) as a byte.
std::optional<std::uint8_t> parse_byte(std::string_view text);

struct Setting {
    std::string text;      // "X=6" as written
    std::string where;     // as written
    std::string variable;  // the variable it names (upper case); empty when `where` is an address
    int address = 0;       // the address, once the variable has met a program
    std::uint8_t value = 0;
};

// What an expectation looks at.
enum class TargetKind { Memory, AC, PC, RS, MAR, MDR, IR, C, N, Z, V, Halted };

struct Expectation {
    std::string text;  // "P=42" as written
    std::string what;  // as written
    TargetKind kind = TargetKind::Memory;
    std::string variable;  // for a variable (upper case); empty for an address, a register or a flag
    int address = 0;       // for Memory, once a variable has met a program
    int expected = 0;
};

// "WHERE=VALUE": WHERE is a name (a variable of the program, any case) or an address (a number).
std::variant<Setting, std::string> parse_setting(std::string_view text);
// "WHAT=VALUE": WHAT is a name (always a variable of the program, also AC or C), reg:AC PC RS MAR MDR IR,
// flag:C N Z V, HALTED, or an address. HALTED=0 is refused: a case passes only when the program halts.
std::variant<Expectation, std::string> parse_expectation(std::string_view text);

struct Case {
    int line = 0;      // in the cases file; 0 for the command line's own case
    std::string text;  // "X=6 Y=7 -> P=42" as written (without its options)
    std::vector<Setting> sets;
    std::vector<Expectation> expectations;
    double weight = 1;    // "peso=2" after the bar
    bool hidden = false;  // "oculto": the student sees it only after the due date
};

struct CasesError {
    int line = 0;
    std::string message;
};

// What contradicts itself in a case: the same place set twice, the same thing expected twice (whatever
// the values). Nothing when the case is sound.
std::optional<std::string> contradiction(const Case& c);

// One case per line: "X=6 Y=7 -> P=42 | peso=2 oculto" (sets before the arrow, expectations after, the
// case's options after a bar); "#" starts a comment; blank lines are skipped. Nothing when a line is
// malformed or contradicts itself (the error names it).
std::variant<std::vector<Case>, CasesError> parse_cases(std::string_view text);

// A cases file's bytes as UTF-8 text: a UTF-8 byte-order mark dropped, UTF-16 with its mark (either
// order) converted; anything else read as UTF-8 when it is, else as Windows-1252.
std::string cases_text(std::string_view bytes);

// A whole cases file: its text read as `cases_text` does, then parsed; a file without a case is an error
// too (line 0), since it would pass every submission.
std::variant<std::vector<Case>, CasesError> read_cases(std::string_view bytes);

}  // namespace vexm::grading

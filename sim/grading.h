// Grading programs without a window: a program (a source assembled in memory, or an object file), inputs
// preset in memory, and expected results checked at the end, case by case.
//
// How to use:
//     auto program = grading::load_program("soma.asm");        // or a .vxm with its .sym beside it
//     auto set = grading::parse_setting("X=6", program->sim);  // names resolved against the program
//     auto expect = grading::parse_expectation("P=42", program->sim);
//     grading::Grader grader(program->sim, max_steps);
//     grading::CaseResult r = grader.run(the_case);
// Every case starts from the freshly loaded program; sets are written after the load and before the first
// step, as the Simulator's memory edit does (the memory view, and with it the decoding, is rebuilt).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/simulator.h"

namespace vexm::grading {

struct LoadedProgram {
    sim::Simulator sim;
};

struct LoadFailure {
    bool assembly_error = false;  // else: the program cannot be read
    std::string console;          // for an assembly error, the assembler's console text
};

// A path ending in ".asm" (any case) is assembled in memory (nothing is written); anything else is an
// object file with its symbol file beside it.
std::variant<LoadedProgram, LoadFailure> load_program(const std::string& path);
// A source already in hand.
std::variant<LoadedProgram, LoadFailure> assemble_program(std::string_view source, const std::string& name);

// The assembler's number forms (12, 0FFH, 101B, -1, and its expressions) as a byte.
std::optional<std::uint8_t> parse_byte(std::string_view text);

struct Setting {
    std::string where;  // as written
    int address = 0;
    std::uint8_t value = 0;
};

// What an expectation looks at.
enum class TargetKind { Memory, AC, PC, RS, MAR, MDR, IR, C, N, Z, V, Halted };

struct Expectation {
    std::string what;  // as written
    TargetKind kind = TargetKind::Memory;
    int address = 0;  // for Memory
    int expected = 0;
};

// "WHERE=VALUE": WHERE is a variable of the program when one has that name (any case), else an address.
std::variant<Setting, std::string> parse_setting(std::string_view text, const sim::Simulator& program);
// "WHAT=VALUE": WHAT is a variable, then a register (AC, PC, RS, MAR, MDR, IR), a flag (C, N, Z, V) or
// HALTED, then an address; a variable of the program wins over a register or flag of the same name.
std::variant<Expectation, std::string> parse_expectation(std::string_view text,
                                                         const sim::Simulator& program);

struct Case {
    int line = 0;  // in the cases file; 0 for the command line's own case
    std::vector<Setting> sets;
    std::vector<Expectation> expectations;
};

struct CasesError {
    int line = 0;
    std::string message;
};

// One case per line: "X=6 Y=7 -> P=42" (sets before the arrow, expectations after); "#" starts a comment;
// blank lines are skipped. Nothing when a line is malformed (the error names it).
std::variant<std::vector<Case>, CasesError> parse_cases(std::string_view text, const sim::Simulator& program);

struct ExpectationResult {
    Expectation expectation;
    int obtained = 0;
    bool pass = false;
};

struct CaseResult {
    std::vector<ExpectationResult> results;
    long long steps = 0;
    bool halted = false;
    bool pass = false;  // halted, and every expectation holds
};

class Grader {
  public:
    Grader(const sim::Simulator& program, long long max_steps) : program_(program), max_steps_(max_steps) {}
    CaseResult run(const Case& c) const;

    // The machine as the last case left it (for dumps and variables after a single run).
    const sim::Simulator& last() const { return last_; }

  private:
    const sim::Simulator& program_;
    long long max_steps_;
    mutable sim::Simulator last_;
};

// What the machine holds where the expectation looks, and whether that is what it expects.
ExpectationResult check(const sim::Simulator& machine, const Expectation& e);

// "42 (2AH)": a value as the result lines show it.
std::string describe_value(int value);

}  // namespace vexm::grading

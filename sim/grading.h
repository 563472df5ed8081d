// Grading programs without a window: a program (a source assembled in memory, or an object file), inputs
// preset in memory, and expected results checked at the end, case by case.
//
// How to use:
//     auto program = grading::load_program("soma.asm");   // or a .vxm with its .sym beside it
//     auto cases = grading::parse_cases(text);            // the teacher's file, whatever the program
//     grading::Grader grader(program->sim, max_steps);
//     grading::CaseResult r = grader.run(the_case);       // names meet the program here
// Every case starts from the freshly loaded program; sets are written after the load and before the first
// step, as the Simulator's memory edit does (the memory view, and with it the decoding, is rebuilt).
//
// A cases file is checked on its own, so that its faults (the teacher's) are told apart from the
// submission's: a bare name always means a variable of the program, and a program that does not declare
// it fails that case; registers and flags are written reg:AC and flag:C.
#pragma once

#include <cstdint>
#include <filesystem>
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

// Why a submission could not be graded at all; each is the submission's fault, never the teacher's.
enum class LoadProblem {
    Unreadable,     // not a readable regular file
    NotAProgram,    // neither a source (.asm) nor an object file (.vxm)
    NotAnObject,    // a .vxm that no assembler wrote: empty, or longer than the memory
    AssemblyError,  // the source does not assemble
    Empty,          // the source assembles to nothing: blank, or comments only
};

struct LoadFailure {
    LoadProblem problem = LoadProblem::Unreadable;
    std::string message;  // one line, in the submission's own bytes (assembly: the assembler's message)
    int line = 0;         // the source line of an assembly error
    std::string console;  // for an assembly error, the assembler's console text
};

// A path ending in ".asm" (any case) is assembled in memory (nothing is written); one ending in ".vxm" is an
// object file with its symbol file beside it. `path` is taken as the file system spells it (wide on
// Windows), so no name is lost to a code page; `name` is what the program is called (object_file_name).
std::variant<LoadedProgram, LoadFailure> load_program(const std::filesystem::path& path,
                                                      const std::string& name);
inline std::variant<LoadedProgram, LoadFailure> load_program(const std::string& path) {
    return load_program(std::filesystem::path(path), path);
}
// A source already in hand.
std::variant<LoadedProgram, LoadFailure> assemble_program(std::string_view source, const std::string& name);

// At most `max_bytes` of a regular file (nothing for a missing file, a folder, a FIFO, a device), named as
// the file system spells it.
std::optional<std::string> read_bounded(const std::filesystem::path& path, std::size_t max_bytes);

// Whether the file name ends in `ext` (".asm"), in any case.
bool has_extension(const std::filesystem::path& path, std::string_view ext);

// The message of a failed load, as a result line shows it.
std::string load_failure_text(const LoadFailure& f);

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
    std::string what;  // as written
    TargetKind kind = TargetKind::Memory;
    std::string variable;  // for a variable (upper case); empty for an address, a register or a flag
    int address = 0;       // for Memory, once a variable has met a program
    int expected = 0;
};

// "WHERE=VALUE": WHERE is a name (a variable of the program, any case) or an address (a number).
std::variant<Setting, std::string> parse_setting(std::string_view text);
// "WHAT=VALUE": WHAT is a name (always a variable of the program, also AC or C), reg:AC PC RS MAR MDR IR,
// flag:C N Z V, HALTED, or an address.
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

// One case per line: "X=6 Y=7 -> P=42 | peso=2 oculto" (sets before the arrow, expectations after, the
// case's options after a bar); "#" starts a comment; blank lines are skipped. Nothing when a line is
// malformed (the error names it).
std::variant<std::vector<Case>, CasesError> parse_cases(std::string_view text);

struct ExpectationResult {
    Expectation expectation;
    int obtained = 0;
    bool pass = false;
    std::string error;  // the program does not declare the variable: nothing was obtained
};

struct CaseResult {
    std::vector<ExpectationResult> results;
    std::vector<std::string> errors;  // sets the program cannot take: the case did not run
    std::vector<int> set_addresses;   // where each set went in this program; -1 for an undeclared variable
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

// The case's variables looked up in the program: their addresses filled in, and a message for each set
// whose variable the program does not declare.
std::vector<std::string> bind(Case& c, const sim::Simulator& program);

// What the machine holds where the expectation looks, and whether that is what it expects. A variable the
// program does not declare fails.
ExpectationResult check(const sim::Simulator& machine, const Expectation& e);

// "42 (2AH)": a value as the result lines show it.
std::string describe_value(int value);

}  // namespace vexm::grading

// One case run and checked: every case starts from the freshly loaded program; sets are written after the
// load and before the first step, as the Simulator's memory edit does (the memory view, and with it the
// decoding, is rebuilt).
//
// How to use:
//     auto program = grading::load_program("soma.asm");            // program.h
//     grading::Grader grader(std::get<grading::LoadedProgram>(program).sim, max_steps);
//     grading::CaseResult r = grader.run(the_case);                 // names meet the program here
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "grading/cases.h"
#include "sim/simulator.h"

namespace vexm::grading {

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
    // Called after every step with the machine as that step left it.
    using StepHook = std::function<void(const sim::Simulator&)>;

    // `missing_symbol_file`: the object file's symbol file could not be read (program.h); a variable is
    // then reported as that file missing rather than as undeclared.
    Grader(const sim::Simulator& program, long long max_steps, std::string missing_symbol_file = {})
        : program_(program), max_steps_(max_steps), missing_symbol_file_(std::move(missing_symbol_file)) {}
    // With a hook the run goes one step at a time (for a trace); the steps are the same either way.
    CaseResult run(const Case& c, const StepHook& after_step = {}) const;

    // The machine as the last case left it (for dumps and variables after a single run).
    const sim::Simulator& last() const { return last_; }

  private:
    const sim::Simulator& program_;
    long long max_steps_;
    std::string missing_symbol_file_;
    mutable sim::Simulator last_;
};

// The case's variables looked up in the program: their addresses filled in, and a message for each set
// whose variable the program does not declare (or whose symbol file is missing).
std::vector<std::string> bind(Case& c, const sim::Simulator& program,
                              std::string_view missing_symbol_file = {});

// What the machine holds where the expectation looks, and whether that is what it expects. A variable the
// program does not declare fails.
ExpectationResult check(const sim::Simulator& machine, const Expectation& e,
                        std::string_view missing_symbol_file = {});

// "42 (2AH)": a value as the result lines show it.
std::string describe_value(int value);

}  // namespace vexm::grading

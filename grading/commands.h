// What vexmrun does with its command line: a program run to its end and shown, a trace, a submission graded
// against cases, or a whole class graded into a table.
//
// How to use: `int status = grading::run_vexmrun(args);` with the arguments after the program's name (UTF-8);
// results go to standard output, messages to standard error (in JSON mode both are JSON on standard output).
#pragma once

#include <string>
#include <vector>

namespace vexm::grading {

int run_vexmrun(const std::vector<std::string>& args);

// An internal failure, reported as vexmrun reports its errors (JSON when `json`); returns its exit status.
int report_internal_failure(bool json, const std::string& message);

}  // namespace vexm::grading

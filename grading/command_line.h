// vexmrun's command line, read into options and checked against itself before any file is looked at: the
// teacher's mistakes (exit status 2) are told before any program runs.
//
// How to use:
//     const grading::CommandLine cl = grading::parse_command_line(args);  // without the program's name
//     if (cl.help) print(grading::kUsage);
//     else if (cl.version) print(grading::kVersionLine);
//     else if (!cl.error.empty()) fail(cl.error);   // cl.options hold what was read, --json among them
//     else run(cl.options);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/simulator.h"

namespace vexm::grading {

extern const std::string_view kUsage;
extern const std::string_view kVersionLine;  // "vexmrun 1.0.0\n"

struct Options {
    long long max_steps = sim::Simulator::kRunMaxLimit;
    bool update_all = false, trace = false, dump = false, vars = false, json = false;
    std::vector<std::string> sets, expects;
    std::string cases_file;
    bool have_cases = false;
    std::string last_write;  // a variable or an address; empty when not asked
    std::string program;
    bool have_program = false;
    std::string class_folder, csv_file, gradescope_file;
    bool have_class = false, have_csv = false, have_gradescope = false;
    unsigned jobs = 0;  // 0: one per core

    // Graded by expectations, from a cases file or the command line, rather than only run.
    bool graded_by_line() const { return have_cases || !expects.empty(); }
};

struct CommandLine {
    Options options;
    bool help = false;     // --help or -h: the usage text, and nothing else
    bool version = false;  // --version: "vexmrun 1.0.0", and nothing else
    std::string error;     // the first problem, empty when there is none
};

CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace vexm::grading

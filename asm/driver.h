// The command-line driver of vexmasm: reads the arguments, runs the assembly and writes every file, in
// the fixed order the tools that call it rely on.
//
// How to use: `int status = run_vexmasm(args, console);` with the arguments after the program name; the
// text for standard output is appended to `console`.
#pragma once

#include <string>
#include <vector>

#include "asm/assembler.h"

namespace vexm::assembler {

// What the console shows for an assembly error: the failing line as the assembler read it, then
// " Erro na linha:N   - message".
std::string error_console_text(const Assembly& a, const AsmError& e);

struct RunSettings {
    std::string source_path;
    std::string object_path;
    std::string listing_path;  // byte or instruction listing, or empty
    bool byte_listing = false;
    bool instruction_listing = false;
    std::vector<std::string> hex_paths;  // in the order they are written
    bool debug = false;
    std::string debug_path;
};

// Options are recognised only at fixed positions (see the usage text); needs at least two arguments.
RunSettings parse_arguments(const std::vector<std::string>& args);

// Every file a run with these settings may write: the object, listing, HEX, symbol and outcome files.
std::vector<std::string> output_paths(const RunSettings& rs);

int run_vexmasm(const std::vector<std::string>& args, std::string& console);

}  // namespace vexm::assembler

// A program made ready to grade: a source assembled in memory, or an object file with its symbol file beside
// it, loaded into a machine exactly as the Simulator loads the files the assembler writes.
//
// How to use:
//     auto loaded = grading::load_program("soma.asm");   // or a .vxm with its .sym beside it
//     if (auto* p = std::get_if<grading::LoadedProgram>(&loaded)) run(p->sim);
//     else report(std::get<grading::LoadFailure>(loaded));
// `symbols_for_machine` is the one hand-over from the assembler to the machine: whatever loads an assembly
// without files (the grader, the benchmarks) goes through it, so that it cannot drift from what the
// Simulator reads back from the symbol file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "asm/assembler.h"
#include "sim/program_files.h"
#include "sim/simulator.h"

namespace vexm::grading {

struct LoadedProgram {
    sim::Simulator sim;
    // An object file whose symbol file could not be read ("soma.sym"): it runs as the Simulator runs it,
    // without variables, and a case that names a variable says that file is missing.
    std::string missing_symbol_file;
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

// What the machine loads beside the memory image of an assembly: the section bounds, the line map and the
// variables, exactly as `sim::parse_symbol_text` reads them from the symbol file the assembler writes.
sim::SymbolData symbols_for_machine(const assembler::Assembly& a);

}  // namespace vexm::grading

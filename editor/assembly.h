// Running the assembler from the Editor, without a window: its argument list, the outcome file it writes
// back, and the way from the assembler's record numbers to the lines the user wrote.
//
// How to use: `assembler_arguments(source, listing, hex, outcome)` is the list to start vexmasm with
// (never a shell string: paths with blanks, quotes, commas and any letters pass intact);
// `read_outcome(bytes of debug.inf)` says how it went; `record_source_lines(source bytes)` maps a record
// number of the assembler (error lines, the symbol file's line map) to a 1-based source line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexm::editor {

inline constexpr std::string_view kOutcomeFileName = "debug.inf";
inline constexpr std::string_view kSuccessText = "Sucesso.";
inline constexpr std::string_view kCommunicationMessage =
    "Ocorreu um problema de comunicação com vexmsim.exe.";
inline constexpr std::string_view kOutcomeNotDeletedMessage = "Não foi possível apagar o arquivo debug.inf.";
inline constexpr std::size_t kMaxOutcomeBytes = 4096;

enum class ListingKind {
    None,
    Vhdl,
    Normal
};  // "&VHDL" asks for the byte listing, "&Normal" for instructions

// The source path without its last three characters, then `extension` ("vxm", "txt", "hex").
std::string derived_path(std::string_view source, std::string_view extension);

// SOURCE OBJECT [-L|-L2 LISTING] [-H HEX] -D OUTCOME: "-D" always last but one.
std::vector<std::string> assembler_arguments(std::string_view source, ListingKind listing, bool hex,
                                             std::string_view outcome_path);

// The first file of an assembly with these arguments (the object, listing, HEX, outcome and symbol files)
// that would be written over the source itself, as for a source named prog.txt with a listing asked for;
// nothing when there is none.
std::optional<std::string> output_over_source(const std::vector<std::string>& args);
// What the Editor says then; %1 is the file's name.
inline constexpr std::string_view kOutputOverSourceMessage =
    "O arquivo %1 gerado pelo montador substituiria o programa. Salve o programa com a extensão .asm.";

struct Outcome {
    bool success = false;  // line 1 is -1
    int line = 0;          // otherwise the assembler's record number of the failing line
    std::string message;   // line 2, as UTF-8 (the file is Windows-1252)
};

// Nothing when line 1 holds no number (an outcome file that no assembler wrote).
std::optional<Outcome> read_outcome(std::string_view bytes);

inline constexpr std::size_t kPrintedLinesShown = 3;

// The 1-based source line of every record the assembler reads from these bytes (a line longer than 78
// characters gives two or more records).
std::vector<int> record_source_lines(std::string_view source_bytes);

// The source line of a 1-based record number; a number past the map is taken as a line number.
int source_line_of_record(const std::vector<int>& lines, int record);

}  // namespace vexm::editor

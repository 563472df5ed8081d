// The assembler core: source bytes in, memory image and tables out.
//
// How to use:
//     auto result = vexm::assembler::assemble(source_bytes);
//     if (result.error) { ... result.error->line, result.error->message ... }
//     else { write_object(result), symbol_file_text(result) ... (writers.h) }
// The console text that the command-line tool prints while resolving labels ("LINHA" lines) is collected in
// `result.console`, in the order it would have been printed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asm/limits.h"

namespace vexm::assembler {

struct Symbol {
    std::string name;  // upper case
    int value = 0;     // first pass's location counter where the label stands
};

struct SectionMarks {
    int code_start = 0, code_end = 0, data_start = 0, data_end = 0;
};

struct OrgJump {
    int departure = 0;
    int origin = 0;
};

struct AsmError {
    int line = 0;  // 1-based source line the message is reported against
    std::string
        message;  // one of the fixed messages (see messages.h), 8-bit text as the outcome file holds it
};

struct Assembly {
    std::vector<std::string> lines;  // prepared text of every line, each ending in its newline
    std::vector<int> modes;          // addressing-mode code of every line (0, 4, 8, 12)
    std::array<std::uint8_t, kMemorySize> memory{};
    std::array<int, kMemorySize> line_map{};              // source line that placed each byte, 0 for none
    std::array<std::string, kMemorySize> listing_text{};  // text listed at each address ("\n" for none)
    std::vector<Symbol> symbols;                          // in definition order
    SectionMarks marks;
    std::array<OrgJump, kMaxOrgs> org_jumps{};
    int high_mark = 0;    // first address after the program once assembly has finished
    std::string console;  // "LINHA" lines printed while labels were resolved
    std::optional<AsmError> error;
    // Both passes ran, but the program passes address 254: the error is the object file's size check,
    // which the command-line tool reports only after printing the lines and creating the object file.
    bool too_big = false;
};

// Assembles a whole source file given as its raw bytes (LF or CR LF line ends). Never throws for any
// input; the first error ends the assembly and is returned in `error`. On success `high_mark` is at most
// 255 (a larger one is the "Codigo nao cabe na memória." error, reported against the last line).
Assembly assemble(std::string_view source);

}  // namespace vexm::assembler

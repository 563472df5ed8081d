// The output files of a successful assembly, as exact bytes. Pure functions: the caller writes them.
#pragma once

#include <string>
#include <string_view>

#include "asm/assembler.h"

namespace vexm::assembler {

// Memory from address 0 up to and including the high mark: the program and one byte 00h.
std::string object_file_bytes(const Assembly& a);

// Section marks, the address-to-line map and the labels, one number or name per line.
std::string symbol_file_text(const Assembly& a);

// "%02X %02X  ; text" for every address of the listing walk.
std::string byte_listing_text(const Assembly& a);

// One line per instruction: "%02X %02X %02X ; text" or "%02X %02X    ; text".
std::string instruction_listing_text(const Assembly& a);

// Intel HEX of the whole memory: 16 data records and the end record.
std::string hex_file_text(const Assembly& a);

// The outcome file: "-1" on success, else the line number and the message.
std::string outcome_success_text();
std::string outcome_error_text(const AsmError& error);

// The symbol file beside a source: the file name's extension (from its last ".") becomes ".sym".
// Both "/" and "\" separate directories.
std::string symbol_path_for(std::string_view source_path);

}  // namespace vexm::assembler

// Readers of the two files a program is loaded from: the object file (the memory image) and the symbol
// file beside it (section bounds, the address-to-line map, the variables).
//
// How to use: `read_object_file(path)` gives the memory image or nothing when the file cannot be read;
// `read_symbol_file(symbol_path_of(path))` always gives a `SymbolData`, whatever the file holds. Both accept
// only regular files and read a bounded amount, so a FIFO, a device or a huge file cannot hang or flood
// them; `parse_symbol_text` is the same reader on bytes already in hand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/machine.h"

namespace vexm::sim {

// The most a symbol file can sensibly hold (261 number lines and 601 name/address pairs of short lines),
// with room to spare; anything past it is treated as if the file ended there.
inline constexpr std::size_t kMaxSymbolFileBytes = 1 << 20;

struct ObjectImage {
    Memory memory{};  // the file's bytes from address 00h on, zeros after them
    int size = 0;     // bytes taken from the file, at most 256
};

// The first 256 bytes of the file (a longer file's excess is ignored); nothing when the path is not a
// readable regular file.
std::optional<ObjectImage> read_object_file(const std::string& path);

struct SymbolData {
    SectionBounds bounds;
    LineMap line_map{};
    VariableList variables;
};

// What the file does not hold stays as in a fresh `SymbolData`: no sections, no source lines, no variables.
// A missing file reads as an empty one.
SymbolData read_symbol_file(const std::string& path);
SymbolData parse_symbol_text(std::string_view text);

// The object path without its last four characters, then ".sym" (both separators are left alone, so a
// dot in a directory name does not matter). Empty when the path is shorter than four characters.
std::string symbol_path_of(std::string_view object_path);

// A line read as a decimal number: leading blanks, an optional sign, digits; 0 when it starts otherwise.
// Values beyond the range of int are clamped.
int read_decimal(std::string_view line);

}  // namespace vexm::sim

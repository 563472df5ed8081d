// Where the caret is, and the assembler's line limit as the Editor shows it: the assembler reads a line of
// at most 78 bytes (and its line end) as one line and cuts a longer one into pieces that it reads as lines
// of their own, so that the rest of a long comment becomes an "instruction". The bytes are those of the
// file as it is saved: an accented letter is two bytes in UTF-8 and one in Windows-1252.
//
// How to use: the text box's lines as UTF-16 (what it holds); `saved_line_bytes(line, encoding)` against
// `kAssemblerLineBytes`; `units_read_whole(line, encoding)` is where the guide goes; the texts are the
// status bar's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "asm/limits.h"
#include "editor/source_text.h"

namespace vexm::editor {

// A bounded read of 79 characters and a zero: 78 of them and the line end make a whole line.
inline constexpr std::size_t kAssemblerLineBytes = static_cast<std::size_t>(assembler::kReadChunk) - 2;

// The bytes of `line` (without its line end) in a file saved in `encoding`. A line that Windows-1252
// cannot hold is counted in UTF-8, in which the whole file is then saved.
std::size_t saved_line_bytes(std::u16string_view line, SourceEncoding encoding);

// How many UTF-16 units at the start of `line` lie within its first kAssemblerLineBytes bytes as saved
// (whole characters only): the guide stands after them. The whole line when it is not longer.
std::size_t units_read_whole(std::u16string_view line, SourceEncoding encoding);

// The caret's column from 1 at UTF-16 position `position` of its line: characters, not units (a letter
// outside the basic plane is one), and a tab is one.
int caret_column(std::u16string_view line, std::size_t position);

// Whether the assembler read source line `line` (from 1) as two records or more, by the map of
// `record_source_lines`.
bool is_cut_line(const std::vector<int>& record_lines, int line);

// The status bar's texts, in UTF-8.
std::string caret_place_text(int line, int column);       // "Linha L, Coluna C"
std::string long_line_text(int line, std::size_t bytes);  // "Linha L: N bytes, o montador lê 78"
std::string cut_line_tip(int line, std::size_t bytes);    // why an error fell on a cut line

}  // namespace vexm::editor

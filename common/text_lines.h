// Splitting file text into lines and reading the fields of the program's small text files.
//
// How to use: `split_lines(text)` gives the lines as a text-mode reader sees them (CR LF and LF alike; a
// last line without a line end still counts); `read_field(line)` is the rule for a path or a caption stored
// one per line: leading blanks skipped, a quoted field taken without its quotes, otherwise the text up to the
// first comma.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexm::common {

std::vector<std::string_view> split_lines(std::string_view text);

std::string read_field(std::string_view line);

// True when the line, blanks around it ignored, is the number 1 ("1", " 1 ", "01").
bool reads_as_one(std::string_view line);

}  // namespace vexm::common

// Path rules that both windows, the board link and the practice board share: derived paths replace a
// path's last characters, names are compared as Windows compares them, and a window's title shows the
// name after the last directory separator ("\" or "/"), whichever the platform.
#pragma once

#include <string>
#include <string_view>

namespace vexm::common {

// `path` without its last `count` characters, followed by `replacement` (only `replacement` when the path
// is shorter).
std::string replace_last_chars(std::string_view path, std::size_t count, std::string_view replacement);

// The source that goes with an object file: "C:\p\soma.vxm" gives "C:\p\soma.asm".
std::string source_path_of(std::string_view object_path);

// Names compared as Windows compares them, where letters of either case are the same: ASCII letters only.
bool equal_ignoring_case(std::string_view a, std::string_view b);
bool ends_with_ignoring_case(std::string_view text, std::string_view end);
// True when `path` is `folder` itself or lies inside it, compared as Windows compares paths: letter case
// ignored (ASCII), "\" and "/" alike, trailing separators of `folder` ignored. An empty folder holds nothing.
bool is_inside_folder(std::string_view path, std::string_view folder);

// Everything after the last separator; empty when the path has none.
std::string file_name_after_separator(std::string_view path);

// The Simulator's caption: "Simulador", then " - " and the current file's name once one is loaded.
std::string simulator_title(std::string_view object_path);

// An open-dialog filter in "Description|pattern|Description|pattern" form as a Qt name filter list
// ("Description (pattern);;..."): the description already names the pattern, so it is kept as it is.
std::string qt_name_filter(std::string_view filter);

}  // namespace vexm::common

// Reading a source file: a regular file only, at most `max_bytes` of it, never blocking on a FIFO or a
// device. Nothing when the path names no readable regular file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace vexm::assembler {

std::optional<std::string> read_regular_file(const std::string& path, std::size_t max_bytes);

// Whether two paths name one file: the same text, or one existing file reached both ways (another
// spelling, a link, a file system that ignores case).
bool same_file(const std::string& a, const std::string& b);

}  // namespace vexm::assembler

// File operations of the program's small files: bounded reads of regular files only, and whole-file
// writes that replace the old file only once the new one is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vexm::common {

// At most `max_bytes` of the file (the rest is ignored); nothing when the path is not a readable regular
// file (a missing file, a directory, a FIFO, a device).
std::optional<std::string> read_file_bounded(const std::string& path, std::size_t max_bytes);
// The same for a path as the file system spells it (wide on Windows), so that no name is lost to a code page.
std::optional<std::string> read_native_file_bounded(const std::filesystem::path& path, std::size_t max_bytes);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`. On any short write or error
// the temporary file is removed, `path` is left as it was and the result is false.
bool write_file_replacing(const std::string& path, std::string_view bytes);

// The same for a text made of "\n"-ended lines, written with the platform's line ends (CR LF on Windows).
bool write_text_file_replacing(const std::string& path, std::string_view text);

// "\n" as the platform's line end: "\r\n" on Windows, unchanged elsewhere.
std::string platform_line_ends(std::string_view text);

bool file_exists(const std::string& path);
// The size of a regular file; 0 for anything else (missing, a directory, a FIFO).
std::uintmax_t file_size(const std::string& path);
bool delete_file(const std::string& path);

}  // namespace vexm::common

// The files of the board link, without a window: the two-line `load.bat` that downloads a program to the
// board, the download tool's directory, and `HARD.MEM`, the board's data memory read back after a run.
//
// How to use: `load_bat_text(XsloadPath, BitPath, source)` is the whole file (CR LF line ends on every
// platform, as the batch file runs where they are the rule); `read_hard_mem(bytes, complete)` gives the
// values, or the line of the first bad one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexm::board {

inline constexpr std::string_view kLoadBatName = "load.bat";
inline constexpr std::string_view kHardMemName = "HARD.MEM";
inline constexpr std::size_t kMaxHardMemBytes = 64 * 1024;

// True when the path's file name is the download tool's: "xsload.exe", or "xsload" where programs carry
// no extension, in any letter case.
bool is_xsload_path(std::string_view path);

// The download tool's directory: the path without its last separator and file name ("c:\xstools\bin" for
// "c:\xstools\bin\xsload.exe"); either separator counts.
std::string tool_directory(std::string_view xsload_path);

// "set XSTOOLS_BIN_DIR=DIR" and `XSLOAD "BIT" "HEX"`, each line ended by CR LF; HEX is the source path
// with "hex" in place of its last three characters.
std::string load_bat_text(std::string_view xsload_path, std::string_view bit_path,
                          std::string_view source_path);
// The same two lines with the HEX file's path given.
std::string load_bat_lines(std::string_view xsload_path, std::string_view bit_path,
                           std::string_view hex_path);

// The HEX file that goes with a source: its last three characters replaced by "hex".
std::string hex_path_of(std::string_view source_path);

// Fields longer than this are no byte, however many leading zeros they carry: a runner's garbage is
// refused at once rather than read digit by digit.
inline constexpr std::size_t kMaxHardMemField = 16;

struct HardMem {
    std::vector<std::uint8_t> values;  // from the data section's start on
    int bad_line = 0;  // 1-based line of a value that is no number 0..255; 0 when all are good
};

// Decimal numbers separated by commas or line ends (blanks around them allowed, empty fields skipped,
// leading zeros allowed: "0010" is ten).
// While the runner may still be writing (`complete` false), a last number with nothing after it is left
// for the next read.
HardMem read_hard_mem(std::string_view bytes, bool complete);

// HARD.MEM as a runner writes it: the values, comma-separated, on lines of sixteen.
std::string hard_mem_text(const std::vector<std::uint8_t>& values);

}  // namespace vexm::board

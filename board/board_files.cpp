/*
 * Builds the text of load.bat from the download tool, bitstream and source paths, and reads and
 * writes the comma-separated byte lists of HARD.MEM. name_start finds where a path's file name
 * begins after either separator, and is_xsload_path and tool_directory both cut the path there.
 * load_bat_text derives the HEX path and hands all three paths to load_bat_lines, which joins them
 * with CR LF line ends. read_hard_mem walks the bytes once, counting lines so a bad field can be
 * reported, and hard_mem_text writes the form it reads.
 */
#include "board/board_files.h"

#include "common/paths.h"

namespace vexm::board {
namespace {

// Index just past the last slash or backslash, or 0 when there is none: for
// "c:\xstools\bin\xsload.exe" it is 15, where "xsload.exe" starts.
std::size_t name_start(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

bool is_xsload_path(std::string_view path) {
    const std::string_view name = path.substr(name_start(path));
    return common::equal_ignoring_case(name, "xsload.exe") || common::equal_ignoring_case(name, "xsload");
}

std::string tool_directory(std::string_view xsload_path) {
    const std::size_t start = name_start(xsload_path);
    // start - 1 drops the separator itself; a bare name (start 0) gives an empty directory, and so
    // does "/xsload", whose separator sits at index 0.
    return std::string(xsload_path.substr(0, start == 0 ? 0 : start - 1));
}

std::string hex_path_of(std::string_view source_path) {
    return common::replace_last_chars(source_path, 3, "hex");
}

std::string load_bat_text(std::string_view xsload_path, std::string_view bit_path,
                          std::string_view source_path) {
    return load_bat_lines(xsload_path, bit_path, hex_path_of(source_path));
}

std::string load_bat_lines(std::string_view xsload_path, std::string_view bit_path,
                           std::string_view hex_path) {
    std::string text = "set XSTOOLS_BIN_DIR=";
    text += tool_directory(xsload_path);
    text += "\r\n";
    text += xsload_path;
    text += " \"";
    text += bit_path;
    text += "\" \"";
    text += hex_path;
    text += "\"\r\n";
    return text;
}

HardMem read_hard_mem(std::string_view bytes, bool complete) {
    HardMem out;
    // line counts LFs seen so far, 1-based; a lone CR is only skipped as a separator and never
    // starts a line.
    int line = 1;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        // Separators and blanks are skipped one at a time, so ",,", leading blanks and empty lines
        // yield no value.
        if (c == ',' || c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // One field: up to the next comma or line end.
        std::size_t end = i;
        // Spaces and tabs do not end a field, so "1 2" is one field and is refused.
        while (end < bytes.size() && bytes[end] != ',' && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        // A field that runs to the end of the input unterminated may be cut short, like "12" of a
        // "123" still being written; the values before it are returned and the caller reads again
        // later.
        if (end == bytes.size() && !complete) break;  // perhaps still being written
        std::string_view field = bytes.substr(i, end - i);
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
            field.remove_suffix(1);
        int value = 0;
        bool number = !field.empty() && field.size() <= kMaxHardMemField;
        for (const char d : field) {
            if (d < '0' || d > '9') {
                number = false;
                break;
            }
            // Past 255 it is no byte whatever follows; stopping there keeps the sum small.
            if (value <= 255) value = value * 10 + (d - '0');
        }
        // A bad field discards everything read so far, so the caller gets all values or a line,
        // never part of a list: "1,2\n300" gives bad_line 2 and no values.
        if (!number || value > 255) {
            out.bad_line = line;
            out.values.clear();
            return out;
        }
        out.values.push_back(static_cast<std::uint8_t>(value));
        // Resumes at the terminator, which the next pass skips or, for LF, counts as a new line.
        i = end;
    }
    return out;
}

std::string hard_mem_text(const std::vector<std::uint8_t>& values) {
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) {
        text += std::to_string(values[k]);
        // Seventeen values give sixteen on the first line and one on the second, each line ended
        // by LF; no values give empty text.
        text += (k % 16 == 15 || k + 1 == values.size()) ? "\n" : ",";
    }
    return text;
}

}  // namespace vexm::board

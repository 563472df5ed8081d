/*
 * Small text-file readers: `split_lines` cuts text into views that point into `text`, so the text
 * must outlive them, and the field readers turn one line into a path, caption or flag.
 */
#include "common/text_lines.h"

namespace vexm::common {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A final "\n" ends the loop without adding an empty line: "a\n" gives one line, and
        // "a\n\nb" gives three.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        // Only one CR before the LF is removed.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

std::string read_field(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i]))
        ++i;
    line.remove_prefix(i);
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        // A quote with no closing quote takes the rest of the line.
        return std::string(line.substr(0, line.find('"')));
    }
    return std::string(line.substr(0, line.find(',')));
}

bool reads_as_one(std::string_view line) {
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back()))
        line.remove_suffix(1);
    if (line.empty()) return false;
    for (const char c : line) {
        if (c < '0' || c > '9') return false;
    }
    // Leading zeros are removed, but a lone "0" is kept, so "00" reads false and "001" reads as
    // one.
    while (line.size() > 1 && line.front() == '0')
        line.remove_prefix(1);
    return line == "1";
}

}  // namespace vexm::common

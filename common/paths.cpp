/*
 * Text helpers for paths that never touch the file system: suffix replacement, ASCII
 * case-insensitive comparison, folder containment with case and separators folded, the name after
 * the last separator, the Simulator's caption, and conversion of a bar-separated filter into Qt's
 * ";;" list.
 */
#include "common/paths.h"

#include "common/text_lines.h"

namespace vexm::common {

std::string replace_last_chars(std::string_view path, std::size_t count, std::string_view replacement) {
    // When `count` exceeds the path's length the kept part is empty, so "ab" with count 3 gives
    // just "asm".
    std::string out(path.substr(0, path.size() >= count ? path.size() - count : 0));
    out.append(replacement);
    return out;
}

std::string source_path_of(std::string_view object_path) {
    // The last three characters are replaced whatever they are; the extension is not checked.
    return replace_last_chars(object_path, 3, "asm");
}

namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Both sides go through this fold, so "C:\A" and "c:/a" match character by character.
char folded(char c) {
    return is_separator(c) ? '/' : ascii_lower(c);
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && equal_ignoring_case(text.substr(text.size() - end.size()), end);
}

bool is_inside_folder(std::string_view path, std::string_view folder) {
    while (!folder.empty() && is_separator(folder.back()))
        folder.remove_suffix(1);
    if (folder.empty() || path.size() < folder.size()) return false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (folded(path[i]) != folded(folder[i])) return false;
    }
    // The match must end at the path's end or at a separator, so folder "C:\p" does not hold
    // "C:\prog\x".
    return path.size() == folder.size() || is_separator(path[folder.size()]);
}

std::string file_name_after_separator(std::string_view path) {
    const std::size_t sep = path.find_last_of("\\/");
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(sep + 1));
}

std::string simulator_title(std::string_view object_path) {
    std::string title = "Simulador";
    if (!object_path.empty()) title += " - " + file_name_after_separator(object_path);
    return title;
}

std::string qt_name_filter(std::string_view filter) {
    std::string out;
    bool description = true;
    while (true) {
        const std::size_t bar = filter.find('|');
        const std::string_view part = filter.substr(0, bar);
        if (description) {
            if (!out.empty()) out += ";;";
            out.append(part);
        }
        description = !description;
        // The last part has no bar after it; substr(0, npos) has already taken it whole.
        if (bar == std::string_view::npos) break;
        filter.remove_prefix(bar + 1);
    }
    return out;
}

}  // namespace vexm::common

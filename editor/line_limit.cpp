#include "editor/line_limit.h"

#include <algorithm>

#include "common/text_encoding.h"

namespace vexm::editor {
namespace {

bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The character at `i` and how many units it takes; a lone surrogate stands for U+FFFD, as it is saved.
char32_t char_at(std::u16string_view line, std::size_t i, std::size_t& units) {
    const char16_t u = line[i];
    if (is_high_surrogate(u) && i + 1 < line.size() && is_low_surrogate(line[i + 1])) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (line[i + 1] - 0xDC00);
    }
    units = 1;
    return is_high_surrogate(u) || is_low_surrogate(u) ? U'\uFFFD' : static_cast<char32_t>(u);
}

std::size_t utf8_length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Whether the line is saved one byte per character. Only a Windows-1252 file whose line it can hold: the
// file falls back to UTF-8 when it cannot (judged line by line here, so that the caret's line costs no
// look at the rest of the text).
bool one_byte_per_character(std::u16string_view line, SourceEncoding encoding) {
    if (encoding != SourceEncoding::Windows1252) return false;
    std::string utf8;
    for (std::size_t i = 0, units = 0; i < line.size(); i += units) {
        const char32_t c = char_at(line, i, units);
        if (c >= 0x80) common::append_utf8(utf8, c);
    }
    return utf8.empty() || common::utf8_to_windows1252(utf8).has_value();
}

}  // namespace

std::size_t saved_line_bytes(std::u16string_view line, SourceEncoding encoding) {
    const bool narrow = one_byte_per_character(line, encoding);
    std::size_t bytes = 0;
    for (std::size_t i = 0, units = 0; i < line.size(); i += units) {
        const char32_t c = char_at(line, i, units);
        bytes += narrow ? 1 : utf8_length(c);
    }
    return bytes;
}

std::size_t units_read_whole(std::u16string_view line, SourceEncoding encoding) {
    const bool narrow = one_byte_per_character(line, encoding);
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (std::size_t units = 0; i < line.size(); i += units) {
        const char32_t c = char_at(line, i, units);
        bytes += narrow ? 1 : utf8_length(c);
        if (bytes > kAssemblerLineBytes) break;
    }
    return i;
}

int caret_column(std::u16string_view line, std::size_t position) {
    position = std::min(position, line.size());
    int column = 1;
    for (std::size_t i = 0; i < position; ++i) {
        // The second half of a pair is no character of its own.
        if (!(is_low_surrogate(line[i]) && i > 0 && is_high_surrogate(line[i - 1]))) ++column;
    }
    return column;
}

bool is_cut_line(const std::vector<int>& record_lines, int line) {
    return std::count(record_lines.begin(), record_lines.end(), line) > 1;
}

std::string caret_place_text(int line, int column) {
    return "Linha " + std::to_string(line) + ", Coluna " + std::to_string(column);
}

std::string long_line_text(int line, std::size_t bytes) {
    return "Linha " + std::to_string(line) + ": " + std::to_string(bytes) + " bytes, o montador lê " +
           std::to_string(kAssemblerLineBytes);
}

std::string cut_line_tip(int line, std::size_t bytes) {
    return "A linha " + std::to_string(line) + " tem " + std::to_string(bytes) + " bytes; o montador lê " +
           std::to_string(kAssemblerLineBytes) + " por linha e leu o resto como outra linha.";
}

}  // namespace vexm::editor

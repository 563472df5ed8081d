#include "editor/source_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace vexm::editor {
namespace {

// Windows-1252 bytes 80h..9Fh. The five bytes the code page leaves undefined (81h, 8Dh, 8Fh, 90h, 9Dh) map
// to the character of the same number, as the system's own conversion does, so they survive a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes the character at `i` of valid UTF-8 and moves `i` past it; nothing for a malformed sequence
// (overlong forms, surrogates and values past 10FFFFh included).
std::optional<char32_t> next_utf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!next_utf8(bytes, i)) return false;
    }
    return true;
}

std::string windows1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else if (b < 0xA0) {
            append_utf8(out, kHighControls[b - 0x80]);
        } else {
            append_utf8(out, b);
        }
    }
    return out;
}

std::optional<std::string> utf8_to_windows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = next_utf8(text, i);
        if (!c) return std::nullopt;
        if (*c < 0x80 || (*c >= 0xA0 && *c <= 0xFF)) {
            out.push_back(static_cast<char>(*c));
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kHighControls.size(); ++k) {
            if (kHighControls[k] == *c) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    return out;
}

std::optional<SourceFile> decode_source(std::string_view bytes) {
    SourceFile file;
    if (bytes.starts_with(kBom) && is_valid_utf8(bytes)) {
        file.format.utf8_bom = true;
        bytes.remove_prefix(kBom.size());
    }
    std::string converted;
    if (is_valid_utf8(bytes)) {
        file.format.encoding = SourceEncoding::Utf8;
    } else {
        file.format.encoding = SourceEncoding::Windows1252;
        converted = windows1252_to_utf8(bytes);
        bytes = converted;
    }
    // The file's line end, which new lines take: CR LF when any line has it, else LF. A file with no line
    // end at all counts as CR LF, the template's own. Each line's own is kept in `line_ends`.
    const bool has_lf = bytes.find('\n') != std::string_view::npos;
    file.format.line_end =
        (!has_lf || bytes.find("\r\n") != std::string_view::npos) ? LineEnd::CrLf : LineEnd::Lf;

    std::size_t start = 0;
    while (start < bytes.size()) {
        if (file.lines.size() == kMaxSourceLines) return std::nullopt;
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t stop = end;
        if (end < bytes.size() && stop > start && bytes[stop - 1] == '\r') --stop;
        file.lines.emplace_back(bytes.substr(start, stop - start));
        file.line_ends.push_back(end == bytes.size() ? file.format.line_end
                                 : stop < end        ? LineEnd::CrLf
                                                     : LineEnd::Lf);
        start = next;
    }
    return file;
}

std::vector<LineEnd> line_ends_by_content(const SourceFile& file, std::string_view text) {
    // Each distinct line of the file, with the indices of its occurrences and how many are taken.
    struct Occurrences {
        std::vector<std::size_t> lines;
        std::size_t taken = 0;
    };
    std::unordered_map<std::string_view, Occurrences> by_text;
    by_text.reserve(file.lines.size());
    for (std::size_t i = 0; i < file.lines.size() && i < file.line_ends.size(); ++i)
        by_text[file.lines[i]].lines.push_back(i);

    std::vector<LineEnd> ends;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // the last line has no line end of its own
        const auto found = by_text.find(text.substr(start, end - start));
        if (found != by_text.end() && found->second.taken < found->second.lines.size()) {
            ends.push_back(file.line_ends[found->second.lines[found->second.taken++]]);
        } else {
            ends.push_back(file.format.line_end);
        }
        start = end + 1;
    }
    return ends;
}

bool has_mixed_line_ends(const SourceFile& file) {
    return std::adjacent_find(file.line_ends.begin(), file.line_ends.end(), std::not_equal_to<>()) !=
           file.line_ends.end();
}

std::string editor_text(const SourceFile& file) {
    std::size_t size = 0;
    for (const auto& line : file.lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const auto& line : file.lines) {
        text += line;
        text.push_back('\n');
    }
    return text;
}

EncodedSource encode_source(std::string_view text, SourceFormat format,
                            const std::vector<LineEnd>& line_ends) {
    std::string body;
    if (format.encoding == SourceEncoding::Windows1252) {
        if (auto narrow = utf8_to_windows1252(text)) {
            body = std::move(*narrow);
        } else {
            format.encoding = SourceEncoding::Utf8;
        }
    }
    if (format.encoding == SourceEncoding::Utf8) body.assign(text);

    EncodedSource out;
    out.format = format;
    if (format.encoding == SourceEncoding::Utf8 && format.utf8_bom) out.bytes.append(kBom);
    out.bytes.reserve(out.bytes.size() + body.size() + body.size() / 16);
    std::size_t line = 0;
    for (const char ch : body) {
        if (ch == '\n') {
            const LineEnd end = line < line_ends.size() ? line_ends[line] : format.line_end;
            if (end == LineEnd::CrLf) out.bytes.push_back('\r');
            ++line;
        }
        out.bytes.push_back(ch);
    }
    return out;
}

}  // namespace vexm::editor

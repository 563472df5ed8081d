/*
 * Converts a source file's bytes to the Editor's lines and back, keeping the file's encoding,
 * byte-order mark and each line's own line end. decode_source yields a SourceFile; editor_text
 * gives the text box its text; at saving, line_ends_by_content matches the edited text's lines
 * against that SourceFile to recover their line ends, and encode_source writes the text with them.
 */
#include "editor/source_text.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "common/text_encoding.h"

namespace vexm::editor {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

std::optional<SourceFile> decode_source(std::string_view bytes) {
    SourceFile file;
    // The mark counts only when the whole buffer is valid UTF-8; otherwise its three bytes are
    // read as Windows-1252 characters of the first line.
    if (bytes.starts_with(kBom) && common::is_valid_utf8(bytes)) {
        file.format.utf8_bom = true;
        bytes.remove_prefix(kBom.size());
    }
    std::string converted;
    if (common::is_valid_utf8(bytes)) {
        file.format.encoding = SourceEncoding::Utf8;
    } else {
        file.format.encoding = SourceEncoding::Windows1252;
        converted = common::windows1252_to_utf8(bytes);
        // From here `bytes` views `converted`, which must outlive the loop below.
        bytes = converted;
    }
    // The file's line end, which new lines take: CR LF when any line has it, else LF. A file with no line
    // end at all counts as CR LF, the template's own. Each line's own is kept in `line_ends`.
    const bool has_lf = bytes.find('\n') != std::string_view::npos;
    // For example "a\nb\r\n" is CR LF, "a\nb\n" is LF and "ab" is CR LF.
    file.format.line_end =
        (!has_lf || bytes.find("\r\n") != std::string_view::npos) ? LineEnd::CrLf : LineEnd::Lf;

    std::size_t start = 0;
    while (start < bytes.size()) {
        // Checked before each line is added, so exactly 7000 lines load; a final "\n" starts no
        // empty extra line, since the loop ends at the buffer's end.
        if (file.lines.size() == kMaxSourceLines) return std::nullopt;
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t stop = end;
        // A CR is dropped only before an LF: a last line ending in "\r" with no LF keeps it.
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
    // The keys view the strings of `file`, which must stay unchanged during the call.
    for (std::size_t i = 0; i < file.lines.size() && i < file.line_ends.size(); ++i)
        by_text[file.lines[i]].lines.push_back(i);

    std::vector<LineEnd> ends;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // the last line has no line end of its own
        const auto found = by_text.find(text.substr(start, end - start));
        if (found != by_text.end() && found->second.taken < found->second.lines.size()) {
            // Repeats are matched in file order: file lines "x" (CR LF) and "x" (LF) give the text
            // "x\nx\nx\n" the ends CR LF, LF, then the format's.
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
        // All or nothing: one character outside Windows-1252 makes the whole file UTF-8, and the
        // returned format says so.
        if (auto narrow = common::utf8_to_windows1252(text)) {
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
            // The k-th "\n" takes line_ends[k]; the CR goes before the LF.
            const LineEnd end = line < line_ends.size() ? line_ends[line] : format.line_end;
            if (end == LineEnd::CrLf) out.bytes.push_back('\r');
            ++line;
        }
        out.bytes.push_back(ch);
    }
    return out;
}

}  // namespace vexm::editor

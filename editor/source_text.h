// A source file's bytes and the Editor's text, both ways, so that opening and saving change no byte the
// user did not edit.
//
// How to use: `decode_source(bytes)` at Abrir gives the lines (as UTF-8) and the file's format (its
// encoding and line ends); `editor_text(file)` is what the text box shows (every line followed by a line
// break, the last one too). `encode_source(text, format)` at Salvar gives the bytes to write, in the format
// the file was opened with, and the format actually used (a Windows-1252 file that gained a character
// Windows-1252 cannot hold is written as UTF-8 rather than losing it).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_encoding.h"

namespace vexm::editor {

// The line store holds 7000 lines: a longer file is not opened.
inline constexpr std::size_t kMaxSourceLines = 7000;
// A bound on the bytes read, so that a huge file or a device cannot exhaust memory: far above 7000 lines
// of any sensible length.
inline constexpr std::size_t kMaxSourceBytes = 8 * 1024 * 1024;

enum class SourceEncoding { Utf8, Windows1252 };
enum class LineEnd { CrLf, Lf };

struct SourceFormat {
    // New texts are UTF-8 with CR LF, as the new-file template is.
    SourceEncoding encoding = SourceEncoding::Utf8;
    LineEnd line_end = LineEnd::CrLf;
    bool utf8_bom = false;  // the file began with a UTF-8 byte-order mark, which is kept on saving
    bool operator==(const SourceFormat&) const = default;
};

struct SourceFile {
    SourceFormat format;
    std::vector<std::string> lines;  // UTF-8, without line ends
    // The line end each line had in the file (a last line without one counts as the format's).
    std::vector<LineEnd> line_ends;
};

// Whether the file's lines end in both ways.
bool has_mixed_line_ends(const SourceFile& file);

// The line ends for saving `text` (UTF-8, "\n" after each line) that came from `file`: a line of the text
// that is also a line of the file takes the line end of the first such line of the file not taken yet,
// so an unedited text gets back every line end it had and lines moved, pasted or brought back by undo
// keep theirs; any other line takes the format's.
std::vector<LineEnd> line_ends_by_content(const SourceFile& file, std::string_view text);

// Nothing when the bytes hold more than kMaxSourceLines lines. Valid UTF-8 is read as UTF-8, anything else
// as Windows-1252 (the five bytes Windows-1252 leaves undefined become the characters of the same number,
// and go back to the same bytes). A file with any CR LF is a CR LF file (the line end new lines take); lines
// end at LF (a CR before it belongs to the line end).
std::optional<SourceFile> decode_source(std::string_view bytes);

// The text box's text: every line followed by "\n".
std::string editor_text(const SourceFile& file);

struct EncodedSource {
    std::string bytes;
    SourceFormat format;  // the format written (UTF-8 when Windows-1252 could not hold the text)
};

// `text` is UTF-8 with "\n" between lines; the k-th "\n" becomes `line_ends[k]` where that is given (the
// line end a line had in the file), else the format's line end.
EncodedSource encode_source(std::string_view text, SourceFormat format,
                            const std::vector<LineEnd>& line_ends = {});

}  // namespace vexm::editor

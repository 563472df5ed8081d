// Which parts of a source line are what, for the Editor's optional syntax colours: the label a line
// defines and the names its operand refers to, the mnemonic, the directives (.code, .endcode, .data,
// .enddata, ORG and DB), numbers, the addressing marks ("#", ",I", ",R") and the comment.
//
// How to use: `syntax_spans(line, spans)` for each line of the text box (UTF-16, as the box holds it);
// `spans` gets the coloured parts in order, positions and lengths in UTF-16 units. Each line stands alone:
// no line's colours depend on another's.
//
// The rules follow what the assembler reads, letter case ignored: the comment runs from the first ";";
// a label is a name directly followed by ":" at the start of the line (blanks before it allowed); the word
// after it is the mnemonic or directive; ",I" and ",R" are marks wherever the assembler takes them. Where
// the assembler is lenient and a reader would be misled, a word must stand whole: "LDAX" is no mnemonic,
// and a first word that is no mnemonic or directive stays uncoloured, so a misspelt one shows as such.
#pragma once

#include <string_view>
#include <vector>

namespace vexm::editor {

enum class SyntaxKind : unsigned char { Mnemonic, Directive, Label, Number, AddressingMark, Comment };
inline constexpr int kSyntaxKindCount = 6;

struct SyntaxSpan {
    int start = 0;
    int length = 0;
    SyntaxKind kind = SyntaxKind::Mnemonic;
    bool operator==(const SyntaxSpan&) const = default;
};

// Replaces the contents of `spans` (kept as a vector to reuse: the Editor colours thousands of lines).
void syntax_spans(std::u16string_view line, std::vector<SyntaxSpan>& spans);

}  // namespace vexm::editor

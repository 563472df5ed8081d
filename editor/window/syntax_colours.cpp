/*
 * Colours the Editor's text by syntax. The constructor builds one character format per syntax
 * kind, indexed by the kind's numeric value. highlightBlock takes the spans that
 * editor::syntax_spans finds in a line and gives each span its kind's format.
 */
#include "editor/window/syntax_colours.h"

#include <string_view>

namespace vexm::editorwin {

SyntaxColours::SyntaxColours(QTextDocument* document) : QSyntaxHighlighter(document) {
    setObjectName(QStringLiteral("cores"));
    // formats_ is indexed by the kind cast to a number, so this loop and highlightBlock both rely
    // on the kinds running from 0 to kSyntaxKindCount - 1.
    for (int k = 0; k < editor::kSyntaxKindCount; ++k)
        formats_[static_cast<std::size_t>(k)].setForeground(colour(static_cast<editor::SyntaxKind>(k)));
}

QColor SyntaxColours::colour(editor::SyntaxKind kind) {
    // Chosen for the box's ground (22, 27, 34): every one above 7:1 in contrast, legible on a projector.
    switch (kind) {
        case editor::SyntaxKind::Mnemonic:
            return {121, 192, 255};  // blue
        case editor::SyntaxKind::Directive:
            return {210, 168, 255};  // lilac
        case editor::SyntaxKind::Label:
            return {255, 216, 102};  // yellow
        case editor::SyntaxKind::Number:
            return {126, 231, 135};  // green
        case editor::SyntaxKind::AddressingMark:
            return {255, 158, 100};  // orange
        case editor::SyntaxKind::Comment:
            return {160, 168, 182};  // grey
    }
    // White for a value outside the named kinds.
    return {255, 255, 255};
}

void SyntaxColours::highlightBlock(const QString& text) {
    // The line goes over as UTF-16 units, the same units in which setFormat takes each span's
    // start and length; spans_ is the list that receives the spans.
    editor::syntax_spans(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())),
                         spans_);
    for (const editor::SyntaxSpan& s : spans_)
        setFormat(s.start, s.length, formats_[static_cast<std::size_t>(s.kind)]);
}

}  // namespace vexm::editorwin

/*
 * Draws the Editor's text box, with two additions to the plain-text box: pastes are refused unless
 * their data carries at least one format, and long lines get a guide. set_saved_encoding repaints,
 * so the guides follow a new encoding at once. paintEvent lets the base class draw the text first,
 * then asks line_limit_guide for each visible block's guide position and draws it on top.
 */
#include "editor/window/source_box.h"

#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <string_view>

#include "editor/line_limit.h"

namespace vexm::editorwin {

namespace {

// A null pointer and an empty format list both mean nothing to paste, and both
// canInsertFromMimeData and insertFromMimeData check it first.
bool has_data(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

// A view straight onto the QString's UTF-16 units, valid only while that string lives:
// line_limit_guide keeps its own `text` for that reason.
std::u16string_view units_of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

bool SourceBox::canInsertFromMimeData(const QMimeData* source) const {
    return has_data(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void SourceBox::insertFromMimeData(const QMimeData* source) {
    if (has_data(source)) QPlainTextEdit::insertFromMimeData(source);
}

void SourceBox::set_saved_encoding(editor::SourceEncoding encoding) {
    // The same encoding again changes no guide, so there is no repaint.
    if (encoding == encoding_) return;
    encoding_ = encoding;
    viewport()->update();
}

// block.length() counts the block's end separator, hence the minus one below; a 20-unit line is at
// most 60 bytes, so it is never measured when the limit is 60 or more.
std::optional<int> SourceBox::line_limit_guide(const QTextBlock& block) const {
    // No character is more than three bytes per UTF-16 unit: most lines need no closer look.
    if (static_cast<std::size_t>(block.length() - 1) * 3 <= editor::kAssemblerLineBytes) return std::nullopt;
    const QString text = block.text();
    if (editor::saved_line_bytes(units_of(text), encoding_) <= editor::kAssemblerLineBytes)
        return std::nullopt;
    QTextCursor at(block);
    // The cursor goes just after the units the assembler reads whole, so the guide stands at the
    // left edge of the first character it does not read whole.
    at.setPosition(block.position() + static_cast<int>(editor::units_read_whole(units_of(text), encoding_)));
    return cursorRect(at).left();
}

void SourceBox::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // A faint line through each long line where the bytes the assembler reads end, in the visible lines only.
    QPainter painter(viewport());
    QColor guide = palette().color(QPalette::Text);
    guide.setAlpha(90);
    painter.setPen(guide);
    const int bottom = event->rect().bottom();
    // The walk stops once a block's top passes the repaint area's bottom; hidden blocks are
    // skipped without ending it.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF line = blockBoundingGeometry(block).translated(contentOffset());
        if (line.top() > bottom) break;
        if (!block.isVisible()) continue;
        if (const auto x = line_limit_guide(block)) {
            // One pixel short of the line's bottom, so the guide does not reach into the next
            // line.
            painter.drawLine(*x, qRound(line.top()), *x, qRound(line.bottom()) - 1);
        }
    }
}

}  // namespace vexm::editorwin

// The Editor's optional syntax colours: a highlighter on the text box's document that gives each part of a
// line that editor/syntax_spans.h finds its colour. Only the colour of the letters changes: the text, the
// saved bytes, the selection (drawn in the box's own selection colours) and the undo history stay as they
// are.
//
// How to use: `new SyntaxColours(box->document())` colours the text once the window handles its events
// (or at once with `rehighlight()`), and every change from then on; deleting it gives the text back its
// one colour.
#pragma once

#include <QColor>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>
#include <vector>

#include "editor/syntax_spans.h"

namespace vexm::editorwin {

class SyntaxColours : public QSyntaxHighlighter {
    Q_OBJECT

  public:
    explicit SyntaxColours(QTextDocument* document);

    // Light colours for the box's dark ground, each well apart from the white of plain text.
    static QColor colour(editor::SyntaxKind kind);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    std::array<QTextCharFormat, editor::kSyntaxKindCount> formats_;
    std::vector<editor::SyntaxSpan> spans_;  // reused from line to line
};

}  // namespace vexm::editorwin

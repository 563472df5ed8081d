// The Editor's text box: a plain-text box that takes a paste only when there is something to paste, and
// that marks, on every line longer than the assembler reads, where the bytes it reads end.
#pragma once

#include <QPlainTextEdit>
#include <optional>

#include "editor/source_text.h"

namespace vexm::editorwin {

class SourceBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    using QPlainTextEdit::QPlainTextEdit;

    // An empty clipboard hands a paste data without a single format (on X11 when nobody owns the
    // clipboard), and the base class reads the first format of that empty list: nothing to paste,
    // nothing done.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

    // The encoding the text is saved in, which decides how many bytes a line is.
    void set_saved_encoding(editor::SourceEncoding encoding);
    editor::SourceEncoding saved_encoding() const { return encoding_; }
    // Where the guide of `block` stands, in the viewport: nothing for a line the assembler reads whole.
    std::optional<int> line_limit_guide(const QTextBlock& block) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    editor::SourceEncoding encoding_ = editor::SourceEncoding::Utf8;
};

}  // namespace vexm::editorwin

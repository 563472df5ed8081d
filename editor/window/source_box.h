// The Editor's text box: a plain-text box that takes a paste only when there is something to paste.
#pragma once

#include <QPlainTextEdit>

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
};

}  // namespace vexm::editorwin

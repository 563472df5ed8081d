#include "editor/window/source_box.h"

#include <QMimeData>

namespace vexm::editorwin {

namespace {

bool has_data(const QMimeData* source) {
    return source != nullptr && !source->formats().isEmpty();
}

}  // namespace

bool SourceBox::canInsertFromMimeData(const QMimeData* source) const {
    return has_data(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void SourceBox::insertFromMimeData(const QMimeData* source) {
    if (has_data(source)) QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace vexm::editorwin

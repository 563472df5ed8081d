// The search of the find and replace dialogs, on the Editor's text box: from just after the current
// selection to the end of the text (no wrap-around), whole words only, with or without matching case.
// A word is a run of letters, digits and "_": "LDA" is not found inside "LDAX" or "LDA_X".
#pragma once

#include <QString>

class QPlainTextEdit;

namespace vexm::editorwin {

// Selects the next occurrence and returns its position, or -1 (the selection stays as it was).
int find_next_word(QPlainTextEdit* text, const QString& word, bool match_case);

// Puts `replacement` in place of the selection, as typed there: one undo step, the caret after it.
void replace_selection(QPlainTextEdit* text, const QString& replacement);

// Replaces every occurrence after the selection, each once (the search goes on after each replacement),
// as one undo step; then the caret goes to the top of the text. Returns how many were replaced.
int replace_all_words(QPlainTextEdit* text, const QString& word, const QString& replacement, bool match_case);

}  // namespace vexm::editorwin

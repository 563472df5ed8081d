/*
 * Finds and replaces whole words in the Editor's text box. QTextDocument::find does the search,
 * and find_from adds the "_" rule on top of it. find_next_word searches from the selection's end
 * and selects the hit. replace_all_words loops find_from from the same place inside one edit
 * block, then moves the caret to the top.
 */
#include "editor/window/text_search.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace vexm::editorwin {
namespace {

bool is_word_char(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The document's own search, whole words by its rule; "_" joins words here as well, which Qt's rule does
// not know, so a hit that "_" glues to a neighbour is passed over.
QTextCursor find_from(QTextDocument* doc, const QString& word, int from, bool match_case) {
    QTextDocument::FindFlags flags = QTextDocument::FindWholeWords;
    if (match_case) flags |= QTextDocument::FindCaseSensitively;
    while (true) {
        QTextCursor hit = doc->find(word, from, flags);
        if (hit.isNull()) return hit;
        const int start = hit.selectionStart();
        const int end = hit.selectionEnd();
        // At the document's start there is no character before the hit, and a null QChar is not a
        // word character.
        const QChar before = start > 0 ? doc->characterAt(start - 1) : QChar();
        const QChar after = doc->characterAt(end);
        if (!is_word_char(before) && !is_word_char(after)) return hit;
        // For "LDA" in "X_LDA LDA", the first hit has "_" before it, so it is passed over, and the
        // search resumes one character later and finds the second.
        from = start + 1;
    }
}

}  // namespace

int find_next_word(QPlainTextEdit* text, const QString& word, bool match_case) {
    // An empty word searches nothing and leaves the selection alone.
    if (word.isEmpty()) return -1;
    // Starting at the selection's end means the hit just selected is not found again, so repeated
    // calls walk forward through the text.
    const QTextCursor hit = find_from(text->document(), word, text->textCursor().selectionEnd(), match_case);
    if (hit.isNull()) return -1;
    text->setTextCursor(hit);
    return hit.selectionStart();
}

void replace_selection(QPlainTextEdit* text, const QString& replacement) {
    QTextCursor c = text->textCursor();
    // With no selection, the text goes in at the caret.
    c.insertText(replacement);
    text->setTextCursor(c);
}

int replace_all_words(QPlainTextEdit* text, const QString& word, const QString& replacement,
                      bool match_case) {
    int count = 0;
    if (!word.isEmpty()) {
        QTextDocument* doc = text->document();
        QTextCursor edit = text->textCursor();
        // The edit block makes the whole replace-all one undo step.
        edit.beginEditBlock();
        int from = edit.selectionEnd();
        while (true) {
            QTextCursor hit = find_from(doc, word, from, match_case);
            if (hit.isNull()) break;
            hit.insertText(replacement);
            // The search resumes after the inserted text, so a replacement that contains the word
            // is not replaced again: replacing "A" with "A_A" ends.
            from = hit.position();
            ++count;
        }
        edit.endEditBlock();
    }
    // The caret goes to the top even when the word is empty and nothing was replaced.
    QTextCursor top(text->document());
    text->setTextCursor(top);
    return count;
}

}  // namespace vexm::editorwin

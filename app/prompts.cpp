/*
 * Implements both Prompts: QtPrompts asks through Qt's modal dialogs, while ScriptedPrompts
 * records each question in `asked` and answers from its queue without showing anything.
 */
#include "app/prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "app/paths.h"

namespace vexm::app {

std::optional<QString> QtPrompts::open_file(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& file_name) {
    const QString qt_filter = QString::fromStdString(qt_name_filter(filter.toStdString()));
    const QString chosen = QFileDialog::getOpenFileName(parent, title, file_name, qt_filter);
    // A dismissed dialog returns an empty name, which becomes nullopt, so callers never get an
    // empty path.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

QString QtPrompts::input_box(QWidget* parent, const QString& prompt, const QString& title,
                             const QString& default_text) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, default_text, &ok);
    // On cancel the text is empty, so a box answered with nothing looks the same as a cancel.
    return ok ? text : QString();
}

void QtPrompts::message_box(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

// Answers are used in queue order; an empty queue or an answer queued as nullopt gives nullopt.
std::optional<QString> ScriptedPrompts::take() {
    if (answers_.empty()) return std::nullopt;
    const Answer answer = answers_.front();
    answers_.pop_front();
    if (!answer.given) return std::nullopt;
    return answer.text;
}

std::optional<QString> ScriptedPrompts::open_file(QWidget*, const QString& title, const QString& filter,
                                                  const QString& file_name) {
    asked.push_back({Kind::OpenFile, filter, title, file_name});
    return take();
}

QString ScriptedPrompts::input_box(QWidget*, const QString& prompt, const QString& title,
                                   const QString& default_text) {
    asked.push_back({Kind::InputBox, prompt, title, default_text});
    // A dismissed answer becomes an empty text, as QtPrompts gives on cancel.
    return take().value_or(QString());
}

void ScriptedPrompts::message_box(QWidget*, const QString& text, const QString& title) {
    // Message boxes take nothing from the queue, so queued answers stay for the next dialog.
    asked.push_back({Kind::MessageBox, text, title, {}});
}

}  // namespace vexm::app

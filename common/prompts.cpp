/*
 * Two versions of the program's prompts. QtPrompts shows real Qt dialogs; ScriptedPrompts records
 * each question in `asked` and answers from queues filled beforehand, with no user at all. File
 * dialogs turn the bar-separated filter into Qt's list with `qt_name_filter` and report the chosen
 * filter as a 1-based index. `prepare_file_dialog` and `file_choice_of` set up the dialog and read
 * its result, and `choose_file` runs `exec` between them.
 */
#include "common/prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "common/paths.h"

namespace vexm::common {

std::optional<QString> QtPrompts::open_file(QWidget* parent, const QString& title, const QString& filter,
                                            const QString& file_name) {
    const QString qt_filter = QString::fromStdString(qt_name_filter(filter.toStdString()));
    const QString chosen = QFileDialog::getOpenFileName(parent, title, file_name, qt_filter);
    // A cancelled dialog returns an empty string, which becomes no value here.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

void prepare_file_dialog(QFileDialog& dialog, FileDialogKind kind, const QString& filter,
                         const QString& file_name, int filter_index) {
    const QStringList filters = QString::fromStdString(qt_name_filter(filter.toStdString()))
                                    .split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dialog.setAcceptMode(kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An Open dialog needs a file that already exists; any other kind accepts any name.
    dialog.setFileMode(kind == FileDialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Whether to replace an existing file is asked by the window, about the name it will really write
    // (which may gain an extension after the dialog), and in the program's language.
    if (kind == FileDialogKind::Save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    // `filter_index` is 1-based; 0 or an index past the list leaves the dialog's own choice.
    if (filter_index >= 1 && filter_index <= filters.size())
        dialog.selectNameFilter(filters[filter_index - 1]);
    // A pattern such as "*.asm" is no name to fill in: the dialog already filters by it.
    if (!file_name.isEmpty() && !file_name.contains(QLatin1Char('*'))) dialog.selectFile(file_name);
}

std::optional<FileChoice> file_choice_of(const QFileDialog& dialog) {
    // A cancelled dialog, or one with no file selected, gives no value.
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const int selected = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    // Back to 1-based; a selected filter missing from the list (indexOf gives -1) counts as the
    // first.
    return FileChoice{dialog.selectedFiles().first(), selected < 0 ? 1 : selected + 1};
}

std::optional<FileChoice> QtPrompts::choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                                                 const QString& filter, const QString& file_name,
                                                 int filter_index) {
    QFileDialog dialog(parent, title);
    prepare_file_dialog(dialog, kind, filter, file_name, filter_index);
    dialog.exec();
    return file_choice_of(dialog);
}

SaveAnswer QtPrompts::ask_save(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // Enter means Yes and Escape means Cancel; any ending other than the yes or no button returns
    // Cancel.
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return SaveAnswer::Yes;
    if (box.clickedButton() == no) return SaveAnswer::No;
    return SaveAnswer::Cancel;
}

bool QtPrompts::ask_yes_no(QWidget* parent, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    // No is both the default and the escape button, so Enter, Escape or closing the box all give
    // false.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString QtPrompts::input_box(QWidget* parent, const QString& prompt, const QString& title,
                             const QString& default_text) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, default_text, &ok);
    // A cancelled dialog also gives an empty string, the same as an accepted empty entry.
    return ok ? text : QString();
}

void QtPrompts::message_box(QWidget* parent, const QString& text, const QString& title,
                            const QString& informative) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    if (!informative.isEmpty()) box.setInformativeText(informative);
    box.exec();
}

std::optional<ScriptedPrompts::Answer> ScriptedPrompts::take_answer() {
    // File and text answers share this one queue in call order; an entry with `given` false stands
    // for a cancelled dialog and is used up all the same.
    if (answers_.empty()) return std::nullopt;
    Answer answer = answers_.front();
    answers_.pop_front();
    if (!answer.given) return std::nullopt;
    return answer;
}

std::optional<QString> ScriptedPrompts::take() {
    const auto answer = take_answer();
    if (!answer) return std::nullopt;
    return answer->text;
}

std::optional<FileChoice> ScriptedPrompts::choose_file(QWidget*, FileDialogKind kind, const QString& title,
                                                       const QString& filter, const QString& file_name,
                                                       int filter_index) {
    const Kind asked_kind = kind == FileDialogKind::Save ? Kind::SaveFile : Kind::OpenFile;
    // For file dialogs the text slot of the record holds the filter, not a question.
    asked.push_back({asked_kind, filter, title, file_name, filter_index, {}});
    const auto answer = take_answer();
    if (!answer) return std::nullopt;
    // A scripted filter index of 0 means keep the one asked for, so the caller's index comes back.
    return FileChoice{answer->text, answer->filter_index == 0 ? filter_index : answer->filter_index};
}

SaveAnswer ScriptedPrompts::ask_save(QWidget*, const QString& text, const QString& title) {
    asked.push_back({Kind::SaveQuestion, text, title, {}, 0, {}});
    // An empty queue answers Cancel, just as an empty yes/no queue answers false.
    if (save_answers_.empty()) return SaveAnswer::Cancel;
    const SaveAnswer answer = save_answers_.front();
    save_answers_.pop_front();
    return answer;
}

bool ScriptedPrompts::ask_yes_no(QWidget*, const QString& text, const QString& title) {
    asked.push_back({Kind::YesNoQuestion, text, title, {}, 0, {}});
    if (yes_no_answers_.empty()) return false;
    const bool answer = yes_no_answers_.front();
    yes_no_answers_.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::open_file(QWidget*, const QString& title, const QString& filter,
                                                  const QString& file_name) {
    asked.push_back({Kind::OpenFile, filter, title, file_name, 0, {}});
    return take();
}

QString ScriptedPrompts::input_box(QWidget*, const QString& prompt, const QString& title,
                                   const QString& default_text) {
    asked.push_back({Kind::InputBox, prompt, title, default_text, 0, {}});
    return take().value_or(QString());
}

void ScriptedPrompts::message_box(QWidget*, const QString& text, const QString& title,
                                  const QString& informative) {
    // Only recorded: no answer is taken, so message boxes do not shift the queue of file and text
    // answers.
    asked.push_back({Kind::MessageBox, text, title, {}, 0, informative});
}

}  // namespace vexm::common

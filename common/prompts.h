// The modal questions the windows ask: open and save dialogs, input boxes, message boxes with an OK button
// and the question about unsaved text.
// Windows ask through `Prompts`; the program passes `QtPrompts`, tests pass `ScriptedPrompts`, which gives
// queued answers and records every question, so no test ever blocks on a real dialog.
#pragma once

#include <QDir>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

namespace vexm::common {

// What a file dialog returns: the path and the filter the user left selected (1 is the first).
struct FileChoice {
    QString path;
    int filter_index = 1;
};

// Open: an existing file. OpenName: a name to open that the window may still complete (the Editor's
// Abrir adds ".asm"), so a name that is no file yet passes too. Save: any name; the window asks about
// replacing a file itself.
enum class FileDialogKind { Open, OpenName, Save };

// The answer to "Salvar as alterações?".
enum class SaveAnswer { Yes, No, Cancel };

class Prompts {
  public:
    virtual ~Prompts() = default;

    // A file dialog with a filter list in "Description|pattern|Description|pattern|" form, `file_name`
    // filled in and filter `filter_index` selected. Nothing when dismissed.
    virtual std::optional<FileChoice> choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                                                  const QString& filter, const QString& file_name,
                                                  int filter_index) = 0;
    // A question with the buttons Sim, Não and Cancelar; closing the box counts as Cancelar.
    virtual SaveAnswer ask_save(QWidget* parent, const QString& text, const QString& title) = 0;
    // A question with the buttons Sim and Não (the default); closing the box counts as Não.
    virtual bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) = 0;

    // An Open dialog: `filter` in "Description|pattern" form, `file_name` filled in. Nothing when dismissed.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter,
                                             const QString& file_name) = 0;
    // An input box; an empty text when cancelled.
    virtual QString input_box(QWidget* parent, const QString& prompt, const QString& title,
                              const QString& default_text) = 0;
    // A message box with an OK button; `informative`, when not empty, is the box's informative text (the
    // details below the message).
    virtual void message_box(QWidget* parent, const QString& text, const QString& title,
                             const QString& informative = QString()) = 0;
};

// The file dialog of `QtPrompts::choose_file` in two halves around its showing, so that a test can drive
// the real dialog (shown without a modal loop) through its own accept path: the set-up of a dialog for
// `kind`, `filter`, `file_name` and `filter_index`, and what an accepted dialog returns (nothing when the
// dialog was not accepted).
void prepare_file_dialog(QFileDialog& dialog, FileDialogKind kind, const QString& filter,
                         const QString& file_name, int filter_index);
std::optional<FileChoice> file_choice_of(const QFileDialog& dialog);

class QtPrompts : public Prompts {
  public:
    std::optional<FileChoice> choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                                          const QString& filter, const QString& file_name,
                                          int filter_index) override;
    SaveAnswer ask_save(QWidget* parent, const QString& text, const QString& title) override;
    bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) override;
    std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& file_name) override;
    QString input_box(QWidget* parent, const QString& prompt, const QString& title,
                      const QString& default_text) override;
    void message_box(QWidget* parent, const QString& text, const QString& title,
                     const QString& informative = QString()) override;
};

class ScriptedPrompts : public Prompts {
  public:
    enum class Kind { OpenFile, SaveFile, InputBox, MessageBox, SaveQuestion, YesNoQuestion };
    struct Question {
        Kind kind;
        QString text;  // the prompt, the message, or a file dialog's filter
        QString title;
        QString preset;        // the name filled into a file dialog, or an input box's default text
        int filter_index = 0;  // the filter a file dialog opened with
        QString informative;   // a message box's informative text
    };

    // The answer to the next Open dialog or input box; nullopt dismisses or cancels it. With no answer
    // queued, a dialog is dismissed and an input box cancelled.
    void next_answer(std::optional<QString> answer) {
        answers_.push_back({answer.has_value(), answer.value_or(QString()), 0});
    }
    // The answer to the next file dialog, with the filter the user left selected; given as Qt's file
    // dialogs give it, with "/" on every platform.
    void next_file(const QString& path, int filter_index) {
        answers_.push_back({true, QDir::fromNativeSeparators(path), filter_index});
    }
    // The answer to the next question about unsaved text; with none queued, the question is cancelled.
    void next_save_answer(SaveAnswer answer) { save_answers_.push_back(answer); }
    // The answer to the next yes/no question; with none queued, the answer is no.
    void next_yes_no_answer(bool yes) { yes_no_answers_.push_back(yes); }
    bool all_answers_used() const {
        return answers_.empty() && save_answers_.empty() && yes_no_answers_.empty();
    }

    std::vector<Question> asked;

    std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& file_name) override;
    std::optional<FileChoice> choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                                          const QString& filter, const QString& file_name,
                                          int filter_index) override;
    SaveAnswer ask_save(QWidget* parent, const QString& text, const QString& title) override;
    bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) override;
    QString input_box(QWidget* parent, const QString& prompt, const QString& title,
                      const QString& default_text) override;
    void message_box(QWidget* parent, const QString& text, const QString& title,
                     const QString& informative = QString()) override;

  private:
    std::optional<QString> take();

    struct Answer {
        bool given;  // false: dismiss or cancel
        QString text;
        int filter_index = 0;  // 0: the filter the dialog opened with
    };
    std::optional<Answer> take_answer();
    std::deque<Answer> answers_;
    std::deque<SaveAnswer> save_answers_;
    std::deque<bool> yes_no_answers_;
};

}  // namespace vexm::common

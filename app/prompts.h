// The modal questions the windows ask: open-file dialogs, input boxes and message boxes with an OK button.
// Windows ask through `Prompts`; the program passes `QtPrompts`, tests pass `ScriptedPrompts`, which gives
// queued answers and records every question, so no test ever blocks on a real dialog.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace vexm::app {

class Prompts {
  public:
    virtual ~Prompts() = default;

    // An Open dialog: `filter` in "Description|pattern" form, `file_name` filled in. Nothing when dismissed.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter,
                                             const QString& file_name) = 0;
    // An input box; an empty text when cancelled.
    virtual QString input_box(QWidget* parent, const QString& prompt, const QString& title,
                              const QString& default_text) = 0;
    // A message box with an OK button.
    virtual void message_box(QWidget* parent, const QString& text, const QString& title) = 0;
};

class QtPrompts : public Prompts {
  public:
    std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& file_name) override;
    QString input_box(QWidget* parent, const QString& prompt, const QString& title,
                      const QString& default_text) override;
    void message_box(QWidget* parent, const QString& text, const QString& title) override;
};

class ScriptedPrompts : public Prompts {
  public:
    enum class Kind { OpenFile, InputBox, MessageBox };
    struct Question {
        Kind kind;
        QString text;  // the prompt, the message, or an Open dialog's filter
        QString title;
        QString preset;  // the name filled into an Open dialog, or an input box's default text
    };

    // The answer to the next Open dialog or input box; nullopt dismisses or cancels it. With no answer
    // queued, a dialog is dismissed and an input box cancelled.
    void next_answer(std::optional<QString> answer) {
        answers_.push_back({answer.has_value(), answer.value_or(QString())});
    }
    bool all_answers_used() const { return answers_.empty(); }

    std::vector<Question> asked;

    std::optional<QString> open_file(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& file_name) override;
    QString input_box(QWidget* parent, const QString& prompt, const QString& title,
                      const QString& default_text) override;
    void message_box(QWidget* parent, const QString& text, const QString& title) override;

  private:
    std::optional<QString> take();

    struct Answer {
        bool given;  // false: dismiss or cancel
        QString text;
    };
    std::deque<Answer> answers_;
};

}  // namespace vexm::app

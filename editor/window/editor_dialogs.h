// The Editor's three small windows: find (`form_procurar`), find and replace (`form_subst`) and the about
// box (`form_sobre`). Each is made when the Editor shows it and goes when it is closed (a new showing
// starts afresh), stays above the Editor without blocking it, and carries its controls' specified names.
#pragma once

#include <QWidget>

#include "common/prompts.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace vexm::editorwin {

// What both search dialogs share: placement, the text to find, match case, Cancela and Esc.
class SearchDialog : public QWidget {
  public:
    // Runs the search from just after the Editor's selection; -1 when nothing is found.
    int search();

  protected:
    SearchDialog(QWidget* editor, QPlainTextEdit* text, common::Prompts& prompts, const char* name,
                 const QString& caption, QSize client);
    void cancel();
    void show_editor();
    // A message of the dialog, after which the dialog has the keyboard again (not the Editor, which the
    // window manager may activate when the message box goes).
    void tell(const QString& text, const QString& title);
    // Esc anywhere in the dialog is Cancela (the controls leave that key to their window).
    void keyPressEvent(QKeyEvent* event) override;

    QWidget* editor_;
    QPlainTextEdit* text_;
    common::Prompts& prompts_;
    QLineEdit* text1_ = nullptr;
    QCheckBox* check1_ = nullptr;
};

class FormProcurar : public SearchDialog {
  public:
    FormProcurar(QWidget* editor, QPlainTextEdit* text, common::Prompts& prompts);
    void proximo();  // "Próximo"
};

class FormSubst : public SearchDialog {
  public:
    FormSubst(QWidget* editor, QPlainTextEdit* text, common::Prompts& prompts);
    void substituir();        // "Substituir": the next occurrence
    void substituir_todas();  // "Substituir todas"

  private:
    QLineEdit* text2_ = nullptr;
};

// Comes up centred over the Editor; OK and Esc close it.
class FormSobre : public QWidget {
  public:
    explicit FormSobre(QWidget* editor);
    void ok();  // "OK": close, and the Editor in front

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* editor_;
};

}  // namespace vexm::editorwin

// The Editor's find, replace and about windows through their named controls, on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <memory>

#include "common/platform.h"
#include "common/program_values.h"
#include "common/prompts.h"
#include "editor/window/editor.h"

using vexm::common::ScriptedPrompts;
using vexm::editorwin::Editor;

namespace {

// A simulator link whose only action does nothing, so the Editor can be built and tested without a
// Simulator window.
class NoSimulator : public vexm::common::SimulatorLink {
  public:
    void open_simulator_afresh() override {}
};

// Answers as ScriptedPrompts does; when a message box goes, the window manager may give the keyboard to
// another window, as this one does when told which.
class MessagesMoveTheFocus : public ScriptedPrompts {
  public:
    void message_box(QWidget* parent, const QString& text, const QString& title,
                     const QString& informative = QString()) override {
        // The question is recorded first; then, if a target is set, the focus goes to it, as a
        // window manager may do when a box closes.
        ScriptedPrompts::message_box(parent, text, title, informative);
        if (focus_after_message) {
            QApplication::setActiveWindow(focus_after_message->window());
            focus_after_message->setFocus();
        }
    }
    // A QPointer, so a target that has been deleted is null and skipped.
    QPointer<QWidget> focus_after_message;
};

}  // namespace

// Each test gets a new folder, prompts and a shown Editor from init; cleanup deletes the Editor
// before the folder override is cleared.
class EditorDialogsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    MessagesMoveTheFocus prompts_;
    NoSimulator simulator_;
    // Built from prompts_ and simulator_, which are declared before it and so outlive it.
    std::unique_ptr<Editor> editor_;

    QPlainTextEdit* tprog() { return editor_->findChild<QPlainTextEdit*>("tprog"); }
    void set_text(const QString& text) {
        tprog()->setPlainText(text);
        QTextCursor c = tprog()->textCursor();
        // The caret is left at the end, so a test can tell that opening a dialog moves it to the
        // top.
        c.movePosition(QTextCursor::End);  // the caret anywhere: the dialogs start at the top
        tprog()->setTextCursor(c);
    }
    QWidget* dialog(const char* name) { return editor_->findChild<QWidget*>(QLatin1String(name)); }
    // A missing dialog or control aborts the whole run with its name, rather than crashing on a
    // null pointer later.
    template <typename T>
    T* in(const char* dialog_name, const char* control) {
        QWidget* d = dialog(dialog_name);
        if (!d) qFatal("no dialog %s", dialog_name);
        T* w = d->findChild<T*>(QLatin1String(control));
        if (!w) qFatal("no control %s", control);
        return w;
    }
    QWidget* open(const char* menu_item, const char* dialog_name) {
        editor_->findChild<QAction*>(QLatin1String(menu_item))->trigger();
        QWidget* d = dialog(dialog_name);
        // Opening must leave the dialog both created and visible.
        if (!d || !d->isVisible()) qFatal("%s did not open", dialog_name);
        return d;
    }
    void find(const QString& word, bool match_case = false) {
        in<QLineEdit>("form_procurar", "Text1")->setText(word);
        in<QCheckBox>("form_procurar", "Check1")->setChecked(match_case);
    }
    void click(const char* dialog_name, const char* button) { in<QPushButton>(dialog_name, button)->click(); }
    // The selection as (line, column, text); line and column from 1.
    QString selection() {
        const QTextCursor c = tprog()->textCursor();
        QTextCursor start(tprog()->document());
        // selectionStart is used, so the result is the same whichever way the selection was made.
        // On "  lda 3" as the third line, a hit in column 3 gives "3:3:lda".
        start.setPosition(c.selectionStart());
        return QStringLiteral("%1:%2:%3")
            .arg(start.blockNumber() + 1)
            .arg(start.positionInBlock() + 1)
            .arg(c.selectedText());
    }
    // The next control that Tab reaches.
    static QWidget* next_tab(QWidget* w) {
        // Walks the focus chain past widgets that do not take Tab; if none does, the loop ends
        // back at w and returns it.
        QWidget* n = w->nextInFocusChain();
        while (n != w && !(n->focusPolicy() & Qt::TabFocus))
            n = n->nextInFocusChain();
        return n;
    }
    const ScriptedPrompts::Question& last_message() { return prompts_.asked.back(); }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        vexm::common::set_program_dir_override(dir_->path().toStdString());
        vexm::common::program_values() = {};
        // A fresh object also clears focus_after_message left by an earlier test.
        prompts_ = MessagesMoveTheFocus{};
        editor_ = std::make_unique<Editor>(prompts_, simulator_);
        editor_->set_end_program([] {});
        editor_->show_editor();
    }
    void cleanup() {
        editor_.reset();
        vexm::common::set_program_dir_override({});
    }

    void dialogs_have_their_controls_and_places_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("place");
        // Each row is named dialog.control and gives the menu action, the caption, the control's
        // text and its position inside the dialog.
        auto row = [](const char* menu, const char* dialog, const char* caption, const char* control,
                      const char* text, QPoint place) {
            QTest::newRow((QByteArray(dialog) + "." + control).constData())
                << QString::fromLatin1(menu) << QString::fromLatin1(dialog) << QString::fromUtf8(caption)
                << QString::fromLatin1(control) << QString::fromUtf8(text) << place;
        };
        row("m_procurar", "form_procurar", "Procurar", "Label1", "Procurar:", {8, 15});
        row("m_procurar", "form_procurar", "Procurar", "Text1", "", {66, 13});
        row("m_procurar", "form_procurar", "Procurar", "Command1", "Próximo", {255, 14});
        row("m_procurar", "form_procurar", "Procurar", "Command2", "Cancela", {255, 42});
        row("m_procurar", "form_procurar", "Procurar", "Check1", "Coincidir Maiúsculo/Minúsculo", {12, 51});
        row("m_subst", "form_subst", "Substituir", "Label1", "Procurar:", {8, 12});
        row("m_subst", "form_subst", "Substituir", "Text1", "", {66, 10});
        row("m_subst", "form_subst", "Substituir", "Label2", "Substituir       por:", {6, 40});
        row("m_subst", "form_subst", "Substituir", "Text2", "", {66, 45});
        row("m_subst", "form_subst", "Substituir", "Command1", "Substituir", {255, 11});
        row("m_subst", "form_subst", "Substituir", "Command2", "Cancela", {255, 86});
        row("m_subst", "form_subst", "Substituir", "Check1", "Coincidir Maiúsculo/Minúsculo", {12, 87});
        row("m_sobre", "form_sobre", "Sobre Editor ASM...", "lblTitle", "Editor ASM", {70, 16});
        row("m_sobre", "form_sobre", "Sobre Editor ASM...", "lblVersion", "Editor ASM v0.71b", {70, 57});
        row("m_sobre", "form_sobre", "Sobre Editor ASM...", "lblDescription",
            "Depois de rodar o programa, feche o simulador para editá-lo novamente, ou de um duplo clique "
            "sobre o "
            "programa, edite-o e clique em rodar outra vez.",
            {70, 85});
        row("m_sobre", "form_sobre", "Sobre Editor ASM...", "picIcon", "", {16, 16});
    }
    void dialogs_have_their_controls_and_places() {
        QFETCH(QString, menu);
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QPoint, place);
        QWidget* d = open(menu.toLatin1().constData(), dialog.toLatin1().constData());
        QCOMPARE(d->windowTitle(), caption);
        QVERIFY(d->windowFlags() & Qt::Tool);  // above the Editor, not blocking it
        QWidget* w = d->findChild<QWidget*>(control);
        QVERIFY(w);
        // pos is relative to the dialog, so moving the dialog does not change it.
        QCOMPARE(w->pos(), place);
        QString shown;
        // Labels and buttons give their text; any other control, such as the Text1 line edits,
        // compares as empty.
        if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
        QCOMPARE(shown, text);
    }

    void search_dialogs_open_at_their_place_with_the_focus_in_text1() {
        QWidget* d = open("m_procurar", "form_procurar");
        QCOMPARE(d->pos(), QPoint(300, 200));
        QCOMPARE(d->size(), QSize(336, 80));
        QCOMPARE(d->focusWidget(), in<QWidget>("form_procurar", "Text1"));
        // Tab order: Text1, Próximo, Cancela, the check box.
        QCOMPARE(next_tab(in<QWidget>("form_procurar", "Text1")), in<QWidget>("form_procurar", "Command1"));
        QWidget* s = open("m_subst", "form_subst");
        QCOMPARE(s->size(), QSize(330, 113));
        QCOMPARE(next_tab(in<QWidget>("form_subst", "Text1")), in<QWidget>("form_subst", "Text2"));
        QCOMPARE(next_tab(in<QWidget>("form_subst", "Text2")), in<QWidget>("form_subst", "Command1"));
    }

    void proximo_finds_whole_words_from_the_top() {
        // LDAX and LDA_X are skipped, so the underscore counts as part of a word; "lda" matches
        // without case, and the comma after the last LDA ends that word.
        set_text(QStringLiteral("LDAX 1\nLDA_X 2\n  lda 3\nSTA LDA\nLDA, 5"));
        open("m_procurar", "form_procurar");
        QCOMPARE(tprog()->textCursor().position(), 0);  // the search starts at the top
        find(QStringLiteral("LDA"));
        click("form_procurar", "Command1");
        QCOMPARE(selection(), QStringLiteral("3:3:lda"));  // not inside LDAX or LDA_X
        click("form_procurar", "Command1");
        QCOMPARE(selection(), QStringLiteral("4:5:LDA"));
        // Enter in the text box is Próximo.
        QTest::keyClick(in<QLineEdit>("form_procurar", "Text1"), Qt::Key_Return);
        QCOMPARE(selection(), QStringLiteral("5:1:LDA"));
        QVERIFY(prompts_.asked.empty());
        // After the last hit the message comes, and the selection stays on "5:1:LDA".
        click("form_procurar", "Command1");  // after the last one: the message, the selection kept
        QCOMPARE(last_message().text, QStringLiteral("Palavra não encontrada."));
        QCOMPARE(last_message().title, QStringLiteral("Localizar"));
        QCOMPARE(selection(), QStringLiteral("5:1:LDA"));
    }

    // After each of the dialogs' messages the keyboard is back in the dialog's Text1, so the next Enter
    // searches again rather than replacing the selected word in the text.
    void after_a_message_the_dialog_keeps_the_keyboard_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::newRow("Palavra não encontrada.") << "form_procurar"
                                                 << "Command1";
        QTest::newRow("Substituição terminada.") << "form_subst"
                                                 << "Command1";
        QTest::newRow("Substituição terminada (n).") << "form_subst"
                                                     << "Command3";
    }
    void after_a_message_the_dialog_keeps_the_keyboard() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        const QByteArray name = dialog.toLatin1();
        // "LDA" is not in this text, so each button ends in its message and nothing is replaced.
        set_text(QStringLiteral("STA X\n"));
        QWidget* d = open(name == "form_procurar" ? "m_procurar" : "m_subst", name.constData());
        QVERIFY(QTest::qWaitForWindowActive(d));
        in<QLineEdit>(name.constData(), "Text1")->setText(QStringLiteral("LDA"));
        // The prompts send the focus to the text box after the message; the dialog must take it
        // back.
        prompts_.focus_after_message = tprog();
        click(name.constData(), button.toLatin1().constData());
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::MessageBox);
        // QTRY because the focus comes back after the message has returned, not during it.
        QTRY_COMPARE(QApplication::focusWidget(), in<QWidget>(name.constData(), "Text1"));
        QCOMPARE(editor_->source_text(), QStringLiteral("STA X\n"));
    }

    void match_case_skips_other_cases() {
        set_text(QStringLiteral("lda 1\nLda 2\nLDA 3\n"));
        open("m_procurar", "form_procurar");
        find(QStringLiteral("LDA"), true);
        click("form_procurar", "Command1");
        QCOMPARE(selection(), QStringLiteral("3:1:LDA"));
    }

    void the_search_goes_on_from_the_caret_the_user_moved() {
        set_text(QStringLiteral("X\nX\nX\n"));
        open("m_procurar", "form_procurar");
        find(QStringLiteral("X"));
        click("form_procurar", "Command1");
        QCOMPARE(selection(), QStringLiteral("1:1:X"));
        QTextCursor c(tprog()->document()->findBlockByNumber(2));
        tprog()->setTextCursor(c);
        click("form_procurar", "Command1");
        QCOMPARE(selection(), QStringLiteral("3:1:X"));
    }

    void a_long_text_is_searched_to_its_end() {
        // More than 40000 characters of filler before the only HLT, so the hit lies past position
        // 40000.
        QString text;
        while (text.size() < 40000)
            text += QStringLiteral("        NOP ; enchimento\n");
        text += QStringLiteral("FIM: HLT\n");
        set_text(text);
        open("m_procurar", "form_procurar");
        find(QStringLiteral("HLT"));
        click("form_procurar", "Command1");
        QVERIFY(tprog()->textCursor().selectionStart() > 40000);
        QCOMPARE(tprog()->textCursor().selectedText(), QStringLiteral("HLT"));
    }

    void substituir_replaces_the_next_one_as_typed() {
        set_text(QStringLiteral("ADD X\nADD X\n"));
        open("m_subst", "form_subst");
        in<QLineEdit>("form_subst", "Text1")->setText(QStringLiteral("X"));
        // The replacement's symbols are put in as typed, without special meaning.
        in<QLineEdit>("form_subst", "Text2")->setText(QStringLiteral("(A+^%~{}B)"));
        click("form_subst", "Command1");
        QCOMPARE(editor_->source_text(), QStringLiteral("ADD (A+^%~{}B)\nADD X\n"));
        // 14 is "ADD " (4) plus the 10 characters of the replacement.
        QCOMPARE(tprog()->textCursor().position(), 14);  // the caret after the replacement
        click("form_subst", "Command1");
        // The second click replaces the other X; the third finds none and gives the message.
        click("form_subst", "Command1");
        QCOMPARE(last_message().text, QStringLiteral("Substituição terminada."));
        QCOMPARE(last_message().title, QStringLiteral("Substituição"));
        QCOMPARE(editor_->source_text(), QStringLiteral("ADD (A+^%~{}B)\nADD (A+^%~{}B)\n"));
        QVERIFY(editor_->text_changed());
    }

    void substituir_todas_counts_and_replaces_each_once() {
        // Whole-word hits without case: X, (X), x and LDA X make 4, while X1 and X_X are skipped.
        // Each is replaced once, so the X1 put in is not searched again.
        set_text(QStringLiteral("X X1 X_X (X) x\nLDA X\n"));
        open("m_subst", "form_subst");
        in<QLineEdit>("form_subst", "Text1")->setText(QStringLiteral("X"));
        in<QLineEdit>("form_subst", "Text2")->setText(QStringLiteral("X1"));
        click("form_subst", "Command3");
        QCOMPARE(editor_->source_text(), QStringLiteral("X1 X1 X_X (X1) X1\nLDA X1\n"));
        QCOMPARE(last_message().text, QStringLiteral("Substituição terminada (4)."));
        QCOMPARE(last_message().title, QStringLiteral("Substituição"));
        QCOMPARE(tprog()->textCursor().position(), 0);  // Ctrl+Home after it
        // One undo step takes the whole of it back.
        tprog()->undo();
        QCOMPARE(editor_->source_text(), QStringLiteral("X X1 X_X (X) x\nLDA X\n"));
    }

    void substituir_todas_with_no_hit_says_zero() {
        set_text(QStringLiteral("LDA A\nHLT\n"));
        QTextCursor c(tprog()->document()->findBlockByNumber(1));
        open("m_subst", "form_subst");
        tprog()->setTextCursor(c);
        in<QLineEdit>("form_subst", "Text1")->setText(QStringLiteral("STA"));
        click("form_subst", "Command3");
        QCOMPARE(last_message().text, QStringLiteral("Substituição terminada (0)."));
        QCOMPARE(tprog()->textCursor().position(), 0);
        QVERIFY(!editor_->text_changed());
    }

    void esc_and_cancela_close_and_a_new_showing_starts_afresh_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("escape");
        QTest::newRow("procurar, Cancela") << "m_procurar"
                                           << "form_procurar" << false;
        QTest::newRow("procurar, Esc") << "m_procurar"
                                       << "form_procurar" << true;
        QTest::newRow("subst, Cancela") << "m_subst"
                                        << "form_subst" << false;
        QTest::newRow("subst, Esc") << "m_subst"
                                    << "form_subst" << true;
    }
    void esc_and_cancela_close_and_a_new_showing_starts_afresh() {
        QFETCH(QString, menu);
        QFETCH(QString, dialog);
        QFETCH(bool, escape);
        // Kept as QByteArray values so the constData pointers stay valid for the whole test.
        const QByteArray m = menu.toLatin1(), d = dialog.toLatin1();
        QPointer<QWidget> first = open(m.constData(), d.constData());
        in<QLineEdit>(d.constData(), "Text1")->setText(QStringLiteral("LDA"));
        if (escape) {
            QTest::keyClick(in<QLineEdit>(d.constData(), "Text1"), Qt::Key_Escape);
        } else {
            click(d.constData(), "Command2");
        }
        // QTRY because the dialog is deleted later, not at once; a null pointer shows the window
        // was destroyed, not only hidden.
        QTRY_VERIFY(first.isNull());  // unloaded
        QVERIFY(editor_->isVisible());
        open(m.constData(), d.constData());
        // Text1 is empty again, so the dialog is a new one, not the old one shown again.
        QCOMPARE(in<QLineEdit>(d.constData(), "Text1")->text(), QString());
    }

    // It comes up centred over the Editor (wherever that is); OK and Esc close it.
    void about_box_comes_over_the_editor_and_closes_with_ok_or_esc_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("OK") << false;
        QTest::newRow("Esc") << true;
    }
    void about_box_comes_over_the_editor_and_closes_with_ok_or_esc() {
        QFETCH(bool, escape);
        // Moved away from its place, so the check below shows the box follows the Editor wherever
        // it is.
        editor_->move(230, 140);
        QPointer<QWidget> about = open("m_sobre", "form_sobre");
        QCOMPARE(in<QLabel>("form_sobre", "lblVersion")->text(), QStringLiteral("Editor ASM v0.71b"));
        QCOMPARE(in<QPushButton>("form_sobre", "cmdOK")->text(), QStringLiteral("OK"));
        // The description is shown whole, above the line and the button.
        auto* description = in<QLabel>("form_sobre", "lblDescription");
        // The description ends above Line1, and the OK button lies inside the box, so nothing is
        // cut off.
        QVERIFY(description->geometry().bottom() < in<QWidget>("form_sobre", "Line1")->y());
        QVERIFY(in<QWidget>("form_sobre", "cmdOK")->geometry().bottom() < about->height());
        const QPoint off = about->frameGeometry().center() - editor_->frameGeometry().center();
        // Up to 2 pixels off in all, allowing for rounding when centring; the message gives the x
        // and y offsets.
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
        if (escape) {
            QTest::keyClick(in<QPushButton>("form_sobre", "cmdOK"), Qt::Key_Escape);
        } else {
            click("form_sobre", "cmdOK");
        }
        QTRY_VERIFY(about.isNull());
        QVERIFY(editor_->isVisible());
    }

    void toolbar_buttons_open_the_search_dialogs() {
        // The toolbar's procurar and subst actions open the same dialogs as the menu items.
        editor_->findChild<QAction*>("procurar")->trigger();
        QVERIFY(dialog("form_procurar"));
        editor_->findChild<QAction*>("subst")->trigger();
        QVERIFY(dialog("form_subst"));
    }
};

// QTEST_MAIN builds the application and runs each slot between init and cleanup.
QTEST_MAIN(EditorDialogsTest)
#include "editor_dialogs_test.moc"

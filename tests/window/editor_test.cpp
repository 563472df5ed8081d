// The Editor window through its named controls and commands, on the offscreen platform: the fresh window,
// the file commands and their dialogs, the bytes written, the unsaved-text question, recent files and
// marks across a restart, closing, the switch between both windows, and shortcuts inside the text box.
#include "editor/window/editor.h"

#include "editor/window/source_box.h"
#include "editor/window/syntax_colours.h"
#include "editor/window/text_search.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "app/program.h"
#include "asm/assembler.h"
#include "asm/writers.h"
#include "common/file_ops.h"
#include "common/platform.h"
#include "common/preferences_file.h"
#include "common/program_icon.h"
#include "common/program_values.h"
#include "common/prompts.h"
#include "editor/editor_rules.h"
#include "test_programs.h"
#include "window_test_util.h"

using vexm::common::FileChoice;
using vexm::common::FileDialogKind;
using vexm::common::SaveAnswer;
using vexm::common::ScriptedPrompts;
using vexm::editorwin::Editor;
using vexm::testing::kSoma;
using vexm::testing::platform_lines;
using vexm::testing::read_bytes;
using vexm::testing::write_bytes;

namespace {

// The new text's bytes on disk: CR LF between lines and no line end after ".enddata", while
// source_text() shows the same lines joined by LF. The tests compare written files against this.
const QByteArray kTemplate(".code\r\n\r\n.endcode\r\n\r\n\r\n\r\n.data\r\n\r\n.enddata");

// Counts calls of open_simulator_afresh, so a test can check that F4 or Simulador asked for a
// fresh Simulator window without one being made.
class CountingSimulator : public vexm::common::SimulatorLink {
  public:
    // Reset to zero by init() through a fresh CountingSimulator before each test; a test reads it
    // after the command.
    int opened = 0;
    void open_simulator_afresh() override { ++opened; }
};

// Collects every entry's text in list order. The tests compare l_asm's entries with the lines of
// the opened file this way.
QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Shows the real file dialog, set up as the program sets it up, without a modal loop, and lets the test
// work it as a student would; what comes back is what the dialog's own accept path left in it.
class RealDialogPrompts : public ScriptedPrompts {
  public:
    // The test's hands on the shown dialog, called while it is visible. When it is left empty, the
    // dialog's result is whatever prepare_file_dialog set up.
    std::function<void(QFileDialog&)> drive;

    // First hands the call to ScriptedPrompts, so it is recorded in asked like any other question.
    // It then builds and prepares a real dialog, lets drive work it, and reads the outcome with
    // file_choice_of while the dialog still exists. The dialog is local and is destroyed on
    // return.
    std::optional<FileChoice> choose_file(QWidget* parent, FileDialogKind kind, const QString& title,
                                          const QString& filter, const QString& file_name,
                                          int filter_index) override {
        ScriptedPrompts::choose_file(parent, kind, title, filter, file_name, filter_index);  // recorded
        QFileDialog dialog(parent, title);
        vexm::common::prepare_file_dialog(dialog, kind, filter, file_name, filter_index);
        // drive finds the dialog's children by object name (listView, fileNameEdit, buttonBox).
        // Only Qt's own widget dialog has those children; a native one does not.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // show() instead of exec(). exec() would block in its own modal loop until the dialog
        // closed, so drive could never run.
        dialog.show();
        if (drive) drive(dialog);
        // Whatever the dialog's accept path left (the selected file and name filter) becomes the
        // answer, or none when it was not accepted.
        return vexm::common::file_choice_of(dialog);
    }
};

// The visible entries of a menu: captions, with "-" for a separator.
QStringList entries(QMenu* menu) {
    QStringList out;
    // Each action is listed by its object name, so the comparisons below use the m_ names and not
    // the visible texts.
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

}  // namespace

// Qt Test runs each private slot between init() and cleanup(). Every test therefore gets an empty
// temporary folder as the program folder, cleared program values, a fresh prompt script and
// simulator counter, and a newly shown Editor built on them.
class EditorTest : public QObject {
    Q_OBJECT

  private:
    // Recreated per test. It is the program folder through the override, so efcache.dat,
    // vexmsim.ini and the preferences file land here.
    std::unique_ptr<QTemporaryDir> dir_;
    // Scripted answers queued by a test before a command, and the record (asked) of every question
    // and dialog the Editor showed.
    ScriptedPrompts prompts_;
    CountingSimulator simulator_;
    // Built after the folder override and the value reset in init(), so it starts from an empty
    // folder.
    std::unique_ptr<Editor> editor_;
    // Counts end_program calls, that is, how often closing the Editor ended the whole program.
    int program_ends_ = 0;

    // As the windows show paths: with the platform's separators.
    QString path(const QString& name) const { return QDir::toNativeSeparators(dir_->filePath(name)); }

    // The end hook is set before the window is shown, so a close in a test increments
    // program_ends_ instead of running the program's real end.
    std::unique_ptr<Editor> make_editor() {
        auto e = std::make_unique<Editor>(prompts_, simulator_);
        e->set_end_program([this] { ++program_ends_; });
        // Without show_editor the controls would not be visible, and the isVisible checks on
        // tprog, l_asm and the panels would fail.
        e->show_editor();
        return e;
    }

    // Looks up a descendant by object name and type. When it is missing, qFatal stops the whole
    // run at once instead of handing a null pointer to the test.
    template <typename T>
    T* get(const char* name) {
        T* w = editor_->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QPlainTextEdit* tprog() { return get<QPlainTextEdit>("tprog"); }
    QListWidget* l_asm() { return get<QListWidget>("l_asm"); }
    // Fires the action exactly as its menu item, toolbar button or shortcut would.
    void trigger(const char* name) { get<QAction>(name)->trigger(); }
    bool checked(const char* name) { return get<QAction>(name)->isChecked(); }
    QString title() { return editor_->windowTitle(); }
    // The answer (path and filter index) must be queued before Abrir runs, because the Editor
    // takes the dialog's result from the script. Filter 1 is "Arquivos ASM (*.asm)", the filter
    // under which a name without an extension gains ".asm".
    void open(const QString& file, int filter = 1) {
        prompts_.next_file(file, filter);
        trigger("m_abrir");
    }
    // Replaces the whole text as a user would (select all, type over it): a change of the text.
    void edit_to(const QString& text) {
        // A cursor over the whole document replaces the text through the document's editing path,
        // so the Editor sees an edit and text_changed() turns true.
        QTextCursor c(tprog()->document());
        c.select(QTextCursor::Document);
        c.insertText(text);
    }
    void type(const QString& text) {
        // Focus first, so the keys act as a student's typing at the caret and the status panel
        // follows them.
        tprog()->setFocus();
        QTest::keyClicks(tprog(), text);
    }

  private slots:
    // Order matters. The override must point at the new folder before make_editor runs, or the
    // Editor would read settings and recent files from the real program folder.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        vexm::common::set_program_dir_override(dir_->path().toStdString());
        // Clears values shared across the program, such as XsloadPath and simulator_open_request,
        // that an earlier test may have set.
        vexm::common::program_values() = {};
        prompts_ = ScriptedPrompts{};
        simulator_ = CountingSimulator{};
        program_ends_ = 0;
        editor_ = make_editor();
    }
    void cleanup() {
        // The Editor is destroyed while the override still points at the temporary folder.
        editor_.reset();
        vexm::common::set_program_dir_override({});
    }

    // --- The fresh window ---

    void fresh_window_holds_the_template_and_its_title() {
        // Without a file the title carries "[Não Gravado]" in place of a path.
        QCOMPARE(title(), QStringLiteral("Editor ASM v0.71b [Não Gravado]"));
        // The window holds the template with LF; the same lines are written with CR LF, as
        // kTemplate shows.
        QCOMPARE(editor_->source_text(), QStringLiteral(".code\n\n.endcode\n\n\n\n.data\n\n.enddata"));
        QCOMPARE(tprog()->document()->firstBlock().text(), QStringLiteral(".code"));
        QCOMPARE(tprog()->document()->lastBlock().text(), QStringLiteral(".enddata"));
        QVERIFY(!editor_->text_changed());
        QVERIFY(!l_asm()->isVisible());
        QVERIFY(tprog()->isVisible());
        // Lines are never wrapped, so a line of the box is a line of the file.
        QCOMPARE(tprog()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(tprog()->palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(tprog()->palette().color(QPalette::Base).lightness() < 60);
        // Either check proves a monospaced font. The font-info flag alone is not relied on: equal
        // advances of 'i' and 'W' also pass.
        QVERIFY(QFontInfo(tprog()->font()).fixedPitch() ||
                QFontMetrics(tprog()->font()).horizontalAdvance('i') ==
                    QFontMetrics(tprog()->font()).horizontalAdvance('W'));
        // Saved as it stands, the template is its bytes exactly.
        prompts_.next_file(path("novo.asm"), 1);
        // No file is known yet, so Salvar asks for a name; the queued name answers it.
        QVERIFY(editor_->salvar());
        QCOMPARE(read_bytes(path("novo.asm")), kTemplate);
    }

    // The assembler is sought beside the running test executable. On Windows the expected path
    // gains ".exe" and backslashes, since the window shows native separators.
    void vexmasm_is_looked_for_beside_the_program() {
#ifdef Q_OS_WIN
        const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/vexmasm.exe");
        QCOMPARE(editor_->assembler_path(), QDir::toNativeSeparators(expected));
#else
        QCOMPARE(editor_->assembler_path(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/vexmasm"));
#endif
    }

    void status_bar_has_its_panels_and_a_simple_mode() {
        // The bar and its panels are found by the names they were given in the window.
        auto* bar = get<QStatusBar>("StBar1");
        // The first panel, empty as designed, shows where the caret is: the one change of a designed text.
        QCOMPARE(get<QLabel>("panel1")->text(), QStringLiteral("Linha 1, Coluna 1"));
        QCOMPARE(get<QLabel>("panel2")->text(), QStringLiteral("CAPS"));
        QCOMPARE(get<QLabel>("panel2")->toolTip(), QStringLiteral("Caps Lock"));
        QCOMPARE(get<QLabel>("panel3")->text(), QStringLiteral("NUM"));
        QCOMPARE(get<QLabel>("panel3")->toolTip(), QStringLiteral("Num Lock"));
        QCOMPARE(get<QLabel>("panel4")->text(), QStringLiteral("INS"));
        QCOMPARE(get<QLabel>("panel4")->toolTip(), QStringLiteral("Insert"));
        QVERIFY(bar->isVisible());
        // Simple mode shows one message over the whole bar and hides the key panels.
        editor_->set_status_simple(QStringLiteral("Sucesso."));
        QVERIFY(editor_->status_simple());
        QVERIFY(!get<QLabel>("panel2")->isVisible());
        QCOMPARE(editor_->status_text(), QStringLiteral("Sucesso."));
        // Typing puts the bar back into its normal mode.
        type(QStringLiteral("x"));
        // Any typing leaves simple mode. The first panel then shows the caret again, column 2
        // after one letter at the start.
        QVERIFY(!editor_->status_simple());
        QVERIFY(get<QLabel>("panel2")->isVisible());
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 1, Coluna 2"));
        // The first panel takes the room the others leave, at any width, and its longest text fits.
        auto* place = get<QLabel>("panel1");
        // The window is widened, then narrowed back to the first width, so panel1 is checked while
        // growing and while shrinking.
        for (const int width : {446, 700, 446}) {
            editor_->resize(width, editor_->height());
            QCoreApplication::processEvents();
            // panel1 covers its whole container, which takes the room the fixed panels leave.
            QCOMPARE(place->geometry(), QRect(QPoint(0, 0), place->parentWidget()->size()));
            // The distance from panel1's container's right edge to panel2 must stay between 1 and
            // 9 pixels: no overlap and no wide hole.
            const int gap = get<QLabel>("panel2")->x() - place->parentWidget()->geometry().right();
            QVERIFY2(gap > 0 && gap < 10, qPrintable(QString::number(gap)));
        }
        // The widest form the panel shows (a line number of four digits and a three-digit byte
        // count) must fit at 446 pixels, the width the loop ended on.
        place->setText(QStringLiteral("Linha 7000: 119 bytes, o montador lê 78"));
        QVERIFY(place->sizeHint().width() <= place->width());
    }

    void toolbar_has_twelve_buttons_in_order() {
        auto* bar = get<QToolBar>("Toolbar1");
        QStringList keys, tips;
        // Separators are skipped, so only the twelve buttons are compared, in order.
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            keys << a->objectName();
            tips << a->toolTip();
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            // Buttons show only their icons; their names come through the tool tips checked below.
            QVERIFY(a->text().isEmpty());
        }
        QCOMPARE(keys, QStringList({"novo", "abrir", "salvar", "imprimir", "procurar", "subst", "recortar",
                                    "copiar", "colar", "montar", "rodar", "download"}));
        QCOMPARE(tips, QStringList({"Novo", "Abrir", "Salvar", "Imprimir", "Procurar", "Substituir",
                                    "Recortar", "Copiar", "Colar", "Montar", "Rodar", "Download"}));
        // A button runs its menu item's command.
        get<QAction>("salvar")->trigger();
        // A single Save dialog, because the fresh window has no file yet.
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QCOMPARE(prompts_.asked[0].kind, ScriptedPrompts::Kind::SaveFile);
    }

    void menus_have_their_items_texts_and_shortcuts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        // A row with no key passes an empty QKeySequence, meaning the item has no shortcut. The
        // four edit items carry their keys only inside their text.
        auto row = [](const char* name, const char* text, QKeySequence key = {}) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text) << key;
        };
        // F4, the first item of Arquivo, switches to the Simulator window.
        row("m_simulador", "&Simulador", QKeySequence(Qt::Key_F4));
        row("m_novo", "&Novo", QKeySequence(Qt::CTRL | Qt::Key_N));
        row("m_abrir", "&Abrir", QKeySequence(Qt::CTRL | Qt::Key_A));
        row("m_salvar", "&Salvar", QKeySequence(Qt::CTRL | Qt::Key_S));
        row("m_salvarcomo", "Salvar c&omo...");
        row("m_imprimir", "&Imprimir", QKeySequence(Qt::CTRL | Qt::Key_I));
        row("m_sair", "S&air", QKeySequence(Qt::CTRL | Qt::Key_F4));
        row("m_recortar", "&Recortar          Ctrl+X");
        row("m_copiar", "&Copiar              Ctrl+C");
        row("m_colar", "&Colar                Ctrl+V");
        row("m_deletar", "&Deletar             Del");
        row("m_procurar", "&Procurar", QKeySequence(Qt::CTRL | Qt::Key_P));
        row("m_subst", "S&ubstituir", QKeySequence(Qt::CTRL | Qt::Key_U));
        row("m_downbit", "Caminho do .&BIT");
        row("m_downpath", "Caminho do &XSLOAD");
        row("m_montar", "&Montar", QKeySequence(Qt::Key_F5));
        row("m_rodar", "&Rodar", QKeySequence(Qt::SHIFT | Qt::Key_F5));
        row("m_rdireto", "&Roda Direto");
        row("m_rsocarrega", "&Só carrega no Simulador");
        row("m_download", "&Download", QKeySequence(Qt::CTRL | Qt::Key_D));
        row("m_lnormal", "&Normal");
        row("m_lvhdl", "&VHDL");
        row("m_hex", "&HEX");
        row("m_sobre", "&Sobre...", QKeySequence(Qt::Key_F1));
    }
    // Uses findChild and QVERIFY instead of get(), so a missing item fails only its own row and
    // does not end the whole run.
    void menus_have_their_items_texts_and_shortcuts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        auto* a = editor_->findChild<QAction*>(name);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        QCOMPARE(a->shortcut(), shortcut);
    }

    // The menu bar's titles in order, with their mnemonic ampersands.
    void menus_stand_in_order_with_their_separators_and_marks() {
        QStringList titles;
        for (QAction* a : editor_->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"&Arquivo", "&Editar", "&Opções", "&Executar", "&Listagem", "E&xibir",
                                      "&Ajuda"}));
        // Four recent-file entries stand between separators, before Sair.
        QCOMPARE(
            entries(get<QMenu>("m_arquivo")),
            QStringList({"m_simulador", "-", "m_novo", "m_abrir", "m_salvar", "m_salvarcomo", "-",
                         "m_imprimir", "-", "m_cache1", "m_cache2", "m_cache3", "m_cache4", "-", "m_sair"}));
        QCOMPARE(entries(get<QMenu>("m_editar")), QStringList({"m_recortar", "m_copiar", "m_colar",
                                                               "m_deletar", "-", "m_procurar", "m_subst"}));
        QCOMPARE(entries(get<QMenu>("m_executar")),
                 QStringList({"m_montar", "m_rodar", "-", "m_rdireto", "m_rsocarrega", "-", "m_download"}));
        QCOMPARE(entries(get<QMenu>("m_listagem")), QStringList({"m_lnormal", "m_lvhdl", "-", "m_hex"}));
        QCOMPARE(entries(get<QMenu>("m_exibir")), QStringList({"m_cores"}));
        QCOMPARE(get<QAction>("m_cores")->text(), QStringLiteral("&Cores na sintaxe"));
        QVERIFY(get<QAction>("m_cores")->isCheckable());
        // "Só carrega no Simulador" starts marked and "Roda Direto" unmarked. The listing kinds
        // and HEX start unmarked.
        QVERIFY(checked("m_rsocarrega"));
        QVERIFY(!checked("m_rdireto") && !checked("m_lnormal") && !checked("m_lvhdl") && !checked("m_hex"));
        // No efcache.dat yet: the four entries are empty.
        QCOMPARE(get<QAction>("m_cache1")->text(), QStringLiteral("1."));
        QCOMPARE(get<QAction>("m_cache4")->text(), QStringLiteral("4."));
    }

    // Normal and VHDL exclude each other, and a second click on the marked one clears both. HEX
    // toggles on its own. Roda Direto and Só carrega behave as a pair of radio buttons, with one
    // always marked.
    void option_marks_follow_their_rules() {
        trigger("m_lnormal");
        QVERIFY(checked("m_lnormal") && !checked("m_lvhdl"));
        trigger("m_lvhdl");
        QVERIFY(!checked("m_lnormal") && checked("m_lvhdl"));
        trigger("m_lvhdl");  // a second click on the marked kind leaves none marked
        QVERIFY(!checked("m_lnormal") && !checked("m_lvhdl"));
        trigger("m_hex");
        QVERIFY(checked("m_hex"));
        trigger("m_hex");
        QVERIFY(!checked("m_hex"));
        trigger("m_rdireto");
        QVERIFY(checked("m_rdireto") && !checked("m_rsocarrega"));
        QVERIFY(editor_->run_directly());
        trigger("m_rdireto");  // marking the marked one keeps it marked
        QVERIFY(checked("m_rdireto") && !checked("m_rsocarrega"));
        trigger("m_rsocarrega");
        QVERIFY(!checked("m_rdireto") && checked("m_rsocarrega"));
    }

    // --- Saving ---

    void salvar_right_after_start_asks_for_a_name() {
        // A name typed without an extension under filter 1 is written with ".asm" added.
        prompts_.next_file(path("prog"), 1);
        trigger("m_salvar");
        QCOMPARE(prompts_.asked.size(), size_t(1));
        const auto& q = prompts_.asked[0];
        QCOMPARE(q.kind, ScriptedPrompts::Kind::SaveFile);
        // With no file yet, the dialog opens on "*.asm", under the first filter.
        QCOMPARE(q.preset, QStringLiteral("*.asm"));
        QCOMPARE(q.filter_index, 1);
        // The filter is given as "description|pattern|" pairs, each ending in "|".
        QCOMPARE(q.text, QStringLiteral("Arquivos ASM (*.asm)|*.asm|Todos arquivos (*.*)|*.*|"));
        // The template's bytes exactly, under the completed name.
        QCOMPARE(read_bytes(path("prog.asm")), kTemplate);
        QCOMPARE(title(), QStringLiteral("Editor ASM v0.71b [%1]").arg(path("prog.asm")));
        // A saved file goes first in the recent list.
        QCOMPARE(get<QAction>("m_cache1")->text(), QStringLiteral("1.%1").arg(path("prog.asm")));
        // Now the file is known: the next Salvar writes it without a question.
        type(QStringLiteral("; fim"));
        // The caret was at the start, so "; fim" went in before ".code". The file is known now, so
        // Salvar writes it without a dialog; the count of questions stays at one.
        trigger("m_salvar");
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QVERIFY(read_bytes(path("prog.asm")).startsWith("; fim.code\r\n"));
    }

    void salvar_como_adds_asm_only_to_a_name_without_a_dot_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // Only a name with no dot gains ".asm"; "prog.txt" and "prog.bak" are written as typed.
        QTest::newRow("prog") << "prog"
                              << "prog.asm";
        QTest::newRow("prog.txt") << "prog.txt"
                                  << "prog.txt";
        QTest::newRow("prog.bak") << "prog.bak"
                                  << "prog.bak";
        // A dot in a folder's name does not count: only the file's own name is looked at, so
        // "v1.2/prog" still gains ".asm".
        QTest::newRow("dotted folder") << "v1.2/prog"
                                       << "v1.2/prog.asm";
    }
    void salvar_como_adds_asm_only_to_a_name_without_a_dot() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // Made in every row, so the dotted-folder row has a folder to write into.
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("v1.2")));
        prompts_.next_file(path(typed), 1);
        trigger("m_salvarcomo");
        QCOMPARE(read_bytes(path(written)), kTemplate);
        QCOMPARE(editor_->current_path(), path(written));
        QVERIFY(!editor_->save_cancelled());
        // The last question is the Save dialog itself: no file existed, so no replace question
        // followed.
        QVERIFY(prompts_.asked.back().kind == ScriptedPrompts::Kind::SaveFile);  // a new file: no question
    }

    // An existing file is replaced only when the student says so, also when the name typed ("prog")
    // only becomes its name ("prog.asm") after the dialog.
    void salvar_como_asks_before_replacing_a_file_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("replace");
        // "prog" becomes "prog.asm" only after the dialog, and that file exists, so the question
        // must still come. The rows cover both answers and the full name.
        QTest::newRow("prog, no") << "prog" << false;
        QTest::newRow("prog, yes") << "prog" << true;
        QTest::newRow("prog.asm, no") << "prog.asm" << false;
    }
    void salvar_como_asks_before_replacing_a_file() {
        QFETCH(QString, typed);
        QFETCH(bool, replace);
        const QByteArray old("; o trabalho de ontem\r\n");
        // The file to be replaced holds other text, so the outcome shows whether it was
        // overwritten.
        write_bytes(path("prog.asm"), old);
        prompts_.next_file(path(typed), 1);
        // Queued before the command; it answers the replace question.
        prompts_.next_yes_no_answer(replace);
        trigger("m_salvarcomo");
        const auto& question = prompts_.asked.back();
        QVERIFY(question.kind == ScriptedPrompts::Kind::YesNoQuestion);
        QCOMPARE(question.text, QStringLiteral("O arquivo %1 já existe.\nDeseja substituí-lo?")
                                    .arg(QDir::toNativeSeparators(path("prog.asm"))));
        QCOMPARE(question.title, QStringLiteral("Salvar como"));
        // A refusal leaves the old bytes; a Sim writes the template over them.
        QCOMPARE(read_bytes(path("prog.asm")), replace ? kTemplate : old);
        QCOMPARE(editor_->save_cancelled(), !replace);
        // After a refusal the window still has no file; "*.asm" is what it holds then, the same
        // preset the Save dialog opens on.
        QCOMPARE(editor_->current_path(), replace ? path("prog.asm") : QStringLiteral("*.asm"));
    }

    void salvar_como_cancelled_sets_save_cancelled_and_says_nothing() {
        // No file is queued, so the Save dialog comes back without a name.
        trigger("m_salvarcomo");  // dismissed
        // save_cancelled() reports a dismissed dialog as a save that did not happen, and no
        // message follows it.
        QVERIFY(editor_->save_cancelled());
        QCOMPARE(title(), QStringLiteral("Editor ASM v0.71b [Não Gravado]"));
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::SaveFile);  // no message
    }

    // A write that fails (unlike a dismissed dialog) is said, with the system's reason; nothing else
    // changes: the text stays unsaved and Montar assembles nothing.
    void a_failed_write_in_salvar_como_says_why_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");  // what the Save dialog is answered with
        QTest::addColumn<bool>("full_disk");
        QTest::addColumn<bool>("opened");  // a file was open (else the text is new)
        // The missing folder fails the write in Salvar como itself.
        QTest::newRow("Salvar como, no such folder") << "m_salvarcomo"
                                                     << "no/such/dir/prog.asm" << false << true;
        // Salvar first writes the open prog.asm and fails under the size limit. It then falls back
        // to Salvar como, whose name outro.asm fails too, so the message names outro.asm.
        QTest::newRow("Salvar, full disk") << "m_salvar"
                                           << "outro.asm" << true << true;
        // Montar over new text asks for a name first. The failed write must stop it before
        // anything is assembled.
        QTest::newRow("Montar of a new text, no such folder") << "m_montar"
                                                              << "no/such/dir/prog.asm" << false << false;
    }
    // All three rows share one outcome: a single message with the system's reason, the text still
    // unsaved, prog.asm untouched, and no debug.inf written.
    void a_failed_write_in_salvar_como_says_why() {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(bool, full_disk);
        QFETCH(bool, opened);
#ifdef _WIN32
        // The disk-full row depends on RLIMIT_FSIZE, a POSIX limit.
        if (full_disk) QSKIP("a full disk is made with a file-size limit, which Windows does not have");
#endif
        const QByteArray old("LDA A\r\nHLT\r\n");
        write_bytes(path("prog.asm"), old);
        if (opened) open(path("prog.asm"));
        // 200000 characters, far past the 16 KiB limit set below, so a limited write cannot
        // finish.
        edit_to(QString(200000, QLatin1Char('x')));
        prompts_.next_file(path(name), 1);
#ifndef _WIN32
        // The current file-size limit is kept so it can be put back right after the command.
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignored,
        // the write instead fails with EFBIG, which the Editor can report.
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        if (full_disk) {
            struct rlimit small = saved;
            // 16 KiB: enough for small writes, too little for the 200000-character text.
            small.rlim_cur = 16 * 1024;
            setrlimit(RLIMIT_FSIZE, &small);
        }
#endif
        trigger(command.toLatin1().constData());
#ifndef _WIN32
        // Limit and signal are put back before any check, so the test log and later tests can
        // write freely.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
#endif
        // A failed write counts as a save that did not happen, as a dismissed dialog does.
        QVERIFY(editor_->save_cancelled());
        QVERIFY(editor_->text_changed());
        QCOMPARE(editor_->current_path(), opened ? path("prog.asm") : QStringLiteral("*.asm"));
        // prog.asm keeps its bytes in every row, including the one where Salvar tried it first.
        QCOMPARE(read_bytes(path("prog.asm")), old);
        const auto& said = prompts_.asked.back();
        QCOMPARE(said.kind, ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(said.text, QStringLiteral("Não foi possível salvar o arquivo %1.")
                                .arg(QDir::toNativeSeparators(path(name))));
        QCOMPARE(said.title, QStringLiteral("Editor ASM v0.71b"));
        // The system's words for it.
#ifdef _WIN32
        // There the system's own message for a missing folder (ERROR_PATH_NOT_FOUND).
        constexpr int kPathNotFound = 3;
        // qt_error_string turns a Windows error code into the system's own text, which the message
        // must contain.
        const QString reason = qt_error_string(kPathNotFound);
#else
        // strerror gives the C library's words for the expected error: EFBIG for the size limit,
        // ENOENT for the missing folder.
        const QString reason = QString::fromLocal8Bit(std::strerror(full_disk ? EFBIG : ENOENT));
#endif
        QVERIFY2(said.informative.contains(reason), qPrintable(said.informative));
        // Exactly one message in the whole run. In the full-disk row, Salvar's first failure is
        // not reported apart from Salvar como's.
        QCOMPARE(std::count_if(prompts_.asked.begin(), prompts_.asked.end(),
                               [](const auto& q) { return q.kind == ScriptedPrompts::Kind::MessageBox; }),
                 1);
        // debug.inf does not exist, which shows that Montar stopped at the failed save.
        QVERIFY(!QFile::exists(path("debug.inf")));  // nothing assembled
    }

    // A source whose folder cannot be written (the installed examples) is saved elsewhere: Salvar como's
    // dialog opens in the student's own folder (made when missing) with the file's name filled in.
    void salvar_como_offers_the_students_folder_data() {
        QTest::addColumn<QString>("folder");  // what becomes of the source's folder after it was opened
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("elsewhere");
        // A folder made read-only after opening, one deleted, and one left writable. Only the
        // writable folder keeps the dialog on the source's own folder.
        QTest::newRow("read-only, Salvar") << "read-only"
                                           << "m_salvar" << true;
        QTest::newRow("read-only, Salvar como") << "read-only"
                                                << "m_salvarcomo" << true;
        QTest::newRow("gone, Salvar") << "gone"
                                      << "m_salvar" << true;
        QTest::newRow("writable, Salvar como") << "writable"
                                               << "m_salvarcomo" << false;
    }
    // Opens a file from an "exemplos" folder, changes the folder as the row says, edits, then
    // saves. It checks where the Save dialog opened, whether the student's folder was made, and
    // what was written where.
    void salvar_como_offers_the_students_folder() {
        QFETCH(QString, folder);
        QFETCH(QString, command);
        QFETCH(bool, elsewhere);
        const QString examples = path("exemplos");
        // The folder is made in the temporary folder so it can be made read-only or deleted.
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("exemplos")));
        write_bytes(examples + "/multiplica.asm", "HLT\n");
        open(examples + "/multiplica.asm");
        if (folder == "read-only") {
            // Owner and others may read and enter the folder, but nobody may write into it.
            QVERIFY(QFile::setPermissions(
                examples, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            // A user who may write anyway (root) cannot test the read-only case. Permissions are
            // put back first, so the temporary folder can still be removed.
            if (QFileInfo(examples).isWritable()) {
                QFile::setPermissions(examples, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user may write into any folder (root): no folder is read-only to it");
            }
        } else if (folder == "gone") {
            QVERIFY(QDir(examples).removeRecursively());
        }
        // Points at a folder that does not exist yet, so the check below can show the Editor made
        // it.
        const QString own = path("meu/vexmira");
        // The Editor takes the student's folder from this variable.
        qputenv("VEXMIRA_WORK", QFile::encodeName(own));
        // Typed at the caret, at the start of the file, ahead of "HLT".
        type(QStringLiteral("; meu "));
        const QString name = path(elsewhere ? "meu/vexmira/multiplica.asm" : "exemplos/multiplica.asm");
        prompts_.next_file(name, 1);
        // Answers the replace question in the rows that get one; the writable row replaces the
        // opened file itself.
        prompts_.next_yes_no_answer(true);  // replace the file, when it is asked
        trigger(command.toLatin1().constData());
        // Variable and permissions are put back before the checks, so a failed check does not
        // leave a read-only folder behind.
        qunsetenv("VEXMIRA_WORK");
        QFile::setPermissions(examples, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Searches from the end for the last Save dialog; a replace question may have followed it.
        const auto dialog = std::find_if(prompts_.asked.rbegin(), prompts_.asked.rend(), [](const auto& q) {
            return q.kind == ScriptedPrompts::Kind::SaveFile;
        });
        QVERIFY(dialog != prompts_.asked.rend());
        QCOMPARE(dialog->preset, name);
        // The student's folder exists exactly in the rows whose dialog opened there.
        QCOMPARE(QFileInfo(own).isDir(), elsewhere);
        QCOMPARE(editor_->current_path(), name);
        // The typed text ahead of the file's own "HLT\n", with its LF line end kept.
        QCOMPARE(read_bytes(name), QByteArray("; meu HLT\n"));
        QVERIFY(!editor_->save_cancelled());
    }

    void a_full_disk_keeps_the_old_file_intact() {
        const QByteArray old("LDA A\r\nHLT\r\n");
        write_bytes(path("prog.asm"), old);
        open(path("prog.asm"));
        // Changed text, so Salvar writes and does not skip the save.
        edit_to(QString(200000, QLatin1Char('x')));  // far more than the limit below
        QVERIFY(editor_->text_changed());

#ifdef _WIN32
        QSKIP("a full disk is made with a file-size limit, which Windows does not have");
#else
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 16 * 1024;
        // Ignored so the process is not ended by SIGXFSZ; the write fails with EFBIG instead.
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        // From here on no file may grow past 16 KiB.
        setrlimit(RLIMIT_FSIZE, &small);
        trigger("m_salvar");  // fails, falls back to Salvar como, which is dismissed
        // The limit and the signal's old handler are restored before the checks.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
#endif

        // The earlier bytes are still there, so the failed write did not replace the file.
        QCOMPARE(read_bytes(path("prog.asm")), old);
        QVERIFY(editor_->save_cancelled());
        QVERIFY(editor_->text_changed());  // still unsaved
        // The last step was the dismissed Save dialog of the fallback, and not a message.
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::SaveFile);
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList({"prog.asm"}));
    }

    void saving_keeps_the_encoding_and_line_ends_of_the_file() {
        // Windows-1252 with LF line ends and an undefined byte: saved unchanged but for the final line end.
        const QByteArray cp1252("; mem\xF3ria \x81\nLDA A\nHLT");
        // The file is in Windows-1252 with LF line ends, no final line end, and a byte (0x81) that
        // code page leaves undefined.
        write_bytes(path("velho.asm"), cp1252);
        open(path("velho.asm"));
        // Three entries in l_asm, one for each line of the file.
        QCOMPARE(l_asm()->count(), 3);
        // 0xF3 is read as "ó". The undefined 0x81 becomes the character of the same value, which
        // shows here as "\xC2\x81" in UTF-8.
        QCOMPARE(l_asm()->item(0)->text(), QString::fromUtf8("; memória \xC2\x81"));
        QVERIFY(editor_->salvar());
        // Written back in the same code page with LF. The only change is the final LF.
        QCOMPARE(read_bytes(path("velho.asm")), cp1252 + "\n");
        // A character the code page cannot hold turns the file into UTF-8 rather than losing it.
        QTextCursor c = tprog()->textCursor();
        c.movePosition(QTextCursor::End);
        // U+2192 has no place in Windows-1252, so the whole file is written in UTF-8: "ó" becomes
        // C3 B3 and 0x81 becomes C2 81.
        c.insertText(QString::fromUtf8("; \xE2\x86\x92"));
        tprog()->setTextCursor(c);
        QVERIFY(editor_->salvar());
        // The inserted text became a new last line, with no line end after it, as the expected
        // bytes show.
        QCOMPARE(read_bytes(path("velho.asm")),
                 QByteArray("; mem\xC3\xB3ria \xC2\x81\nLDA A\nHLT\n; \xE2\x86\x92"));
        // UTF-8 with CR LF and a no-break space stays so.
        const QByteArray utf8("DB\xC2\xA0#1 ; a\xC3\xA7\xC3\xA3o\r\n");
        // UTF-8, CR LF ends and a no-break space (C2 A0); none of these is changed on saving.
        write_bytes(path("novo.asm"), utf8);
        open(path("novo.asm"));
        QVERIFY(editor_->salvar());
        QCOMPARE(read_bytes(path("novo.asm")), utf8);
    }

    // Opening and saving without an edit gives back the bytes of the file, whatever they hold (a final
    // line end is added where there was none).
    void open_and_save_give_back_the_bytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("saved");
        // A row that gives no saved bytes expects the same bytes back.
        const auto row = [](const char* name, QByteArray bytes, QByteArray saved = {}) {
            QTest::newRow(name) << bytes << (saved.isNull() ? bytes : saved);
        };
        row("mixed line ends", "A\r\nB\nC\r\nD\n");
        // The only change: an LF added after the last line, matching the line end already in the
        // file.
        row("no final line end", "A\nB", "A\nB\n");
        // Both byte-order marks are kept. The second is not taken as text to drop.
        row("two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF.code\r\n");
        row("a byte-order mark alone", "\xEF\xBB\xBF");
        // Length 11 is given because of the NUL. The char* constructor would stop at it and lose
        // the rest of the line.
        row("NUL and tab", QByteArray("LDA A\t; \0x\n", 11));
        // Split in two literals so the hex escape ends at A8; written as one, "\xA8B" would be
        // read as a single escape.
        row("line separator",
            "A\xE2\x80\xA8"
            "B\n");
        // Windows-1252 bytes with LF and CR LF on different lines, both kept.
        row("Windows-1252, mixed", "; mem\xF3ria\nHLT\r\n");
    }
    // Opens through Abrir and writes with salvar() with no edit in between.
    void open_and_save_give_back_the_bytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        write_bytes(path("f.asm"), bytes);
        open(path("f.asm"));
        QVERIFY(editor_->salvar());
        QCOMPARE(read_bytes(path("f.asm")), saved);
    }

    // In a file of mixed line ends, the lines keep theirs around edits, an undo and a lone CR the text box
    // takes as a line break; lines that are new (typed, or the two parts of a line split in two) take
    // CR LF.
    void mixed_line_ends_survive_editing() {
        // LF and CR LF lines, plus the lone CR between X and Y.
        write_bytes(path("f.asm"), "A\r\nB\nCD\nE\r\nX\rY\nP\r\nQ\n");
        open(path("f.asm"));
        // Puts the caret at a column of a block, counted from 0.
        const auto put_caret = [&](int block, int column) {
            QTextCursor c(tprog()->document()->findBlockByNumber(block));
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
            tprog()->setTextCursor(c);
        };
        // After "B": Return followed by "N" makes a new line "N", while B keeps its LF.
        put_caret(1, 1);
        QTest::keyClick(tprog(), Qt::Key_Return);
        QTest::keyClicks(tprog(), QStringLiteral("N"));
        // Block 3 is now "CD" (A, B, N, CD). Return after "C" splits it in two lines, both ending
        // in CR LF.
        put_caret(3, 1);
        QTest::keyClick(tprog(), Qt::Key_Return);
        QVERIFY(editor_->salvar());
        // As expected here, N, C and D gain CR LF, and the lone-CR pair X and Y comes back as two
        // CR LF lines.
        const QByteArray edited("A\r\nB\nN\r\nC\r\nD\r\nE\r\nX\r\nY\r\nP\r\nQ\n");
        QCOMPARE(read_bytes(path("f.asm")), edited);
        // Everything deleted, then brought back by undo: every line as it was.
        tprog()->selectAll();
        // The whole text is deleted with a key press and then brought back by undo. The saved
        // bytes must match the edited file again.
        QTest::keyClick(tprog(), Qt::Key_Delete);
        tprog()->undo();
        QVERIFY(editor_->salvar());
        QCOMPARE(read_bytes(path("f.asm")), edited);
    }

    // --- Opening ---

    void abrir_adds_asm_only_under_the_first_filter() {
        // Two files, one with ".asm" and one without, so the name opened shows which rule applied.
        write_bytes(path("prog.asm"), "; asm\n");
        write_bytes(path("prog"), "; sem extensao\n");
        // Under filter 1, "prog" is taken as "prog.asm".
        open(path("prog"), 1);
        QCOMPARE(editor_->current_path(), path("prog.asm"));
        QCOMPARE(editor_->source_text(), QStringLiteral("; asm\n"));
        // Under filter 2 the name is used as typed.
        open(path("prog"), 2);
        QCOMPARE(editor_->current_path(), path("prog"));
        QCOMPARE(editor_->source_text(), QStringLiteral("; sem extensao\n"));
        // The second Abrir's dialog opens on the file then open, under the title "Abrir".
        QCOMPARE(prompts_.asked[1].preset, path("prog.asm"));  // the dialog opens on the current file
        QCOMPARE(prompts_.asked[1].title, QStringLiteral("Abrir"));
    }

    // What the dialog lists under "Arquivos ASM (*.asm)" (its filter ignores case: TRAB.ASM is there) Abrir
    // opens, typed or chosen in the list, through the real dialog's own accept path.
    void an_upper_case_extension_opens_through_the_real_dialog_data() {
        // The file is either typed into the name box or picked in the list and opened with the
        // Open button.
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << true;
        QTest::newRow("chosen in the list") << false;
    }
    // A separate Editor built on RealDialogPrompts, so the real dialog is shown instead of the
    // script. The editor_ from init() is not used here.
    void an_upper_case_extension_opens_through_the_real_dialog() {
        QFETCH(bool, typed);
        write_bytes(path("TRAB.ASM"), "; trab\r\n");
        write_bytes(path("notas.txt"), "x\n");
        RealDialogPrompts real;
        Editor e(real, simulator_);
        e.set_end_program([] {});
        e.show_editor();
        bool listed = false, accepted = false;
        // Runs inside choose_file while the dialog is visible. It checks what it lists and accepts
        // it the way a student would.
        real.drive = [&](QFileDialog& dialog) {
            // The dialog was prepared with the ASM filter selected.
            QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Arquivos ASM (*.asm)"));
            // The dialog is pointed at the test's folder, where TRAB.ASM and notas.txt are.
            dialog.setDirectory(dir_->path());
            auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(list);
            QStringList shown;
            // Reads the names under the list's root; it is true once TRAB.ASM is among them.
            const auto read_list = [&] {
                shown.clear();
                for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                    shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
                return shown.contains(QStringLiteral("TRAB.ASM"));
            };
            // QFileSystemModel fills the list asynchronously, so the check is retried until the
            // file shows up.
            QTRY_VERIFY(read_list());
            // notas.txt must be hidden by the "*.asm" filter, even though TRAB.ASM with its
            // upper-case extension is shown.
            QVERIFY(!shown.contains(QStringLiteral("notas.txt")));  // the filter is on
            listed = true;
            if (typed) {
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("TRAB.ASM"));
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                // indexOf gives a qsizetype, so it is cast to the int row that index() takes.
                const QModelIndex item = list->model()->index(
                    static_cast<int>(shown.indexOf(QStringLiteral("TRAB.ASM"))), 0, list->rootIndex());
                // A click at the item's centre selects it, which enables the Open button.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
                auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                QVERIFY(buttons);
                QPushButton* open = buttons->button(QDialogButtonBox::Open);
                QVERIFY(open && open->isEnabled());
                open->click();
            }
            // Recorded here, before choose_file returns and destroys the dialog.
            accepted = dialog.result() == QDialog::Accepted && !dialog.isVisible();
        };
        e.findChild<QAction*>(QStringLiteral("m_abrir"))->trigger();
        QVERIFY(listed);
        QVERIFY(accepted);
        // The first filter stays chosen after opening.
        QCOMPARE(e.filter_index(), 1);
        QCOMPARE(e.current_path(), path("TRAB.ASM"));
        QCOMPARE(e.windowTitle(), QStringLiteral("Editor ASM v0.71b [%1]").arg(path("TRAB.ASM")));
        QCOMPARE(e.source_text(), QStringLiteral("; trab\n"));
        QCOMPARE(items(e.findChild<QListWidget*>(QStringLiteral("l_asm"))), QStringList({"; trab"}));
        // No ".asm" was added to a name that already ends in ".ASM".
        QVERIFY(!QFile::exists(path("TRAB.ASM.asm")));
    }

    // The same rule without the dialog: any case of ".asm" is the extension; other names still gain it.
    void abrir_takes_any_case_of_asm_as_the_extension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opened");
        QTest::newRow("TRAB.ASM") << "TRAB.ASM"
                                  << "TRAB.ASM";
        QTest::newRow("Trab.Asm") << "Trab.Asm"
                                  << "Trab.Asm";
        QTest::newRow("trab") << "trab"
                              << "trab.asm";
        // The extension is ".txt", so the name gains ".asm" even though ".ASM" appears in the
        // middle.
        QTest::newRow("trab.ASM.txt") << "trab.ASM.txt"
                                      << "trab.ASM.txt.asm";
    }
    void abrir_takes_any_case_of_asm_as_the_extension() {
        QFETCH(QString, chosen);
        QFETCH(QString, opened);
        // Only the expected name is written, so opening succeeds only if the chosen name maps to
        // it.
        write_bytes(path(opened), "; aberto\n");
        open(path(chosen), 1);
        QCOMPARE(editor_->current_path(), path(opened));
        QCOMPARE(editor_->source_text(), QStringLiteral("; aberto\n"));
    }

    void abrir_ends_every_line_and_fills_l_asm() {
        // CR LF ends and no line end after the last line.
        write_bytes(path("tres.asm"), "LDA A\r\nADD B\r\nHLT");
        open(path("tres.asm"));
        // Every line ends in LF in the window, the last one too.
        QCOMPARE(editor_->source_text(), QStringLiteral("LDA A\nADD B\nHLT\n"));
        QCOMPARE(items(l_asm()), QStringList({"LDA A", "ADD B", "HLT"}));
        QCOMPARE(title(), QStringLiteral("Editor ASM v0.71b [%1]").arg(path("tres.asm")));
        QVERIFY(!editor_->text_changed());
        QVERIFY(editor_->salvar());
        // Written with CR LF, and the last line gains one.
        QCOMPARE(read_bytes(path("tres.asm")), QByteArray("LDA A\r\nADD B\r\nHLT\r\n"));
    }

    void a_file_that_cannot_be_read_changes_nothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        // A file of 7001 lines is refused as too long.
        QTest::newRow("7001 lines") << "long";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("directory") << "directory";
    }
    // Opens a good file and changes it, then tries a file that cannot be read. The text, the file,
    // the title, the recent list and l_asm must all stay as they were.
    void a_file_that_cannot_be_read_changes_nothing() {
        QFETCH(QString, kind);
        write_bytes(path("bom.asm"), "LDA A\n");
        open(path("bom.asm"));
        type(QStringLiteral("; mudado "));
        // The changed text, for comparison once the failed open is over.
        const QString text = editor_->source_text();

        const QString bad = path("ruim.asm");
        if (kind == "long") {
            QByteArray lines;
            for (int i = 0; i < 7001; ++i)
                lines += "NOP\n";
            write_bytes(bad, lines);
        } else if (kind == "fifo") {
#ifdef _WIN32
            QSKIP("Windows keeps no FIFO in a folder");
#else
            // A named pipe in place of the file. Its permissions (0600) let the owner read and
            // write it.
            QCOMPARE(mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
#endif
        } else if (kind == "directory") {
            // A folder named like a source file.
            QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("ruim.asm")));
        }
        // The text is changed, so Abrir first asks whether to save it. Não lets the open go on to
        // the bad file.
        prompts_.next_save_answer(SaveAnswer::No);
        open(bad);
        QCOMPARE(editor_->source_text(), text);
        QCOMPARE(editor_->current_path(), path("bom.asm"));
        QCOMPARE(title(), QStringLiteral("Editor ASM v0.71b [%1]").arg(path("bom.asm")));
        // The failed file was not added to the recent list: only bom.asm is in it.
        QCOMPARE(get<QAction>("m_cache1")->text(), QStringLiteral("1.%1").arg(path("bom.asm")));
        QCOMPARE(get<QAction>("m_cache2")->text(), QStringLiteral("2."));
        QCOMPARE(items(l_asm()), QStringList({"LDA A"}));
    }

    void novo_forgets_the_file() {
        write_bytes(path("prog.asm"), "LDA A\n");
        open(path("prog.asm"));
        // Nothing was edited after opening, so Novo replaces the text without a question. The only
        // recorded question is Abrir's.
        trigger("m_novo");  // nothing changed: no question
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QCOMPARE(title(), QStringLiteral("Editor ASM v0.71b [Não Gravado]"));
        // Novo puts back the template and forgets the path.
        QCOMPARE(editor_->source_text(), QStringLiteral(".code\n\n.endcode\n\n\n\n.data\n\n.enddata"));
        // The next Salvar asks for a name instead of writing the template over prog.asm.
        trigger("m_salvar");
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::SaveFile);
        // prog.asm keeps its bytes, because the template was not written over it.
        QCOMPARE(read_bytes(path("prog.asm")), QByteArray("LDA A\n"));
    }

    // --- Unsaved text ---

    void unsaved_text_is_never_thrown_away_silently_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("name_given");  // the Save dialog that Sim opens is answered
        QTest::addColumn<bool>("replaced");    // Novo went on
        QTest::addColumn<bool>("saved");
        // Sim with a name saves and goes on. Sim without a name goes on with nothing. Não goes on
        // without saving. Cancelar stops.
        QTest::newRow("Sim") << "Sim" << true << true << true;
        QTest::newRow("Sim, save cancelled") << "Sim" << false << false << false;
        QTest::newRow("Não") << "Não" << false << true << false;
        QTest::newRow("Cancelar") << "Cancelar" << false << false << false;
    }
    // Types into the fresh window, answers the save question as the row says, and triggers Novo.
    void unsaved_text_is_never_thrown_away_silently() {
        QFETCH(QString, answer);
        QFETCH(bool, name_given);
        QFETCH(bool, replaced);
        QFETCH(bool, saved);
        type(QStringLiteral("; trabalho"));
        QVERIFY(editor_->text_changed());
        // Maps the row's Portuguese answer to SaveAnswer.
        prompts_.next_save_answer(answer == "Sim"   ? SaveAnswer::Yes
                                  : answer == "Não" ? SaveAnswer::No
                                                    : SaveAnswer::Cancel);
        // Only the row that saves gets a name for the Save dialog that Sim opens. Without it the
        // dialog is dismissed, and Novo does not go on.
        if (name_given) prompts_.next_file(path("trabalho.asm"), 1);
        trigger("m_novo");
        // The first question recorded must be the save question, before any Save dialog.
        const auto& q = prompts_.asked.front();
        QCOMPARE(q.kind, ScriptedPrompts::Kind::SaveQuestion);
        QCOMPARE(q.text, QStringLiteral("Salvar as alterações?"));
        QCOMPARE(q.title, QStringLiteral("Editor ASM v0.71b"));
        // The typed text is still there exactly when Novo did not go on.
        QCOMPARE(editor_->source_text().startsWith(QStringLiteral("; trabalho")), !replaced);
        QCOMPARE(QFile::exists(path("trabalho.asm")), saved);
        // Typed at the caret, at the start, so the file starts with the typed text followed by the
        // template's first line.
        if (saved) QVERIFY(read_bytes(path("trabalho.asm")).startsWith("; trabalho.code\r\n"));
    }

    void closing_asks_too_and_cancel_keeps_the_window() {
        type(QStringLiteral("; trabalho"));
        prompts_.next_save_answer(SaveAnswer::Cancel);
        // close() returns false when the question is cancelled, and the window stays.
        QVERIFY(!editor_->close());
        QVERIFY(editor_->isVisible());
        QCOMPARE(program_ends_, 0);
        // No vexmsim.ini: settings are written only when the window really closes.
        QVERIFY(!QFile::exists(path("vexmsim.ini")));
        prompts_.next_save_answer(SaveAnswer::No);
        // Sair asks the same question. Não closes the window and ends the program once.
        trigger("m_sair");
        QCOMPARE(program_ends_, 1);
        QVERIFY(!editor_->isVisible());
    }

    void closing_writes_settings_and_recent_files_and_ends_the_program() {
        write_bytes(path("a.asm"), "HLT\n");
        open(path("a.asm"));
        trigger("m_hex");
        trigger("m_lvhdl");
        // Set directly, to show that closing writes the shared value into vexmsim.ini.
        vexm::common::program_values().XsloadPath = "D:\\xs\\xsload.exe";
        // Closing with no changed text: no question, and the program ends once.
        QVERIFY(editor_->close());
        QCOMPARE(program_ends_, 1);
        // vexmsim.ini as five lines in a fixed order; platform_lines gives them the platform's
        // line ends.
        QCOMPARE(read_bytes(path("vexmsim.ini")),
                 platform_lines("1\n1\n0\nD:\\xs\\xsload.exe\nc:\\viredu40.bit\n"));
        // All four recent entries are written, the empty ones as their number and a dot.
        QCOMPARE(read_bytes(path("efcache.dat")),
                 platform_lines(QString("1.%1\n2.\n3.\n4.\n").arg(path("a.asm")).toUtf8()));
    }

    // --- Recent files ---

    void recent_files_open_without_a_dialog_and_keep_their_order() {
        // Opened a then b, so b comes first and a second.
        write_bytes(path("a.asm"), "; a\n");
        write_bytes(path("b.asm"), "; b\n");
        open(path("a.asm"));
        open(path("b.asm"));
        QCOMPARE(get<QAction>("m_cache1")->text(), QStringLiteral("1.%1").arg(path("b.asm")));
        QCOMPARE(get<QAction>("m_cache2")->text(), QStringLiteral("2.%1").arg(path("a.asm")));
        const auto asked = prompts_.asked.size();
        // A recent entry opens its file without a dialog, so no question is added.
        trigger("m_cache2");
        QCOMPARE(prompts_.asked.size(), asked);
        QCOMPARE(editor_->source_text(), QStringLiteral("; a\n"));
        // A file opened from a recent entry leaves the filter index at 3.
        QCOMPARE(editor_->filter_index(), 3);
        QCOMPARE(get<QAction>("m_cache1")->text(), QStringLiteral("1.%1").arg(path("a.asm")));
        // The checks show a at first and third place: a recent entry opened again goes back to the
        // top, and here it also keeps a later place.
        QCOMPARE(get<QAction>("m_cache3")->text(), QStringLiteral("3.%1").arg(path("a.asm")));
        // An empty entry opens the dialog with no name filled in.
        trigger("m_cache4");
        // An empty entry opens the Open dialog with no name and filter index 3. Nothing is queued,
        // so the dialog comes back with nothing and a.asm stays open.
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::OpenFile);
        QCOMPARE(prompts_.asked.back().preset, QString());
        QCOMPARE(prompts_.asked.back().filter_index, 3);
        QCOMPARE(editor_->current_path(), path("a.asm"));
    }

    void the_first_recent_entry_puts_the_caret_at_the_start() {
        write_bytes(path("a.asm"), "LDA A\nHLT\n");
        open(path("a.asm"));
        // The selection runs from the end back to the start of the text.
        QTextCursor c = tprog()->textCursor();
        c.movePosition(QTextCursor::End);
        c.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        tprog()->setTextCursor(c);
        // The first entry is the file already open and unchanged; reading it again puts a bare
        // caret at the start.
        trigger("m_cache1");
        // The selection is dropped as well as the caret moved.
        QCOMPARE(tprog()->textCursor().position(), 0);
        QVERIFY(!tprog()->textCursor().hasSelection());
    }

    // Over changed text, the first entry (the file already open) asks first: Cancelar leaves caret,
    // selection and text where they were; Não reads the file again with the caret at the start.
    void the_first_recent_entry_asks_before_the_caret_moves_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Cancelar") << true;
        QTest::newRow("Não") << false;
    }
    void the_first_recent_entry_asks_before_the_caret_moves() {
        QFETCH(bool, cancel);
        write_bytes(path("a.asm"), "LDA A\nADD B\nHLT\n");
        open(path("a.asm"));
        QTextCursor c(tprog()->document()->findBlockByNumber(1));
        // The insertion leaves the cursor after the inserted text, so the selection starts just
        // past "; mudado ".
        c.insertText(QStringLiteral("; mudado "));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        tprog()->setTextCursor(c);
        // Kept, to show that Cancelar leaves the selection exactly where it was.
        const int anchor = c.anchor(), position = c.position();
        const QString text = editor_->source_text();
        prompts_.next_save_answer(cancel ? SaveAnswer::Cancel : SaveAnswer::No);
        // The entry is the file already open; with changed text it still asks before doing
        // anything.
        trigger("m_cache1");
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::SaveQuestion);
        // Cancelar: caret, selection, text and the changed state are all untouched.
        if (cancel) {
            QCOMPARE(tprog()->textCursor().anchor(), anchor);
            QCOMPARE(tprog()->textCursor().position(), position);
            QCOMPARE(editor_->source_text(), text);
            QVERIFY(editor_->text_changed());
        } else {
            // Não: the file is read again without the edit, with a bare caret at the start.
            QCOMPARE(tprog()->textCursor().position(), 0);
            QVERIFY(!tprog()->textCursor().hasSelection());
            QCOMPARE(editor_->source_text(), QStringLiteral("LDA A\nADD B\nHLT\n"));
        }
    }

    // --- Editing ---

    void edit_commands_act_on_the_text() {
        // Replaces the template directly in the box, so every step below starts from known text.
        tprog()->setPlainText(QStringLiteral("LDA A"));
        QTextCursor c = tprog()->textCursor();
        c.setPosition(0);
        // Selects "LDA", the first three characters.
        c.setPosition(3, QTextCursor::KeepAnchor);
        tprog()->setTextCursor(c);
        trigger("m_copiar");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("LDA"));
        // Cutting the same selection leaves " A".
        trigger("m_recortar");
        QCOMPARE(editor_->source_text(), QStringLiteral(" A"));
        // The box's own cursor is fetched again, because the cut changed the text under the old
        // copy.
        c = tprog()->textCursor();
        c.movePosition(QTextCursor::End);
        tprog()->setTextCursor(c);
        // Pastes "LDA" at the end, giving " ALDA".
        trigger("m_colar");
        QCOMPARE(editor_->source_text(), QStringLiteral(" ALDA"));
        // c still holds the end position; it is moved to the start and handed to the box, and
        // Deletar removes the leading blank.
        c.setPosition(0);
        tprog()->setTextCursor(c);
        trigger("m_deletar");
        QCOMPARE(editor_->source_text(), QStringLiteral("ALDA"));
        // Shift+Enter starts a new line as Enter does: no line separator inside a line.
        tprog()->setFocus();
        // A text box puts a line separator within the line on Shift+Enter. Here it must start a
        // new block instead.
        QTest::keyClick(tprog(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(tprog()->document()->blockCount(), 2);
        QVERIFY(!editor_->source_text().contains(QChar::LineSeparator));
    }

    // An empty clipboard on X11 hands a paste data without a single format: the text stays as it was
    // (the program crashed on it).
    void a_paste_with_nothing_to_paste_does_nothing() {
        // Reached as SourceBox, so its overrides of canInsertFromMimeData and insertFromMimeData
        // can be called directly.
        auto* box = editor_->findChild<vexm::editorwin::SourceBox*>("tprog");
        QVERIFY(box);
        box->setPlainText(QStringLiteral("LDA A"));
        // A QMimeData with no format at all.
        const QMimeData empty;
        // Both a null pointer and the empty data are refused and insert nothing.
        for (const QMimeData* data : {static_cast<const QMimeData*>(nullptr), &empty}) {
            QVERIFY(!box->canInsertFromMimeData(data));
            box->insertFromMimeData(data);
            QCOMPARE(editor_->source_text(), QStringLiteral("LDA A"));
        }
        // Text data is still inserted, at the caret, which setPlainText left at the start.
        QMimeData text;
        text.setText(QStringLiteral("; ok"));
        box->insertFromMimeData(&text);
        QCOMPARE(editor_->source_text(), QStringLiteral("; okLDA A"));
    }

    void menu_shortcuts_work_inside_the_text_box() {
        // Shortcuts reach the menu only in the active window, so the test waits until the editor
        // is active before pressing keys.
        QApplication::setActiveWindow(editor_.get());
        editor_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor_.get()));
        tprog()->setFocus();
        // Ctrl+A belongs to Abrir here and opens the Open dialog, even though the text box would
        // take it as select-all.
        QTest::keyClick(tprog(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(prompts_.asked.size(), size_t(1));
        QCOMPARE(prompts_.asked[0].kind, ScriptedPrompts::Kind::OpenFile);
        QVERIFY(!tprog()->textCursor().hasSelection());  // not taken as "select all"
        // Ctrl+S opens the Save dialog, because the fresh window has no file.
        QTest::keyClick(tprog(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompts_.asked.size(), size_t(2));
        QCOMPARE(prompts_.asked[1].kind, ScriptedPrompts::Kind::SaveFile);
        // F4 asks for a fresh Simulator window.
        QTest::keyClick(tprog(), Qt::Key_F4);
        QCOMPARE(simulator_.opened, 1);
        // Keys that are no menu shortcut still edit the text.
        QTest::keyClick(tprog(), Qt::Key_Z, Qt::ControlModifier);
        // Ordinary letters still type into the box after the shortcuts.
        QTest::keyClicks(tprog(), QStringLiteral("ok"));
        QVERIFY(editor_->source_text().contains(QStringLiteral("ok")));
    }

    void resizing_follows_the_outer_size() {
        // Client size 540x400; the frame is added by the platform.
        editor_->resize(540, 400);
        QCoreApplication::processEvents();
        // The rule works on the outer size, frame included.
        const QSize outer = editor_->frameGeometry().size();
        // Computed from the outer height h as (15h - 1400 + 7) / 15, rounded down by integer
        // division. For example h = 430 gives (6450 - 1400 + 7) / 15 = 5057 / 15 = 337.
        QCOMPARE(tprog()->height(), (outer.height() * 15 - 1400 + 7) / 15);
        QCOMPARE(l_asm()->height(), (outer.height() * 15 - 1300 + 7) / 15);
        // The same form on the outer width: w = 556 gives (8340 - 200 + 7) / 15 = 543.
        QCOMPARE(tprog()->width(), (outer.width() * 15 - 200 + 7) / 15);
        // Fixed place of the box inside the window.
        QCOMPARE(tprog()->pos(), QPoint(3, 29));
        // Never under the status bar, whatever the frame.
        editor_->resize(540, 200);
        QCoreApplication::processEvents();
        // At a small height the box is clipped above the status bar and does not run under it.
        QVERIFY(tprog()->geometry().bottom() < editor_->centralWidget()->height());
    }

    void breakpoint_marks_colour_l_asm_entries_and_keep_their_text() {
        write_bytes(path("tres.asm"), "LDA A\r\nADD B\r\nHLT");
        open(path("tres.asm"));
        // Entries with background data are the marked ones.
        auto marked = [&] {
            QList<int> out;
            for (int i = 0; i < l_asm()->count(); ++i) {
                if (l_asm()->item(i)->data(Qt::BackgroundRole).isValid()) out << i;
            }
            return out;
        };
        // Index 9 is past the three entries and is skipped.
        editor_->mark_source_lines({0, 2, 9});  // 9: no such entry, skipped
        QCOMPARE(marked(), QList<int>({0, 2}));
        QCOMPARE(items(l_asm()), QStringList({"LDA A", "ADD B", "HLT"}));
        // Each call replaces the marks: only entry 1 is marked afterwards.
        editor_->mark_source_lines({1});
        QCOMPARE(marked(), QList<int>({1}));
        // An empty list clears every mark.
        editor_->mark_source_lines({});
        QCOMPARE(marked(), QList<int>());
    }

    void imprimir_without_a_printer_returns_at_once() {
        // The offscreen platform has no printer. The command returns, and the text stays the
        // template.
        trigger("m_imprimir");
        QCOMPARE(editor_->source_text(), QStringLiteral(".code\n\n.endcode\n\n\n\n.data\n\n.enddata"));
    }

    // While the source list covers the text, the commands that act on the text first return to editing,
    // so the student sees what they act on.
    void commands_on_the_text_hide_the_source_list_data() {
        // The Procurar and Substituir rows leave b.asm's text, because they only open their
        // dialogs over it.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");  // the text afterwards
        const QString novo = QStringLiteral(".code\n\n.endcode\n\n\n\n.data\n\n.enddata");
        QTest::newRow("Novo") << "m_novo" << novo;
        QTest::newRow("Abrir") << "m_abrir"
                               << "; a\n";
        // After a then b, entry 2 is a.asm.
        QTest::newRow("a recent file") << "m_cache2"
                                       << "; a\n";
        QTest::newRow("Procurar") << "m_procurar"
                                  << "; b\n";
        QTest::newRow("Substituir") << "m_subst"
                                    << "; b\n";
        // The toolbar's find button, which runs Procurar.
        QTest::newRow("the find button") << "procurar"
                                         << "; b\n";
    }
    // Opens a then b, shows the source list with Simulador, and runs the row's command. The list
    // must be hidden and the box shown, with the expected text.
    void commands_on_the_text_hide_the_source_list() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        write_bytes(path("a.asm"), "; a\n");
        write_bytes(path("b.asm"), "; b\n");
        open(path("a.asm"));
        open(path("b.asm"));
        // Simulador shows l_asm over the box, filled with b.asm's lines.
        trigger("m_simulador");
        QVERIFY(l_asm()->isVisible());
        QCOMPARE(items(l_asm()), QStringList({"; b"}));
        // Only Abrir needs a file queued for its dialog.
        if (command == "m_abrir") prompts_.next_file(path("a.asm"), 1);
        trigger(command.toLatin1().constData());
        QVERIFY(!l_asm()->isVisible());
        QVERIFY(tprog()->isVisible());
        QCOMPARE(editor_->source_text(), text);
    }

    // The list over the text shows each line where the text box shows it (same font, tab stops, line
    // height and first line), so nothing moves when one takes the other's place. Compared on the pixels
    // each draws its letters with (light on dark in the box, dark on light in the list).
    void the_source_list_draws_its_lines_where_the_text_is() {
        // 24 lines with a varying mix of leading tabs, spaces and tabs between fields. Tab stops
        // misplaced in either control would move the letters.
        QByteArray source;
        for (int i = 0; i < 24; ++i) {
            source += QByteArray(i % 3, '\t') + "R" + QByteArray::number(i) + ":\tLDA" +
                      QByteArray(i % 5, ' ') + "\t#" + QByteArray::number(i * 7) + "\t; " +
                      QByteArray(i % 7, 'x') + "\tfim\n";
        }
        // Written and opened, so that both the box and the list hold these lines.
        write_bytes(path("tabs.asm"), source);
        open(path("tabs.asm"));
        trigger("m_simulador");
        QVERIFY(l_asm()->isVisible());
        QCOMPARE(l_asm()->font(), tprog()->font());
        // No current row, so no row is drawn in the selection colour.
        l_asm()->setCurrentIndex(QModelIndex());
        l_asm()->setFocus();
        // Lets pending layout and paint events run before the pictures are taken.
        QCoreApplication::processEvents();

        // The letters' pixels of a control, in the coordinates of the window's client area.
        const auto letters = [](QWidget* w) {
            // A grey picture of the control as drawn now.
            const QImage image = w->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
            // The ground's grey; only pixels far from it count as letters.
            const int ground = qGray(w->palette().color(QPalette::Base).rgb());
            QImage mask(image.size(), QImage::Format_Grayscale8);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    mask.setPixel(x, y, std::abs(qGray(image.pixel(x, y)) - ground) > 110 ? 0xFFFFFF : 0);
            }
            return mask;
        };
        // Each mask is in its own control's coordinates.
        const QImage text = letters(tprog()), list = letters(l_asm());
        // The area both controls cover, shrunk by 4 pixels on the top and left and by 24 on the
        // bottom and right on each side, inside their borders.
        const QRect inside =
            tprog()->geometry().adjusted(4, 4, -24, -24) & l_asm()->geometry().adjusted(4, 4, -24, -24);
        // ink counts letter pixels in the box; differ counts pixels where exactly one control has
        // ink.
        int ink = 0, differ = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                // Window coordinates become each control's own by subtracting that control's
                // position.
                const bool a = qGray(text.pixel(QPoint(x, y) - tprog()->pos())) != 0;
                const bool b = qGray(list.pixel(QPoint(x, y) - l_asm()->pos())) != 0;
                ink += a;
                differ += a != b;
            }
        }
        // Letters drawn light on dark and dark on light differ at their edges; one pixel off differs
        // in most of them.
        QVERIFY(ink > 1000);
        // Fewer than one in ten letter pixels may differ. For example, with 5000 ink pixels, up to
        // 499 may differ.
        QVERIFY2(differ * 10 < ink,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differ).arg(ink)));
        // Where the designed places put them.
        QCOMPARE(tprog()->pos(), QPoint(3, 29));
        // The list stands one pixel to the right of the box, yet the pixel comparison above shows
        // their letters at the same places.
        QCOMPARE(l_asm()->pos(), QPoint(4, 29));
    }

    void simulador_shows_l_asm_and_opens_the_simulator() {
        // A pending request for the Simulator, which Simulador must clear once it has opened one.
        vexm::common::program_values().simulator_open_request = 1;
        trigger("m_simulador");
        QVERIFY(l_asm()->isVisible());
        QCOMPARE(simulator_.opened, 1);
        // The request is back at 0 after the fresh window was asked for.
        QCOMPARE(vexm::common::program_values().simulator_open_request, 0);
        // The template has fewer than six lines: the call does nothing.
        editor_->select_source_line(5);  // no such entry: skipped
        // Hides the list again, giving the box back.
        editor_->hide_source_list();
        QVERIFY(!l_asm()->isVisible());
    }

    // --- Where the caret is, and the assembler's line limit ---

    void the_first_panel_follows_the_caret_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");      // the caret's, from 1
        // Counted in UTF-16 units. A character outside the basic plane takes two units and still
        // counts as one column.
        QTest::addColumn<int>("position");  // in the line, in UTF-16 units
        QTest::addColumn<QString>("shown");
        // 16 characters before the 70 'c's, 86 bytes in all.
        const QByteArray long_line = "        LDA A ; " + QByteArray(70, 'c');  // 86 bytes
        QTest::newRow("start") << QByteArray("LDA A\nHLT\n") << 1 << 0 << "Linha 1, Coluna 1";
        // A tab counts as one column: two units into "\tLDA" is column 3.
        QTest::newRow("a tab counts one") << QByteArray("X:\n\tLDA A\n") << 2 << 2 << "Linha 2, Coluna 3";
        // "; " is 2 units, the emoji 2 more, so unit 4 is just after the emoji. That is column 4:
        // columns 1 and 2 for "; ", column 3 for the emoji.
        QTest::newRow("a letter beyond the basic plane counts one")
            << QByteArray("; \xF0\x9F\x98\x80x\n") << 1 << 4 << "Linha 1, Coluna 4";
        // Just past "HLT": column 4.
        QTest::newRow("line end") << QByteArray("A\nHLT\n") << 2 << 3 << "Linha 2, Coluna 4";
        // 78 bytes fit, so the caret after them shows as column 79.
        QTest::newRow("exactly 78 bytes") << QByteArray(78, 'x') + "\n" << 1 << 78 << "Linha 1, Coluna 79";
        // Past 78 bytes the panel shows the line's byte count instead of the caret, wherever the
        // caret is on the line.
        QTest::newRow("long line, anywhere on it") << "HLT\n" + long_line + "\n"
                                                   << 2 << 0 << "Linha 2: 86 bytes, o montador lê 78";
        // The bytes as the file is saved: an accent is two in UTF-8, one in Windows-1252.
        QTest::newRow("accent in UTF-8") << QByteArray(77, 'x') + "\xC3\xA9\n"
                                         << 1 << 0 << "Linha 1: 79 bytes, o montador lê 78";
        // 77 bytes and one more for "é" in Windows-1252: 78 bytes, so it fits.
        QTest::newRow("accent in Windows-1252") << QByteArray(77, 'x') + "\xE9\n"
                                                << 1 << 0 << "Linha 1, Coluna 1";
    }
    // Opens the row's file and puts the caret at the row's line and unit. The panel and
    // status_text() must both show the row's text.
    void the_first_panel_follows_the_caret() {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(int, position);
        QFETCH(QString, shown);
        write_bytes(path("caret.asm"), file);
        open(path("caret.asm"));
        // Lines in the rows count from 1, blocks from 0.
        QTextCursor c(tprog()->document()->findBlockByNumber(line - 1));
        c.setPosition(c.position() + position);
        tprog()->setTextCursor(c);
        QCOMPARE(get<QLabel>("panel1")->text(), shown);
        QCOMPARE(editor_->status_text(), shown);
    }

    void the_panel_follows_typing_and_comes_back_after_an_assembly_message() {
        tprog()->setFocus();
        QTest::keyClick(tprog(), Qt::Key_Down);
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 2, Coluna 1"));
        // 78 letters fill the line to the limit, and the caret stands at column 79.
        type(QString(78, QLatin1Char('x')));
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 2, Coluna 79"));
        // The new text is counted as UTF-8, where "é" is two bytes: 80 in all.
        tprog()->insertPlainText(QStringLiteral("é"));  // bytes 79 and 80: the assembler would cut the line
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 2: 80 bytes, o montador lê 78"));
        // Backspace removes the accent, and the line fits again.
        QTest::keyClick(tprog(), Qt::Key_Backspace);
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 2, Coluna 79"));
        // The simple mode shows only the message; typing brings the place back.
        editor_->set_status_simple(QStringLiteral("Instrucao invalida."));
        // The assembler's message replaces the caret panel.
        QCOMPARE(editor_->status_text(), QStringLiteral("Instrucao invalida."));
        QVERIFY(!get<QLabel>("panel1")->isVisible());
        // One more letter: 78 + 1 = 79 bytes, past the limit, so the byte count shows.
        type(QStringLiteral("y"));
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 2: 79 bytes, o montador lê 78"));

        // A Windows-1252 file that gains a letter it cannot hold is saved as UTF-8: counted so at once.
        write_bytes(path("w.asm"), QByteArray(76, 'x') + "\xE9\n");
        // The text is changed, so Abrir asks first; Não discards it.
        prompts_.next_save_answer(SaveAnswer::No);
        open(path("w.asm"));
        // After the accent, at the line's end: 76 + 1 = 77 bytes in Windows-1252.
        tprog()->moveCursor(QTextCursor::EndOfLine);
        // "€" exists in Windows-1252 as one byte. The line stays at 78 bytes, and the caret is at
        // column 79.
        tprog()->insertPlainText(QStringLiteral("€"));  // 0x80 in Windows-1252: 78 bytes
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 1, Coluna 79"));
        // "Ω" has no place in Windows-1252, so the file would be saved as UTF-8: 76 + 2 for "é" +
        // 3 for "€" + 2 for "Ω" = 83 bytes.
        tprog()->insertPlainText(QStringLiteral("Ω"));
        QCOMPARE(editor_->status_text(), QStringLiteral("Linha 1: 83 bytes, o montador lê 78"));
    }

    // Each line longer than the assembler reads shows, faintly, where the bytes it reads end: over the
    // blank after the 78th byte here, so the guide's pixels are the only ones there.
    void a_faint_guide_marks_where_the_assembler_stops_reading() {
        // "; " plus 75 letters is 77 bytes; "é" adds bytes 78 and 79, so the assembler's 78th byte
        // falls inside it.
        const QByteArray read_whole = "; " + QByteArray(75, 'x') + "\xC3\xA9";  // 79 bytes, 78 characters
        // Exactly the 78 bytes that are read.
        const QByteArray fits = "; " + QByteArray(76, 'x');                     // 78 bytes
        write_bytes(path("guia.asm"),
                    fits + "          \n" + "; " + QByteArray(76, 'x') + "          \n" + read_whole + "\n");
        open(path("guia.asm"));
        // The box is known to be a SourceBox, because it was found by that class in a paste test.
        auto* box = static_cast<vexm::editorwin::SourceBox*>(tprog());
        // Wide enough that the guide's place is in view on every line.
        editor_->resize(1200, 500);  // every line whole in view
        QCoreApplication::processEvents();
        QTextDocument* doc = tprog()->document();
        // The caret rectangle at a number of units into a line, in viewport coordinates.
        const auto at = [&](int line, int units) {
            QTextCursor c(doc->findBlockByNumber(line));
            c.setPosition(c.position() + units);
            return tprog()->cursorRect(c);
        };
        // The first line is 88 bytes: the guide after its 78th character, a blank.
        QCOMPARE(box->line_limit_guide(doc->findBlockByNumber(0)), std::optional<int>(at(0, 78).left()));
        // In the last line the guide stands before "é", the character whose bytes cross the limit.
        QCOMPARE(box->line_limit_guide(doc->findBlockByNumber(2)), std::optional<int>(at(2, 77).left()));
        const QImage with_guide = tprog()->viewport()->grab().toImage();
        const QRect line = at(0, 78);
        const QColor ground = tprog()->palette().color(QPalette::Base);
        // The guide's colour at the first blank after the 78th byte, halfway up the line.
        const QColor drawn = with_guide.pixelColor(line.left(), line.center().y());
        // Drawn (not the ground) and dark enough to stay faint on the dark ground.
        QVERIFY2(drawn != ground && drawn.lightness() < 140, qPrintable(drawn.name()));  // there, and faint
        // Three pixels to the right stands the blank's ground, so the guide is thin.
        QCOMPARE(with_guide.pixelColor(line.left() + 3, line.center().y()), ground);
        // A line of 78 bytes and one of 78 blanks: no guide.
        write_bytes(path("curta.asm"), fits + "\n" + QByteArray(78, ' ') + "\n");
        open(path("curta.asm"));
        // 78 bytes exactly: no guide.
        QCOMPARE(box->line_limit_guide(doc->findBlockByNumber(0)), std::nullopt);
        QCOMPARE(box->line_limit_guide(doc->findBlockByNumber(1)), std::nullopt);
        const QImage without = tprog()->viewport()->grab().toImage();
        // A point in the middle of the line of blanks.
        const QRect blank = at(1, 40);
        // No guide pixel at the place where the first line's guide would stand.
        QCOMPARE(without.pixelColor(at(0, 78).left(), at(0, 78).center().y()), ground);
        QCOMPARE(without.pixelColor(blank.left(), blank.center().y()), ground);
    }

    // --- Syntax colours ---

    void syntax_colours_are_off_until_asked_for() {
        // The mark is off, the editor reports colours off, and no highlighter is attached to the
        // document.
        QVERIFY(!checked("m_cores"));
        QVERIFY(!editor_->syntax_colours());
        QVERIFY(!tprog()->document()->findChild<QSyntaxHighlighter*>());
        write_bytes(path("soma.asm"), kSoma);
        open(path("soma.asm"));
        QCoreApplication::processEvents();
        // Every line is laid out with no extra formats, so it is drawn in the box's own colours.
        for (QTextBlock b = tprog()->document()->begin(); b.isValid(); b = b.next())
            QVERIFY(b.layout()->formats().isEmpty());
    }

    void syntax_colours_colour_each_kind_legibly_and_nothing_else() {
        // Places in the first line: label at 0, blank at 7, mnemonic at 8, "#" at 12, number at
        // 13, "," at 17, "I" at 18, comment at 20. The directive "DB" starts at 8 on the second
        // line.
        const QByteArray source = "INICIO: LDA #0FFH,I ; número\r\n        DB #1\r\n";
        write_bytes(path("cores.asm"), source);
        open(path("cores.asm"));
        // Set before the colours are turned on, to show that toggling them leaves the message in
        // place.
        editor_->set_status_simple(QStringLiteral("Sucesso."));
        trigger("m_cores");
        QVERIFY(checked("m_cores"));
        QVERIFY(editor_->syntax_colours());
        // Lets the highlighter run before the formats are read.
        QCoreApplication::processEvents();
        // The colour of the letter at each place of the first line.
        const QTextBlock first = tprog()->document()->firstBlock();
        // The foreground of the format range covering a place. It returns an invalid colour where
        // no range applies.
        const auto colour_at = [](const QTextBlock& block, int position) {
            for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
                if (position >= r.start && position < r.start + r.length)
                    return r.format.foreground().color();
            }
            return QColor();
        };
        using vexm::editor::SyntaxKind;
        // Each kind is read at the first place of its text.
        const QColor label = colour_at(first, 0), mnemonic = colour_at(first, 8), mark = colour_at(first, 12),
                     number = colour_at(first, 13), comment = colour_at(first, 20),
                     directive = colour_at(first.next(), 8);
        QCOMPARE(label, vexm::editorwin::SyntaxColours::colour(SyntaxKind::Label));
        QCOMPARE(mnemonic, vexm::editorwin::SyntaxColours::colour(SyntaxKind::Mnemonic));
        QCOMPARE(mark, vexm::editorwin::SyntaxColours::colour(SyntaxKind::AddressingMark));
        // The ",I" after the operand is coloured as an addressing mark, like "#".
        QCOMPARE(colour_at(first, 17), mark);  // ",I"
        QCOMPARE(number, vexm::editorwin::SyntaxColours::colour(SyntaxKind::Number));
        QCOMPARE(comment, vexm::editorwin::SyntaxColours::colour(SyntaxKind::Comment));
        QCOMPARE(directive, vexm::editorwin::SyntaxColours::colour(SyntaxKind::Directive));
        // No range covers the blank, so it keeps the box's text colour.
        QVERIFY(!colour_at(first, 7).isValid());  // the blank keeps the box's own colour
        // Six colours apart from each other and from plain text, each legible on the box's ground
        // (a contrast of at least 4.5 to 1).
        const auto luminance = [](const QColor& c) {
            // The sRGB transfer curve of one channel, with the channel between 0 and 1.
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            // Relative luminance, with weights for red, green and blue.
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const QColor ground = tprog()->palette().color(QPalette::Base);
        // Plain text is added, so the six kinds must also differ from it.
        const QList<QColor> colours{
            label, mnemonic, mark, number, comment, directive, tprog()->palette().color(QPalette::Text)};
        for (qsizetype i = 0; i < colours.size(); ++i) {
            // The colour is lighter than the dark ground, so the colour's luminance goes on top of
            // the ratio.
            const double contrast = (luminance(colours[i]) + 0.05) / (luminance(ground) + 0.05);
            QVERIFY2(contrast >= 4.5, qPrintable(colours[i].name()));
            // Each colour is compared with every colour before it, so all seven differ in pairs.
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(colours[i] != colours[j], qPrintable(colours[i].name()));
        }
        // Colours are no change of the text: no question on closing, nothing to undo, the assembly's
        // message stays.
        QVERIFY(!editor_->text_changed());
        // The formats do not go through the undo stack.
        QVERIFY(!tprog()->document()->isUndoAvailable());
        QVERIFY(editor_->status_simple());
        trigger("m_cores");
        QVERIFY(!editor_->syntax_colours());
        // Turned off, the first line has no formats again and the text is still unchanged.
        QVERIFY(first.layout()->formats().isEmpty());
        QVERIFY(!editor_->text_changed());
    }

    // Saved with colours or without, after the same edits, the bytes are the same.
    void saved_bytes_do_not_depend_on_the_colours() {
        const QByteArray source = "; soma com acentuação\r\nINICIO: LDA #5\r\n\tADD B ; fim\r\nHLT";
        // Indexed by the colour mark: 0 for off, 1 for on.
        QByteArray saved[2];
        for (const bool colours : {false, true}) {
            // Written again each pass, so both passes start from the same file.
            write_bytes(path("bytes.asm"), source);
            open(path("bytes.asm"));
            // Toggled only when the state differs, leaving colours off in one pass and on in the
            // other.
            if (colours != editor_->syntax_colours()) trigger("m_cores");
            QCoreApplication::processEvents();
            tprog()->setFocus();
            tprog()->moveCursor(QTextCursor::End);
            // Typed at the end, where open's added line end leaves an empty last line.
            type(QStringLiteral("  STA C ; "));
            // Inserted apart from the typing, as a character that is two bytes in UTF-8.
            tprog()->insertPlainText(QStringLiteral("é"));
            QVERIFY(editor_->salvar());
            // Saved bytes of this pass.
            saved[colours] = read_bytes(path("bytes.asm"));
        }
        QCOMPARE(saved[1], saved[0]);
        // "HLT" gained CR LF, and the new last line ends without one; "é" is written as C3 A9.
        QCOMPARE(saved[0], source + "\r\n  STA C ; \xC3\xA9");
    }

    // The selections drawn on the text, an assembly error's line and a found word, look the same with
    // colours on: the box's selection colours win over the syntax's.
    void selections_look_the_same_with_colours_on() {
        write_bytes(path("sel.asm"), "INICIO: LDA #5 ; um\nLOOP:   ADD VALOR,I\nHLT\n");
        open(path("sel.asm"));
        // Cleared as soon as any search misses.
        bool found = true;
        // Sets the colours, selects either the first whole line or the word found by the search,
        // and returns a picture of the selected area.
        const auto picture_of = [&](bool colours, bool whole_line) {
            if (colours != editor_->syntax_colours()) trigger("m_cores");
            QCoreApplication::processEvents();
            QTextCursor c(tprog()->document()->findBlockByNumber(0));
            tprog()->setTextCursor(c);
            // The first line selected from its start to its end.
            if (whole_line) {
                c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                tprog()->setTextCursor(c);
            } else {
                // find_next_word reports a miss as a negative result.
                found = found && vexm::editorwin::find_next_word(tprog(), QStringLiteral("ADD"), false) >= 0;
            }
            // Without focus no caret is drawn, so the two pictures cannot differ by the caret's
            // blink phase.
            tprog()->clearFocus();  // no caret, which blinks, in the pictures
            QCoreApplication::processEvents();
            // The selected letters and the blank after them.
            QTextCursor from = tprog()->textCursor(), to = from;
            // The start and end of the selection become two bare cursors, whose rectangles span
            // the selected letters.
            from.setPosition(from.selectionStart());
            to.setPosition(to.selectionEnd());
            // The caret rectangles at both ends, joined into one area.
            const QRect selected = tprog()->cursorRect(from).united(tprog()->cursorRect(to));
            return tprog()->viewport()->grab().toImage().copy(selected);
        };
        // A whole-line selection, then a word found by the search.
        for (const bool whole_line : {true, false}) {
            const QImage plain = picture_of(false, whole_line);
            const QImage coloured = picture_of(true, whole_line);
            QVERIFY(found);
            // The selected area is drawn pixel for pixel alike with colours on and off.
            QCOMPARE(coloured, plain);
        }
        // Elsewhere the colours do show.
        const auto whole = [&](bool colours) {
            // Without a selection, on the third line, the whole viewport must differ between the
            // two states.
            if (colours != editor_->syntax_colours()) trigger("m_cores");
            QCoreApplication::processEvents();
            // The caret moves to the third line, away from the first line that was selected
            // before.
            tprog()->setTextCursor(QTextCursor(tprog()->document()->findBlockByNumber(2)));
            return tprog()->viewport()->grab().toImage();
        };
        QVERIFY(whole(true) != whole(false));
    }

    void syntax_colours_are_written_at_once_and_read_at_start() {
        // The preferences file, in the program folder that init() points at the temporary folder.
        const std::string preferences = vexm::common::program_file(vexm::common::kPreferencesFileName);
        // The mark is written to the preferences file at once.
        trigger("m_cores");
        // Written now, beside vexmsim.ini and not in it (which only closing the window writes).
        vexm::common::Preferences p;
        // Read with Preferences itself, as the next Editor will read it.
        p.load(preferences);
        QCOMPARE(p.flag(Editor::kSyntaxColoursPreference), std::optional<bool>(true));
        // vexmsim.ini is untouched, since the window did not close.
        QVERIFY(!QFile::exists(path("vexmsim.ini")));
        // Destroyed without close(), so nothing else is written.
        editor_.reset();  // no closing steps
        // A new Editor reads the mark at start and has colours on.
        editor_ = make_editor();
        QVERIFY(checked("m_cores"));
        QVERIFY(editor_->syntax_colours());
        trigger("m_cores");
        // Turned off, the file says false at once.
        p.load(preferences);
        QCOMPARE(p.flag(Editor::kSyntaxColoursPreference), std::optional<bool>(false));
        // Whatever else the file holds is kept; a value that is no mark leaves the colours off.
        write_bytes(path("vexmsim-preferencias.ini"), "simulador.zoom=150\neditor.cores=talvez\n\xFF\xFE\n");
        // A file with another key, a value that is not a mark, and undecodable bytes. The new
        // Editor must start with colours off.
        editor_ = make_editor();
        QVERIFY(!checked("m_cores"));
        trigger("m_cores");
        p.load(preferences);
        // Turning colours on kept the other key's value, 150, within the asked range 67 to 300.
        QCOMPARE(p.number("simulador.zoom", 67, 300), std::optional<int>(150));
        QCOMPARE(p.flag(Editor::kSyntaxColoursPreference), std::optional<bool>(true));
    }
};

// The whole program: both windows wired together, as vexmsim starts them.
class ProgramTest : public QObject {
    Q_OBJECT

  private:
    // A fresh temporary folder per test, made the program folder in init().
    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedPrompts prompts_;
    // Counts end_program calls from either window.
    int ends_ = 0;

    // As the windows show paths: with the platform's separators.
    QString path(const QString& name) const { return QDir::toNativeSeparators(dir_->filePath(name)); }

    // Builds the program on the scripted prompts and starts it with an optional command-line
    // argument.
    std::unique_ptr<vexm::app::Program> start(const QString& argument = {}) {
        auto p = std::make_unique<vexm::app::Program>(prompts_);
        // Hooked before start(), so an end during start is counted and does not end the test run.
        p->editor().set_end_program([this] { ++ends_; });
        // The path is passed in the file system's encoding, as a command line would give it.
        p->start(QFile::encodeName(argument).toStdString());
        // The Simulator window exists only after start(), so its hook can be set only now, and
        // only when it exists.
        if (p->simulator()) p->simulator()->set_end_program([this] { ++ends_; });
        return p;
    }
    // Writes a program's object file, symbol file and source, side by side under one name, and
    // returns the object file's path.
    QString assemble(const QString& name, const char* source) {
        const auto a = vexm::assembler::assemble(source);
        // A test source that does not assemble stops the whole run.
        if (a.error) qFatal("test program does not assemble");
        vexm::common::write_file_replacing(path(name + ".vxm").toStdString(),
                                           vexm::assembler::object_file_bytes(a));
        vexm::common::write_file_replacing(path(name + ".sym").toStdString(),
                                           vexm::assembler::symbol_file_text(a));
        write_bytes(path(name + ".asm"), source);
        // The path the Simulator's open dialog is answered with.
        return path(name + ".vxm");
    }

  private slots:
    // No program is started here; each test starts its own with the argument it needs.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        vexm::common::set_program_dir_override(dir_->path().toStdString());
        vexm::common::program_values() = {};
        prompts_ = ScriptedPrompts{};
        ends_ = 0;
    }
    // The program folder goes back to the default after every test.
    void cleanup() { vexm::common::set_program_dir_override({}); }

    void starts_with_the_editor_in_front() {
        auto p = start();
        QVERIFY(p->editor().isVisible());
        QVERIFY(p->editor().loaded());
        // The Simulator window exists from the start but is hidden.
        QVERIFY(p->simulator() && !p->simulator()->isVisible());
        QCOMPARE(p->editor().windowTitle(), QStringLiteral("Editor ASM v0.71b [Não Gravado]"));
    }

    // Both windows carry the program's icon, not the window manager's default.
    void both_windows_carry_the_programs_icon() {
        auto p = start();
        // Simulador makes and shows the Simulator window, so its icon can be checked too.
        p->editor().simulador();
        const QImage icon = vexm::common::program_icon().pixmap(32).toImage();
        QVERIFY(!icon.isNull());
        // The editor and the Simulator window, each expected to carry the same icon.
        for (QWidget* w : {static_cast<QWidget*>(&p->editor()), static_cast<QWidget*>(p->simulator())}) {
            QVERIFY2(!w->windowIcon().isNull(), qPrintable(w->objectName()));
            // Compared as 32-pixel images, not as icon objects.
            QCOMPARE(w->windowIcon().pixmap(32).toImage(), icon);
        }
        // Drawn, not blank: the chip's blue body fills its middle.
        QCOMPARE(icon.pixelColor(16, 10), QColor(0x34, 0x65, 0xa4));
    }

    void a_source_on_the_command_line_opens_in_the_editor() {
        write_bytes(path("soma.asm"), kSoma);
        auto p = start(path("soma.asm"));
        QVERIFY(p->editor().isVisible());
        QCOMPARE(p->editor().current_path(), path("soma.asm"));
        QCOMPARE(p->editor().source_text(), QString::fromLatin1(kSoma));
        // Opening a source from the command line asks nothing of the Simulator.
        QCOMPARE(vexm::common::program_values().simulator_open_request, 0);
    }

    // A source that does not exist yet is a new file of that name: the template under that name, which
    // Salvar then writes without asking.
    void a_new_source_on_the_command_line_takes_its_name() {
        // The file does not exist; its name alone is taken.
        auto p = start(path("novo.asm"));
        Editor& e = p->editor();
        QVERIFY(e.isVisible());
        QCOMPARE(e.current_path(), path("novo.asm"));
        QCOMPARE(e.windowTitle(), QStringLiteral("Editor ASM v0.71b [%1]").arg(path("novo.asm")));
        QCOMPARE(e.source_text(), QStringLiteral(".code\n\n.endcode\n\n\n\n.data\n\n.enddata"));
        QVERIFY(!e.text_changed());
        // Nothing is written until Salvar.
        QVERIFY(!QFile::exists(path("novo.asm")));
        // Inserted at the start of the document, ahead of the template.
        QTextCursor(e.findChild<QPlainTextEdit*>("tprog")->document()).insertText(QStringLiteral("; meu\n"));
        e.findChild<QAction*>("m_salvar")->trigger();
        // The name is known from the command line, so no dialog was needed.
        QVERIFY(prompts_.asked.empty());  // no dialog
        // The inserted line followed by the template's bytes, each line ending in CR LF.
        QCOMPARE(read_bytes(path("novo.asm")), QByteArray("; meu\r\n") + kTemplate);
        QCOMPARE(vexm::common::program_values().simulator_open_request, 0);
    }

    // Opening the object file needs the .vxm written by assemble().
    void an_object_file_on_the_command_line_shows_the_simulator() {
        const QString vxm = assemble("soma", kSoma);
        auto p = start(vxm);
        QVERIFY(p->simulator()->isVisible());
        QVERIFY(!p->editor().isVisible());
        // The Editor is hidden but has been set up.
        QVERIFY(p->editor().loaded());
        // The Simulator loaded the very file from the command line.
        QCOMPARE(QString::fromStdString(p->simulator()->simulator().object_file_name), vxm);
        // Closing the Simulator while the Editor is hidden ends the program.
        p->simulator()->close();
        // With the Editor hidden, closing the Simulator ends the program.
        QCOMPARE(ends_, 1);
    }

    void settings_and_recent_files_survive_a_restart() {
        write_bytes(path("a.asm"), "HLT\n");
        {
            // Started in its own block, so the first program is destroyed before the second
            // starts.
            auto p = start();
            prompts_.next_file(path("a.asm"), 1);
            p->editor().abrir();
            p->editor().listing_normal();
            p->editor().listing_hex();
            // Set, then lost over the restart, as the check below shows.
            p->editor().set_run_directly(true);  // the start mode is not kept
            // Closing writes settings and recent files, and ends the program once.
            QVERIFY(p->editor().close());
            QCOMPARE(ends_, 1);
        }
        // A second program reads what the first wrote into the same folder.
        auto p = start();
        auto* e = &p->editor();
        QVERIFY(e->findChild<QAction*>("m_lnormal")->isChecked());
        QVERIFY(e->findChild<QAction*>("m_hex")->isChecked());
        QVERIFY(!e->findChild<QAction*>("m_lvhdl")->isChecked());
        // The start mode came back as the default.
        QVERIFY(!e->run_directly());
        QCOMPARE(e->findChild<QAction*>("m_cache1")->text(), QStringLiteral("1.%1").arg(path("a.asm")));
        // A fresh Simulator window does not read the settings again: a mark taken away stays away.
        e->listing_hex();
        // A fresh Simulator window; the test checks it does not bring the HEX mark back.
        e->simulador();
        QVERIFY(!e->findChild<QAction*>("m_hex")->isChecked());
    }

    void editor_and_simulador_switch_between_the_windows() {
        const QString vxm = assemble("soma", kSoma);
        auto p = start();
        Editor& e = p->editor();
        auto* old = p->simulator();
        // Asks for a fresh Simulator window.
        e.simulador();
        // A new window object, not the one made at start.
        QVERIFY(p->simulator() != old);  // a fresh window
        QVERIFY(p->simulator()->isVisible());
        QVERIFY(e.isVisible());
        // Without a hand-over the old window's shut-down hid the list again.
        QVERIFY(!e.findChild<QListWidget*>("l_asm")->isVisible());
        // Moved by the student, hidden by "&Editor": the next fresh window comes to the same place.
        p->simulator()->move(123, 145);
        // "&Editor" hides the Simulator and brings back the Editor.
        p->simulator()->findChild<QAction*>("m_editor")->trigger();
        e.simulador();
        // The next fresh window takes the place the previous one was moved to.
        QCOMPARE(p->simulator()->pos(), QPoint(123, 145));

        // Load the program in the Simulator, then "&Editor": its source opens in the Editor at once.
        prompts_.next_answer(vxm);
        // The queued answer opens soma.vxm in the Simulator.
        p->simulator()->findChild<QAction*>("m_abrir")->trigger();
        // "&Editor" with a loaded program opens soma.asm, the source beside the object file.
        p->simulator()->findChild<QAction*>("m_editor")->trigger();
        // Lets events posted by the window switch run before the checks.
        QCoreApplication::processEvents();
        QVERIFY(e.isVisible());
        QVERIFY(!p->simulator()->isVisible());
        // The source of the loaded object file is now open in the Editor.
        QCOMPARE(e.current_path(), path("soma.asm"));
        QCOMPARE(vexm::common::program_values().simulator_open_request, 0);
        QCOMPARE(ends_, 0);
    }

    void editor_from_the_simulator_asks_before_replacing_changed_text() {
        const QString vxm = assemble("soma", kSoma);
        auto p = start();
        Editor& e = p->editor();
        // Changes the Editor's text before switching.
        QTextCursor(e.findChild<QPlainTextEdit*>("tprog")->document())
            .insertText(QStringLiteral("; meu trabalho"));
        e.simulador();
        prompts_.next_answer(vxm);
        p->simulator()->findChild<QAction*>("m_abrir")->trigger();
        // Cancelar on the save question keeps the changed text and does not open soma.asm.
        prompts_.next_save_answer(SaveAnswer::Cancel);
        p->simulator()->findChild<QAction*>("m_editor")->trigger();
        QVERIFY(e.source_text().startsWith(QStringLiteral("; meu trabalho")));
        QCOMPARE(vexm::common::program_values().simulator_open_request, 0);
    }

    // "&Editor" handing over the file the Editor already has open (under any spelling of its path) only
    // switches windows: no question and no reload, so text, caret, view and undo stay as they were.
    void editor_from_the_simulator_keeps_the_file_already_open_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("through");  // a link to the folder that the Simulator opens it through
        QTest::newRow("unchanged") << false << QString();
        QTest::newRow("changed") << true << QString();
        // The Simulator opens the object file through a link to the folder, so its path is spelt
        // differently from the Editor's.
        QTest::newRow("changed, opened through a link") << true << QStringLiteral("enlace");
    }
    void editor_from_the_simulator_keeps_the_file_already_open() {
        QFETCH(bool, changed);
        QFETCH(QString, through);
        QByteArray source(kSoma);
        for (int i = 0; i < 80; ++i)
            source += "; linha " + QByteArray::number(i) + "\n";
        const QString vxm = assemble("soma", source.constData());
        auto p = start(path("soma.asm"));
        Editor& e = p->editor();
        auto* tprog = e.findChild<QPlainTextEdit*>("tprog");
        const QString opened = e.source_text();
        // The edit is the only change, and the only undo step.
        if (changed) {
            QTextCursor(tprog->document()->findBlockByNumber(3))
                .insertText(QStringLiteral("; meu trabalho "));
        }
        QTextCursor c(tprog->document()->findBlockByNumber(60));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        tprog->setTextCursor(c);
        // Scrolls the view to the caret, so the view value below is more than 0.
        tprog->ensureCursorVisible();
        const int caret = tprog->textCursor().position();
        const int view = tprog->verticalScrollBar()->value();
        QVERIFY(view > 0);
        const QString text = e.source_text();

        // Shows a fresh Simulator window.
        e.simulador();
        QString object = vxm;
        if (!through.isEmpty()) {
            // A link to the temporary folder under a new name inside it.
            QVERIFY(QFile::link(dir_->path(), path(through)));
            object = path(through + QStringLiteral("/soma.vxm"));
        }
        prompts_.next_answer(object);
        p->simulator()->findChild<QAction*>("m_abrir")->trigger();
        // The number of questions before "&Editor", to check that none is added.
        const auto asked = prompts_.asked.size();
        p->simulator()->findChild<QAction*>("m_editor")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(prompts_.asked.size(), asked);  // no question
        QVERIFY(e.isVisible());
        QCOMPARE(e.current_path(), path("soma.asm"));
        QCOMPARE(e.source_text(), text);
        QCOMPARE(e.text_changed(), changed);
        QCOMPARE(tprog->textCursor().position(), caret);
        QCOMPARE(tprog->verticalScrollBar()->value(), view);
        // Undo is available only when there was an edit, so the file was not read again.
        QCOMPARE(tprog->document()->isUndoAvailable(), changed);
        QCOMPARE(vexm::common::program_values().simulator_open_request, 0);
        // Undo still reaches the text as opened.
        if (changed) {
            tprog->undo();
            QCOMPARE(e.source_text(), opened);
        }
    }

    void simulator_sair_asks_about_changed_text() {
        auto p = start();
        QTextCursor(p->editor().findChild<QPlainTextEdit*>("tprog")->document())
            .insertText(QStringLiteral("; meu trabalho"));
        p->editor().simulador();
        // The window that Simulador made is new, so the test hooks it itself; start() hooked only
        // the first.
        p->simulator()->set_end_program([this] { ++ends_; });
        prompts_.next_save_answer(SaveAnswer::Cancel);
        // The Simulator's Sair asks about the Editor's changed text. Cancelar keeps the program
        // running.
        p->simulator()->sair();
        QCOMPARE(ends_, 0);
        prompts_.next_save_answer(SaveAnswer::No);
        // Não lets Sair go on, and the program ends once.
        p->simulator()->sair();
        QCOMPARE(ends_, 1);
    }

    void simulador_during_a_run_replaces_the_window_safely() {
        // A program that loops for ever, so the run lasts until the window shuts down.
        const QString vxm = assemble("laco", ".code\nL: STA 40H\nJMP L\n.endcode\n");
        auto p = start();
        Editor& e = p->editor();
        e.simulador();
        prompts_.next_answer(vxm);
        auto* form = p->simulator();
        form->findChild<QAction*>("m_abrir")->trigger();
        // Counts the pump's passes during the run.
        int passes = 0;
        // Replaces the run's event pumping, so the test can act partway through the run.
        form->set_run_pump([&] {
            // While the first window runs, the Editor asks for a fresh one.
            if (++passes == 3) e.simulador();
            // Lets the window's events, such as its shut-down, be handled during the run.
            QCoreApplication::processEvents();  // as the real pump does
        });
        // Would not return if the first window kept running after the Editor asked for a fresh
        // one.
        form->run();  // returns once its window has shut down
        QVERIFY(passes >= 3);
        // The program now holds the new window, and it is shown.
        QVERIFY(p->simulator() != form);
        QVERIFY(p->simulator()->isVisible());
        // Carries out deferred deletions now, while the program still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Both test classes run under one QApplication, each with the same command-line options.
int main(int argc, char** argv) {
    // One application object serves both classes, as Qt allows only one per process.
    QApplication app(argc, argv);
    int status = 0;
    {
        EditorTest t;
        // Each object is destroyed at the end of its block, before the next class runs. The
        // results are OR-ed, so a failure in either class gives a nonzero status.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        ProgramTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    // 0 only when both classes passed.
    return status;
}

#include "editor_test.moc"

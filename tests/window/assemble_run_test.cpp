// Montar, Rodar and the source list that follows the program, with the real vexmasm and both windows wired
// as vexmsim wires them, on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/program.h"
#include "common/platform.h"
#include "common/program_values.h"
#include "common/prompts.h"
#include "editor/window/editor.h"
#include "sim/window/form1.h"
#include "window_test_util.h"

using vexm::common::ScriptedPrompts;
using vexm::editorwin::Editor;
using vexm::testing::read_bytes;
using vexm::testing::write_bytes;

namespace {

const char* const kSoma =
    ".code\r\n"
    "        LDA A\r\n"
    "        ADD B\r\n"
    "        STA C\r\n"
    "        HLT\r\n"
    ".endcode\r\n"
    ".data\r\n"
    "A:      DB #12\r\n"
    "B:      DB #30\r\n"
    "C:      DB #0\r\n"
    ".enddata\r\n";

}  // namespace

class AssembleRunTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedPrompts prompts_;
    std::unique_ptr<vexm::app::Program> program_;

    // As the windows show paths: with the platform's separators.
    QString path(const QString& name) const { return QDir::toNativeSeparators(dir_->filePath(name)); }
    Editor& editor() { return program_->editor(); }
    QPlainTextEdit* tprog() { return editor().findChild<QPlainTextEdit*>("tprog"); }
    QListWidget* l_asm() { return editor().findChild<QListWidget*>("l_asm"); }
    void trigger(const char* name) { editor().findChild<QAction*>(name)->trigger(); }
    // Opens `source` (written first) in the Editor, under the dialog's first filter ("Arquivos ASM") or
    // another one.
    void open_source(const QString& name, const QByteArray& source, int filter = 1) {
        write_bytes(path(name), source);
        prompts_.next_file(path(name), filter);
        trigger("m_abrir");
        QCOMPARE(editor().current_path(), path(name));
    }
    // An assembler that takes its time (a shell script): the windows handle events meanwhile.
    void use_slow_assembler() {
        const QString slow = path("slow-vexmasm");
        write_bytes(slow, QByteArray("#!/bin/sh\nsleep 0.4\nexec '") + VEXMASM_PATH + "' \"$@\"\n");
        QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        editor().set_assembler_path(slow);
    }
    int caret_line() { return tprog()->textCursor().block().blockNumber() + 1; }
    QString selection() { return tprog()->textCursor().selectedText(); }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        vexm::common::set_program_dir_override(dir_->path().toStdString());
        vexm::common::program_values() = {};
        prompts_ = ScriptedPrompts{};
        program_ = std::make_unique<vexm::app::Program>(prompts_);
        editor().set_end_program([] {});
        editor().set_assembler_path(QStringLiteral(VEXMASM_PATH));
        program_->start({});
    }
    void cleanup() {
        program_.reset();
        vexm::common::set_program_dir_override({});
    }

    void montar_reports_success_and_fills_the_list() {
        open_source("soma.asm", kSoma);
        l_asm()->clear();
        QTest::keyClick(tprog(), Qt::Key_End);  // an edit, saved by Montar
        tprog()->textCursor().insertText(QStringLiteral("; fim"));
        QCOMPARE(editor().montar(), Editor::Assembly::Succeeded);
        QVERIFY(editor().status_simple());
        QCOMPARE(editor().status_text(), QStringLiteral("Sucesso."));
        QVERIFY(QFile::exists(path("soma.vxm")));
        QVERIFY(QFile::exists(path("soma.sym")));
        QVERIFY(QFile::exists(path("debug.inf")));  // in the program's own directory
        QCOMPARE(l_asm()->count(), 11);
        QCOMPARE(l_asm()->item(1)->text(), QStringLiteral("        LDA A"));
        QVERIFY(!editor().text_changed());
        QVERIFY(prompts_.asked.size() == 1);  // the Open dialog only: no message
        // Typing puts the status bar back into its normal mode.
        tprog()->textCursor().insertText(QStringLiteral(" "));
        QVERIFY(!editor().status_simple());
    }

    void montar_writes_the_listings_the_marks_ask_for() {
        open_source("soma.asm", kSoma);
        trigger("m_lnormal");
        trigger("m_hex");
        QCOMPARE(editor().montar(), Editor::Assembly::Succeeded);
        QVERIFY(QFile::exists(path("soma.txt")));
        QVERIFY(QFile::exists(path("soma.hex")));
    }

    // A source named like a file the assembler writes is never replaced by it: nothing is assembled, a
    // message says why, and Rodar hands nothing over.
    void a_source_named_like_an_output_is_not_assembled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mark");
        QTest::newRow("listing") << QStringLiteral("prog.txt") << QStringLiteral("m_lnormal");
        QTest::newRow("byte listing") << QStringLiteral("prog.txt") << QStringLiteral("m_lvhdl");
        QTest::newRow("object") << QStringLiteral("prog.vxm") << QString();
        QTest::newRow("hex") << QStringLiteral("prog.hex") << QStringLiteral("m_hex");
        QTest::newRow("symbols") << QStringLiteral("prog.sym") << QString();
    }
    void a_source_named_like_an_output_is_not_assembled() {
        QFETCH(QString, name);
        QFETCH(QString, mark);
        open_source(name, kSoma, 2);
        if (!mark.isEmpty()) trigger(mark.toLatin1().constData());
        QCOMPARE(editor().montar(), Editor::Assembly::NotRun);
        QCOMPARE(read_bytes(path(name)), QByteArray(kSoma));
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(prompts_.asked.back().text,
                 QStringLiteral("O arquivo %1 gerado pelo montador substituiria o programa. Salve o programa "
                                "com a extensão .asm.")
                     .arg(name));
        QVERIFY(editor().status_text() != QStringLiteral("Sucesso."));
        editor().rodar();
        QCOMPARE(read_bytes(path(name)), QByteArray(kSoma));
        QVERIFY(!program_->simulator()->isVisible());
    }

    void an_error_selects_its_line_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("line");
        QTest::newRow("line 1") << QByteArray("XYZ A\n.code\nHLT\n.endcode\n") << 1;
        QTest::newRow("line 5")
            << QByteArray(".code\nLDA A\nADD B\nHLT\nFOO\n.endcode\n.data\nA: DB #1\nB: DB #2\n.enddata\n")
            << 5;
        // An 80-character comment line is two records for the assembler: the error on the line below
        // it is still shown on that line, not one further down.
        QTest::newRow("after a long line") << (QByteArray(".code\n; ") + QByteArray(78, '-') +
                                               "\nLDA A\nFOO\nHLT\n.endcode\n.data\nA: DB #1\n.enddata\n")
                                           << 4;
    }
    void an_error_selects_its_line() {
        QFETCH(QByteArray, source);
        QFETCH(int, line);
        open_source("erro.asm", source);
        QCOMPARE(editor().montar(), Editor::Assembly::Failed);
        QCOMPARE(caret_line(), line);
        const QString text = tprog()->document()->findBlockByNumber(line - 1).text();
        QCOMPARE(selection(), text);  // the whole line
        QVERIFY(tprog()->textCursor().selectionStart() ==
                tprog()->document()->findBlockByNumber(line - 1).position());
        QVERIFY(editor().status_simple());
        QCOMPARE(editor().status_text(), QStringLiteral("Instrucao invalida."));
        // Rodar stops there: nothing is handed over.
        auto* form = program_->simulator();
        trigger("m_rodar");
        QCOMPARE(program_->simulator(), form);
    }

    // A valid instruction followed by a long comment: the assembler reads the comment's end as a line of
    // its own and calls it invalid. The message stays the assembler's; its tool tip says why.
    void an_error_on_a_cut_line_says_why_data() {
        QTest::addColumn<QByteArray>("line");  // line 2 of the source
        QTest::addColumn<QString>("tip");
        QTest::newRow("cut line") << "        LDA A ; n\xC3\xBAmero " + QByteArray(60, 'c')
                                  << "A linha 2 tem 84 bytes; o montador lê 78 por linha e leu o resto como "
                                     "outra linha.";
        QTest::newRow("whole line") << QByteArray("        FOO A ; curto") << QString();
    }
    void an_error_on_a_cut_line_says_why() {
        QFETCH(QByteArray, line);
        QFETCH(QString, tip);
        open_source("corte.asm",
                    ".code\r\n" + line + "\r\nHLT\r\n.endcode\r\n.data\r\nA: DB #1\r\n.enddata\r\n");
        QTest::keyClick(tprog(), Qt::Key_End, Qt::ControlModifier);  // an edit, saved by Montar
        tprog()->textCursor().insertText(QStringLiteral("; fim"));
        QCOMPARE(editor().montar(), Editor::Assembly::Failed);
        QCOMPARE(caret_line(), 2);
        QCOMPARE(editor().status_text(), QStringLiteral("Instrucao invalida."));
        auto* bar = editor().findChild<QLabel*>(QStringLiteral("simple"));
        QCOMPARE(bar->toolTip(), tip);
        // Mended, the next outcome comes without it.
        QTextCursor c(tprog()->document()->findBlockByNumber(1));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(QStringLiteral("        LDA A"));
        QCOMPARE(editor().montar(), Editor::Assembly::Succeeded);
        QCOMPARE(bar->toolTip(), QString());
    }

    // Notepad's "UTF-8 with BOM": the Editor saves the mark back, and the assembler reads past it, so a
    // first line that is a comment, a blank line or a lone label assembles, and errors keep their lines.
    void a_source_with_a_byte_order_mark_assembles_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::newRow("comment") << QByteArray("; soma com acentuação\r\n");
        QTest::newRow("blank") << QByteArray("\r\n");
        QTest::newRow("label") << QByteArray("INICIO:\r\n");
    }
    void a_source_with_a_byte_order_mark_assembles() {
        QFETCH(QByteArray, first);
        const QByteArray bom("\xEF\xBB\xBF");
        open_source("bom.asm", bom + first + kSoma);
        QTest::keyClick(tprog(), Qt::Key_End, Qt::ControlModifier);  // an edit, saved by Montar
        tprog()->textCursor().insertText(QStringLiteral("; fim"));
        QCOMPARE(editor().montar(), Editor::Assembly::Succeeded);
        QCOMPARE(editor().status_text(), QStringLiteral("Sucesso."));
        QCOMPARE(read_bytes(path("bom.asm")), bom + first + kSoma + "; fim");
        QCOMPARE(l_asm()->count(), 13);
        QCOMPARE(l_asm()->item(2)->text(), QStringLiteral("        LDA A"));

        // An error is reported on the line the student sees it on.
        QTextCursor cursor(tprog()->document()->findBlockByNumber(3));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(QStringLiteral("        FOO"));
        QCOMPARE(editor().montar(), Editor::Assembly::Failed);
        QCOMPARE(caret_line(), 4);
        QCOMPARE(editor().status_text(), QStringLiteral("Instrucao invalida."));
        QVERIFY(read_bytes(path("bom.asm")).startsWith(bom));
    }

    // What the desktop does with a double click (vexmsim with the file as its argument): a source opens
    // in the Editor, an object file, whatever the case of its extension, in the Simulator.
    void the_program_opens_what_the_desktop_hands_it_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("object");
        QTest::newRow("source") << QStringLiteral("soma.asm") << false;
        QTest::newRow("object") << QStringLiteral("soma.vxm") << true;
        // Another name than soma.vxm: on Windows SOMA.VXM would be the same file.
        QTest::newRow("object in capitals") << QStringLiteral("MAIUSC.VXM") << true;
    }
    void the_program_opens_what_the_desktop_hands_it() {
        QFETCH(QString, name);
        QFETCH(bool, object);
        open_source("soma.asm", kSoma);
        QCOMPARE(editor().montar(), Editor::Assembly::Succeeded);
        if (name == QStringLiteral("MAIUSC.VXM"))
            QVERIFY(QFile::copy(path("soma.vxm"), path(name)) &&
                    QFile::copy(path("soma.sym"), path("MAIUSC.sym")));
        program_.reset();
        vexm::common::program_values() = {};
        program_ = std::make_unique<vexm::app::Program>(prompts_);
        editor().set_end_program([] {});
        editor().set_assembler_path(QStringLiteral(VEXMASM_PATH));
        program_->start(QFile::encodeName(path(name)).toStdString());
        QCOMPARE(program_->simulator()->isVisible(), object);
        QCOMPARE(editor().isVisible(), !object);
        if (object) {
            QCOMPARE(QString::fromStdString(program_->simulator()->simulator().object_file_name), path(name));
            QCOMPARE(program_->simulator()->simulator().state.memory[0], std::uint8_t(0x44));  // LDA A
        } else {
            QCOMPARE(editor().current_path(), path(name));
            QCOMPARE(tprog()->document()->firstBlock().text(), QStringLiteral(".code"));
        }
    }

    void a_cancelled_save_stops_montar_and_rodar() {
        tprog()->textCursor().insertText(QStringLiteral("; novo"));  // a new text: Salvar asks for a name
        QCOMPARE(editor().montar(), Editor::Assembly::Cancelled);
        QVERIFY(editor().save_cancelled());
        QVERIFY(!QFile::exists(path("debug.inf")));
        auto* form = program_->simulator();
        trigger("m_rodar");
        QCOMPARE(program_->simulator(), form);
        QVERIFY(!editor().save_cancelled());  // Rodar clears it
        // The next Montar, whose save succeeds, assembles.
        prompts_.next_file(path("novo"), 1);
        QVERIFY(editor().montar() != Editor::Assembly::Cancelled);
        QVERIFY(QFile::exists(path("novo.asm")));
        QVERIFY(QFile::exists(path("debug.inf")));
    }

    void a_missing_assembler_is_reported_not_waited_for() {
        open_source("soma.asm", kSoma);
        editor().set_assembler_path(path("no-such-vexmasm"));
        QCOMPARE(editor().montar(), Editor::Assembly::NotRun);
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(prompts_.asked.back().text,
                 QStringLiteral("Ocorreu um problema de comunicação com vexmsim.exe."));
        QVERIFY(!editor().status_simple());                     // the status bar is not changed
        QVERIFY(!prompts_.asked.back().informative.isEmpty());  // the system's reason it did not start
        auto* form = program_->simulator();
        trigger("m_rodar");  // never hands over a stale object file
        QCOMPARE(program_->simulator(), form);
    }

    // An assembler that ends without its outcome file because it could not write an output: the message
    // stays the one for this case, and what the assembler printed last tells which file is at fault.
    void an_output_that_cannot_be_written_is_named_data() {
        QTest::addColumn<QString>("in_the_way");  // a folder where the assembler writes a file
        QTest::addColumn<QString>("printed");
        QTest::newRow("object") << "soma.vxm"
                                << "Nome do output invalido !";
        QTest::newRow("symbols") << "soma.sym"
                                 << "Nome do arquivo de simbolos invalido !";
        QTest::newRow("listing") << "soma.txt"
                                 << "Nome do output da listagem invalido !";
    }
    void an_output_that_cannot_be_written_is_named() {
        QFETCH(QString, in_the_way);
        QFETCH(QString, printed);
        open_source("soma.asm", kSoma);
        trigger("m_lnormal");
        QVERIFY(QDir(dir_->path()).mkdir(in_the_way));
        QCOMPARE(editor().montar(), Editor::Assembly::NotRun);
        const auto& said = prompts_.asked.back();
        QCOMPARE(said.kind, ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(said.text, QStringLiteral("Ocorreu um problema de comunicação com vexmsim.exe."));
        QCOMPARE(said.title, QStringLiteral("Editor ASM v0.71b"));
        const QStringList lines = said.informative.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() <= 3, qPrintable(said.informative));
        QCOMPARE(lines.last(), printed);
    }

    void while_assembling_a_second_montar_is_ignored_and_closing_waits() {
        open_source("soma.asm", kSoma);
#ifdef _WIN32
        QSKIP("the stand-in here is a shell script");
#endif
        use_slow_assembler();
        int ends = 0;
        editor().set_end_program([&] { ++ends; });
        Editor::Assembly second = Editor::Assembly::Succeeded;
        bool closed_while_assembling = false;
        QTimer::singleShot(100, &editor(), [&] {
            second = editor().montar();
            closed_while_assembling = editor().close();
        });
        QCOMPARE(editor().montar(), Editor::Assembly::Succeeded);
        QCOMPARE(second, Editor::Assembly::NotRun);  // ignored: one assembly at a time
        QVERIFY(!closed_while_assembling);
        QCOMPARE(ends, 1);  // the close came once the assembly had ended
        QVERIFY(QFile::exists(path("vexmsim.ini")));
    }

    // What the student does while Rodar waits for the assembler cannot change the file it goes on with:
    // the program handed over is the one assembled, and the text stays the one shown.
    void while_assembling_the_file_stays_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Novo") << QStringLiteral("m_novo");
        QTest::newRow("Abrir") << QStringLiteral("m_abrir");
        QTest::newRow("Salvar como") << QStringLiteral("m_salvarcomo");
        QTest::newRow("recent file") << QStringLiteral("m_cache2");
        QTest::newRow("Simulator's Editor") << QStringLiteral("m_editor");
    }
    void while_assembling_the_file_stays() {
        QFETCH(QString, command);
#ifdef _WIN32
        QSKIP("the slow assembler here is a shell script");
#endif
        open_source("outro.asm", kSoma);  // the second recent file
        open_source("soma.asm", kSoma);
        write_bytes(path("b.asm"), kSoma);
        prompts_.next_file(path("b.asm"), 1);
        vexm::common::program_values().simulator_source_path = path("b.asm").toStdString();
        use_slow_assembler();
        QTimer::singleShot(100, &editor(), [&] {
            if (command == QStringLiteral("m_editor")) {
                vexm::common::program_values().simulator_open_request = 1;
                editor().show_editor();
            } else {
                trigger(command.toLatin1().constData());
            }
        });
        trigger("m_rodar");
        QCOMPARE(editor().current_path(), path("soma.asm"));
        QCOMPARE(read_bytes(path("soma.asm")), QByteArray(kSoma));
        QCOMPARE(tprog()->document()->firstBlock().text(), QStringLiteral(".code"));
        QCOMPARE(editor().status_text(), QStringLiteral("Sucesso."));
        QCOMPARE(QString::fromStdString(program_->simulator()->simulator().object_file_name),
                 path("soma.vxm"));
        QVERIFY(program_->simulator()->isVisible());
        QVERIFY(!QFile::exists(path("b.vxm")));
    }

    void an_outcome_file_that_cannot_go_stops_montar() {
        open_source("soma.asm", kSoma);
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("debug.inf/x")));
        QCOMPARE(editor().montar(), Editor::Assembly::NotRun);
        QCOMPARE(prompts_.asked.back().text, QStringLiteral("Não foi possível apagar o arquivo debug.inf."));
        QVERIFY(!QFile::exists(path("soma.vxm")));
    }

    void rodar_hands_the_program_over_data() {
        QTest::addColumn<bool>("directly");
        QTest::newRow("Só carrega no Simulador") << false;
        QTest::newRow("Roda Direto") << true;
    }
    void rodar_hands_the_program_over() {
        QFETCH(bool, directly);
        open_source("soma.asm", kSoma);
        trigger(directly ? "m_rdireto" : "m_rsocarrega");
        auto* before = program_->simulator();
        trigger("m_rodar");
        auto* form = program_->simulator();
        QVERIFY(form != before);
        QVERIFY(form->isVisible());
        QCOMPARE(QString::fromStdString(form->simulator().object_file_name), path("soma.vxm"));
        QCOMPARE(form->simulator().halted, directly);
        QCOMPARE(form->simulator().state.memory[9], std::uint8_t(directly ? 0x2A : 0));
        QVERIFY(l_asm()->isVisible());
        QCOMPARE(vexm::common::program_values().editor_load_request, 0);
        if (!directly) {
            QCOMPARE(l_asm()->currentRow(), 1);  // LDA A, the first instruction
            form->findChild<QPushButton*>("b_step")->click();
            QCOMPARE(l_asm()->currentRow(), 2);
            form->findChild<QPushButton*>("b_step")->click();
            QCOMPARE(l_asm()->currentRow(), 3);
        }
    }

    void the_list_follows_the_line_after_a_long_one() {
        // The second line is 100 characters (blanks after the instruction): two records for the assembler;
        // the list still marks the lines as written.
        const QByteArray source =
            ".code\nNOT" + QByteArray(97, ' ') + "\nLDA A\nHLT\n.endcode\n.data\nA: DB #1\n.enddata\n";
        open_source("longa.asm", source);
        trigger("m_rodar");
        QCOMPARE(editor().status_text(), QStringLiteral("Sucesso."));
        QCOMPARE(l_asm()->count(), 8);
        QCOMPARE(l_asm()->currentRow(), 1);  // NOT
        program_->simulator()->findChild<QPushButton*>("b_step")->click();
        QCOMPARE(l_asm()->currentRow(), 2);  // LDA A, not one further down
        program_->simulator()->findChild<QPushButton*>("b_step")->click();
        QCOMPARE(l_asm()->currentRow(), 3);  // HLT
    }

    void a_double_click_on_the_list_goes_back_to_that_line_data() {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("entry");
        QTest::newRow("entry 5, top 0") << 0 << 5;
        QTest::newRow("entry 25, top 10") << 10 << 25;
        QTest::newRow("entry 30, top 10") << 10 << 30;
    }
    void a_double_click_on_the_list_goes_back_to_that_line() {
        QFETCH(int, top);
        QFETCH(int, entry);
        QByteArray source;
        for (int i = 1; i <= 60; ++i)
            source += "; linha " + QByteArray::number(i) + "\n";
        open_source("linhas.asm", source);
        l_asm()->show();
        l_asm()->scrollToItem(l_asm()->item(top), QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();
        QCOMPARE(l_asm()->indexAt(QPoint(0, 0)).row(), top);
        const QRect rect = l_asm()->visualItemRect(l_asm()->item(entry));
        if (rect.isValid() && l_asm()->viewport()->rect().contains(rect.center())) {
            QTest::mousePress(l_asm()->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseRelease(l_asm()->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(l_asm()->viewport(), Qt::LeftButton, {}, rect.center());
        } else {
            editor().back_to_editing(entry);
        }
        QVERIFY(!l_asm()->isVisible());
        QCOMPARE(caret_line(), entry + 1);
        QCOMPARE(tprog()->textCursor().positionInBlock(), 0);
        QVERIFY(!tprog()->textCursor().hasSelection());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AssembleRunTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "assemble_run_test.moc"

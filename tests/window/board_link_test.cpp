// The board link end to end, with the real vexmasm and the practice board's xsload and ZUDIZ40I.exe:
// Download, Hardware Run, Hardware Reset and the two path settings, through both windows' named controls.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/program.h"
#include "asm/assembler.h"
#include "common/platform.h"
#include "common/program_values.h"
#include "common/prompts.h"
#include "editor/window/editor.h"
#include "sim/simulator.h"
#include "sim/window/form1.h"
#include "test_programs.h"
#include "window_test_util.h"

using vexm::common::ScriptedPrompts;
using vexm::editorwin::Editor;
using vexm::testing::kContador;
using vexm::testing::kMultiplica;
using vexm::testing::platform_lines;
using vexm::testing::read_bytes;
using vexm::testing::write_bytes;

namespace {

// A program that never halts, since its only code line jumps to itself, with one data byte so
// there is a data section to read back; the tests use it where the board must give no answer.
const char* const kForever = ".code\nL: JMP L\n.endcode\n.data\nA: DB #1\n.enddata\n";

// Waits (events handled) until `done` holds or a few seconds have passed.
template <typename F>
bool wait_until(F done) {
    // The five-second limit is measured from here; events are handled in slices of up to 20 ms,
    // with a 10 ms sleep between polls, so process signals and timers keep arriving while the test
    // waits.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // done is asked once more after the loop, so a condition that turns true in the last slice
    // still counts; callers wrap the result in QVERIFY.
    return done();
}

}  // namespace

// Each test slot gets a fresh temporary folder, fresh prompts and a started Program from init, and
// cleanup tears them down. prompts_ records every question, so a test can tell which message, if
// any, a window showed.
class BoardLinkTest : public QObject {
    Q_OBJECT

  private:
    // Recreated for every test; it is the program folder for the run and holds the sources,
    // load.bat, HARD.MEM, the runner and the board's state folder.
    std::unique_ptr<QTemporaryDir> dir_;
    // next_file queues the file a file dialog will return, and asked keeps the questions in the
    // order they were put.
    ScriptedPrompts prompts_;
    // Built from prompts_, which must outlive it; cleanup resets it first, before the program
    // folder override and the environment are put back.
    std::unique_ptr<vexm::app::Program> program_;

    // As the windows show paths: with the platform's separators.
    QString path(const QString& name) const { return QDir::toNativeSeparators(dir_->filePath(name)); }
    Editor& editor() { return program_->editor(); }
    vexm::simwin::Form1* form() { return program_->simulator(); }
    // The practice board's xsload keeps the 256 bytes it was loaded with here, under the state
    // folder that init points the state variable at.
    QString board_memory() const { return dir_->filePath(QStringLiteral("state/vexmira-board/memory.bin")); }

    void open_source(const QString& name, const QByteArray& source) {
        // The file is written and its path queued as the open dialog's answer before m_abrir
        // fires, because the action asks for the file through prompts_.
        write_bytes(path(name), source);
        prompts_.next_file(path(name), 1);
        editor().findChild<QAction*>("m_abrir")->trigger();
        QCOMPARE(editor().current_path(), path(name));
    }
    // The program in the Simulator, as Rodar hands it over.
    void load_in_simulator() {
        // Rodar assembles the open source and shows the Simulator with it; the compare below only
        // checks that the window came up.
        editor().findChild<QAction*>("m_rodar")->trigger();
        QVERIFY(form()->isVisible());
        // Each hardware pause becomes a 100 ms spell of event handling, so the wait for the board
        // lets timers and process signals through instead of blocking.
        form()->set_hardware_pause([] {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 100)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        });
    }
    void install_runner() {
        // QFile::copy does not overwrite an existing file, so any runner left by a test's own
        // script is removed first.
        QFile::remove(path("ZUDIZ40I.exe"));
        QVERIFY(QFile::copy(QStringLiteral(RUNNER_PATH), path("ZUDIZ40I.exe")));
    }
    // The data section after running `source` on the machine core, as `vexmrun --dump` shows it.
    static std::vector<std::uint8_t> expected_data(const char* source) {
        // The reference result: the program is assembled and run in-process on the Simulator core,
        // within the assembler's code and data marks.
        const auto a = vexm::assembler::assemble(source);
        vexm::sim::Simulator sim;
        sim.bounds = {a.marks.code_start, a.marks.code_end, a.marks.data_start, a.marks.data_end};
        sim.state.memory = a.memory;
        // Memory is loaded before atualiza_mem and reseta, and the run is capped at 1000000 steps,
        // so a program that never halts still returns.
        sim.atualiza_mem();
        sim.reseta();
        sim.run_quiet(1000000);
        // The range is inclusive: data_start 10 and data_end 12 give three bytes.
        std::vector<std::uint8_t> data;
        for (int address = a.marks.data_start; address <= a.marks.data_end; ++address)
            data.push_back(sim.state.memory[static_cast<std::size_t>(address)]);
        return data;
    }

#ifdef Q_OS_WIN
    // The state folder variable the practice board reads: LOCALAPPDATA on Windows, XDG_STATE_HOME
    // elsewhere.
    static constexpr const char* kStateVariable = "LOCALAPPDATA";
#else
    static constexpr const char* kStateVariable = "XDG_STATE_HOME";
#endif
    // Read once, when the test object is built and before any init changes it; qgetenv gives a
    // null array when the variable is unset, and cleanup relies on that to unset it again rather
    // than leave it empty.
    const QByteArray saved_state_ = qgetenv(kStateVariable);

  private slots:
    // Runs before every test slot: a new folder, the state variable and the program folder pointed
    // into it, the settings cleared and set to the real xsload and a bit file, then a started
    // Program.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // The practice board keeps its memory in the user's state folder: this test's own.
        qputenv(kStateVariable, QFile::encodeName(path("state")));
        vexm::common::set_program_dir_override(dir_->path().toStdString());
        // Cleared so that a setting changed by an earlier test, such as XsloadPath in the failure
        // tests, does not carry over.
        vexm::common::program_values() = {};
        vexm::common::program_values().XsloadPath = XSLOAD_PATH;
        vexm::common::program_values().BitPath = QFile::encodeName(path("viredu40.bit")).toStdString();
        // Only the bit file's existence and path matter to these tests; its bytes are arbitrary.
        write_bytes(path("viredu40.bit"), "configuracao da placa");
        prompts_ = ScriptedPrompts{};
        program_ = std::make_unique<vexm::app::Program>(prompts_);
        editor().set_end_program([] {});
        // The built vexmasm, so Download, Rodar and Hardware Reset assemble with the real tool.
        editor().set_assembler_path(QStringLiteral(VEXMASM_PATH));
        program_->start({});
    }
    // The Program goes first, so its windows and any tool it waits for are gone before the folder
    // override and the environment are restored.
    void cleanup() {
        program_.reset();
        vexm::common::set_program_dir_override({});
        if (saved_state_.isNull())
            qunsetenv(kStateVariable);
        else
            qputenv(kStateVariable, saved_state_);
    }

    // Download checks m_hex, writes load.bat and starts the tool in the background, so the board's
    // memory is waited for rather than read at once.
    void download_writes_load_bat_and_loads_the_board() {
        open_source("mult.asm", kMultiplica);
        QVERIFY(!editor().findChild<QAction*>("m_hex")->isChecked());
        editor().findChild<QAction*>("m_download")->trigger();
        QVERIFY(editor().findChild<QAction*>("m_hex")->isChecked());  // and it stays so
        // load.bat has two CRLF lines: XSTOOLS_BIN_DIR set to xsload's folder, then xsload with
        // the bit file and the hex file, each in quotes.
        QCOMPARE(read_bytes(path("load.bat")), QByteArray("set XSTOOLS_BIN_DIR=") +
                                                   QFileInfo(XSLOAD_PATH).absolutePath().toUtf8() + "\r\n" +
                                                   XSLOAD_PATH + " \"" + path("viredu40.bit").toUtf8() +
                                                   "\" \"" + path("mult.hex").toUtf8() + "\"\r\n");
        QVERIFY(QFile::exists(path("mult.hex")));
        // The download tool loads the assembled program into the board.
        QVERIFY(wait_until([&] { return QFile::exists(board_memory()); }));
        // QTRY because the memory file can appear before all 256 bytes are in it.
        QTRY_COMPARE(read_bytes(board_memory()).size(), 256);
        // The object file holds the program's bytes; the board's other cells are zero.
        const QByteArray object = read_bytes(path("mult.vxm"));
        // For a 20-byte object this is those 20 bytes followed by 236 zero bytes.
        QCOMPARE(read_bytes(board_memory()), object + QByteArray(256 - object.size(), '\0'));
        // A download that went well is silent.
        QTest::qWait(200);
        QVERIFY(prompts_.asked.empty() || prompts_.asked.back().kind != ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(editor().status_text(), QStringLiteral("Sucesso."));
    }

    // Where no console window shows the tool's complaint, a failed download says so, with the tool's own
    // last words; the status bar keeps the assembly's outcome.
    void a_failed_download_is_never_silent_data() {
        // An empty script writes no file, so the tool cannot start; executable false leaves the
        // file without execute permission, which also stops it starting.
        QTest::addColumn<QByteArray>("tool");  // the fake xsload's script; empty: no such file
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("details");  // %1: the tool's path
        // Both output streams show up in the message after the line with the exit code, standard
        // output first in this row.
        QTest::newRow("exits 1") << QByteArray(
                                        "#!/bin/sh\necho 'xsload: abrindo a placa'\n"
                                        "echo 'xsload: placa nao encontrada na LPT1' >&2\nexit 1\n")
                                 << true
                                 << QStringLiteral(
                                        "O xsload terminou com o código 1.\n\nxsload: abrindo a placa\n"
                                        "xsload: placa nao encontrada na LPT1");
        QTest::newRow("no such file")
            << QByteArray() << true << QStringLiteral("Não foi possível iniciar o xsload: %1");
        QTest::newRow("cannot run") << QByteArray("#!/bin/sh\nexit 0\n") << false
                                    << QStringLiteral("Não foi possível iniciar o xsload: %1");
    }
    void a_failed_download_is_never_silent() {
#ifdef Q_OS_WIN
        QSKIP("there the batch file's console window shows the tool's complaint");
#endif
        QFETCH(QByteArray, tool);
        QFETCH(bool, executable);
        QFETCH(QString, details);
        // The path is known only once init has made the folder, so it is filled in here.
        if (details.contains(QStringLiteral("%1"))) details = details.arg(path("xs/xsload"));
        QDir().mkpath(path("xs"));
        if (!tool.isEmpty()) {
            write_bytes(path("xs/xsload"), tool);
            if (executable)
                QFile::setPermissions(path("xs/xsload"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Set after init, so this download runs the script written above instead of the real tool.
        vexm::common::program_values().XsloadPath = QFile::encodeName(path("xs/xsload")).toStdString();
        open_source("mult.asm", kMultiplica);
        editor().download();
        // The failure is reported only after the tool has ended or failed to start, hence the wait
        // for a message box.
        QVERIFY(wait_until([&] {
            return !prompts_.asked.empty() && prompts_.asked.back().kind == ScriptedPrompts::Kind::MessageBox;
        }));
        QCOMPARE(prompts_.asked.back().text, QStringLiteral("O download falhou."));
        QCOMPARE(prompts_.asked.back().title, QStringLiteral("Editor ASM v0.71b"));
        QCOMPARE(prompts_.asked.back().informative, details);
        // The status bar still reports the assembly, which went well; load.bat is written before
        // the tool is started.
        QCOMPARE(editor().status_text(), QStringLiteral("Sucesso."));
        QVERIFY(QFile::exists(path("load.bat")));
    }

    // The program ends while the tool still loads the board: the tool is let finish, and nothing is told
    // from a window that is gone.
    void a_download_under_way_when_the_program_ends() {
#ifdef Q_OS_WIN
        QSKIP("the fake tool here is a shell script");
#endif
        QDir().mkpath(path("xs"));
        // The script sleeps 0.5 s, marks the hex file (load.bat's second argument) with a
        // .carregado file and exits 1, a code that would otherwise bring up the failure message.
        write_bytes(path("xs/xsload"), "#!/bin/sh\nsleep 0.5\ntouch \"$2.carregado\"\nexit 1\n");
        QFile::setPermissions(path("xs/xsload"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        vexm::common::program_values().XsloadPath = QFile::encodeName(path("xs/xsload")).toStdString();
        open_source("mult.asm", kMultiplica);
        editor().download();
        const auto asked = prompts_.asked.size();
        // Ending the Program straight after the download starts: the marker file proves the tool
        // was let finish, and the unchanged question count proves its exit code reported nothing.
        program_.reset();
        QVERIFY(QFile::exists(path("mult.hex.carregado")));
        QCOMPARE(prompts_.asked.size(), asked);
    }

    // The Editor's download tool is still at work (it is deleted once it has ended).
    bool download_running() {
        // The Editor's xsload QProcess is a direct child until it has ended; finding none counts
        // as finished.
        return !editor()
                    .findChildren<QProcess*>(QStringLiteral("xsload"), Qt::FindDirectChildrenOnly)
                    .isEmpty();
    }

    // A student without a board and without any set-up: the default paths, Rodar, Hardware Reset, Hardware
    // Run. The practice board keeps its memory from run to run until the next Download.
    void practising_needs_no_set_up() {
#ifdef Q_OS_WIN
        QSKIP("there the default path is where a lab keeps the real tool");
#endif
        // Default settings, so load.bat names the default c:\xstools paths; the practice path set
        // next is the tool that actually runs here, as the board memory it writes shows.
        vexm::common::program_values() = {};
        editor().set_practice_xsload_path(QStringLiteral(XSLOAD_PATH));
        install_runner();
        open_source("conta.asm", kContador);
        load_in_simulator();
        form()->findChild<QPushButton*>("b_hreset")->click();
        QCOMPARE(read_bytes(path("load.bat")),
                 QByteArray("set XSTOOLS_BIN_DIR=c:\\xstools\\bin\r\nc:\\xstools\\bin\\xsload.exe "
                            "\"c:\\viredu40.bit\" \"") +
                     path("conta.hex").toUtf8() + "\"\r\n");
        // Both conditions matter: the memory file must be there and the tool gone before Hardware
        // Run reads the board.
        QVERIFY(wait_until([&] { return QFile::exists(board_memory()) && !download_running(); }));
        auto* memhex = form()->findChild<QListView*>("memhex_l");
        const auto shows = [&](const QString& text) {
            for (int r = 0; r < memhex->model()->rowCount(); ++r) {
                if (memhex->model()->index(r, 0).data().toString() == text) return true;
            }
            return false;
        };
        // The first data byte, where the counter program keeps its count.
        const int x = form()->simulator().bounds.data_start;
        // The board's numbers are shown as the change they made: the byte's line in colour.
        const auto changed = [&](const QString& text) {
            for (int r = 0; r < memhex->model()->rowCount(); ++r) {
                const QModelIndex line = memhex->model()->index(r, 0);
                if (line.data().toString() == text) return line.data(Qt::BackgroundRole).isValid();
            }
            return false;
        };
        // Board memory survives from run to run, so each Hardware Run continues from the last: 6,
        // then 7, then 8, shown as "*06", "*07" and "*08".
        for (const int expected : {6, 7, 8}) {
            form()->findChild<QPushButton*>("b_hrun")->click();
            QCOMPARE(int(form()->simulator().state.memory[static_cast<std::size_t>(x)]), expected);
            QVERIFY(shows(QStringLiteral("*0%1").arg(expected)));
            QVERIFY(changed(QStringLiteral("*0%1").arg(expected)));
        }
        QVERIFY(prompts_.asked.empty() || prompts_.asked.back().kind != ScriptedPrompts::Kind::MessageBox);
        // Hardware Reset downloads anew: the board starts over.
        form()->findChild<QPushButton*>("b_hreset")->click();
        // The reset starts a new download, so the run waits for the tool to end; the next run then
        // gives 6 again.
        QVERIFY(wait_until([&] { return !download_running(); }));
        form()->findChild<QPushButton*>("b_hrun")->click();
        QCOMPARE(int(form()->simulator().state.memory[static_cast<std::size_t>(x)]), 6);
    }

    // A runner creates HARD.MEM before it writes it: an empty file is not there yet.
    void an_empty_hard_mem_is_waited_for_data() {
        QTest::addColumn<QByteArray>("runner");
        QTest::addColumn<bool>("read");
        QTest::newRow("filled a moment later")
            << QByteArray("#!/bin/sh\n: > \"$1\"\nsleep 0.3\nprintf '10,20\\n' > \"$1\"\n") << true;
        QTest::newRow("left empty") << QByteArray("#!/bin/sh\n: > \"$1\"\n") << false;
    }
    void an_empty_hard_mem_is_waited_for() {
#ifdef Q_OS_WIN
        QSKIP("the runner here is a shell script");
#endif
        QFETCH(QByteArray, runner);
        QFETCH(bool, read);
        open_source("mult.asm", kMultiplica);
        load_in_simulator();
        write_bytes(path("ZUDIZ40I.exe"), runner);
        QFile::setPermissions(path("ZUDIZ40I.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto before = form()->simulator().state.memory;
        const int data_start = form()->simulator().bounds.data_start;
        const auto asked = prompts_.asked.size();
        // Called directly, so it returns only after the board has answered or the wait has given
        // up.
        form()->hardware_run();
        // Filled: no question, and the first two data bytes are 10 and 20. Left empty: the
        // no-answer message, and memory untouched.
        if (read) {
            QCOMPARE(prompts_.asked.size(), asked);
            QCOMPARE(int(form()->simulator().state.memory[static_cast<std::size_t>(data_start)]), 10);
            QCOMPARE(int(form()->simulator().state.memory[static_cast<std::size_t>(data_start) + 1]), 20);
        } else {
            QCOMPARE(prompts_.asked.back().text,
                     QStringLiteral("Download não realizado, ou vexmira entrou em loop. (feche o zudIZ40i)"));
            QVERIFY(form()->simulator().state.memory == before);
        }
    }

    void hardware_run_reads_the_boards_data_memory_back() {
        open_source("mult.asm", kMultiplica);
        load_in_simulator();
        editor().download();
        QVERIFY(wait_until([&] { return QFile::exists(board_memory()); }));
        install_runner();
        // If this file were read, the data bytes would be 99 rather than the values the core
        // computes.
        write_bytes(path("HARD.MEM"), "99,99,99,99\n");  // stale: deleted before the runner starts

        auto* grid = form()->findChild<QTableWidget*>("g_vars");
        // Row 5, column 1 of the variables grid holds P's value; it must not change when the
        // board's bytes come back.
        const QString p_before = grid->item(5, 1)->text();
        const auto registers = form()->simulator().state;
        form()->findChild<QPushButton*>("b_hrun")->click();

        const auto expected = expected_data(kMultiplica);
        const auto& memory = form()->simulator().state.memory;
        const int data_start = form()->simulator().bounds.data_start;
        for (std::size_t k = 0; k < expected.size(); ++k)
            QCOMPARE(int(memory[static_cast<std::size_t>(data_start) + k]), int(expected[k]));
        QCOMPARE(int(memory[static_cast<std::size_t>(data_start) + 2]), 42);  // P = 6 * 7
        // The byte list shows it; registers, flags and the variables grid are untouched.
        auto* memhex = form()->findChild<QListView*>("memhex_l");
        bool shown = false;
        for (int r = 0; r < memhex->model()->rowCount(); ++r)
            shown = shown || memhex->model()->index(r, 0).data().toString().contains(QStringLiteral("2A"));
        QVERIFY(shown);
        QCOMPARE(form()->simulator().state.AC, registers.AC);
        QCOMPARE(form()->simulator().state.PC, registers.PC);
        QCOMPARE(grid->item(5, 1)->text(), p_before);
        QVERIFY(prompts_.asked.empty() || prompts_.asked.back().kind != ScriptedPrompts::Kind::MessageBox);
    }

    void no_answer_from_the_board_gives_the_message_data() {
        QTest::addColumn<bool>("runner");
        QTest::newRow("a looping program") << true;
        QTest::newRow("no runner at all") << false;
    }
    void no_answer_from_the_board_gives_the_message() {
        QFETCH(bool, runner);
        open_source("laco.asm", kForever);
        load_in_simulator();
        editor().download();
        QVERIFY(wait_until([&] { return QFile::exists(board_memory()); }));
        // With the runner the looping program never answers; without it nothing runs at all. Both
        // must end in the same message.
        if (runner) install_runner();
        // Memory unchanged afterwards proves this value was never taken.
        write_bytes(path("HARD.MEM"), "5\n");  // stale, and never read
        const auto before = form()->simulator().state.memory;
        form()->hardware_run();
        QCOMPARE(prompts_.asked.back().kind, ScriptedPrompts::Kind::MessageBox);
        QCOMPARE(prompts_.asked.back().text,
                 QStringLiteral("Download não realizado, ou vexmira entrou em loop. (feche o zudIZ40i)"));
        QVERIFY(form()->simulator().state.memory == before);
    }

    // The Editor's "&Simulador" while Hardware Run waits for the board: the old window stops waiting and
    // tells nothing; the fresh one is untouched.
    void hardware_run_of_a_replaced_window_stops_waiting() {
        open_source("laco.asm", kForever);
        load_in_simulator();
        // A QPointer, so the old window can still be compared after it may have been deleted.
        QPointer<vexm::simwin::Form1> old = form();
        int pauses = 0;
        old->set_hardware_pause([&] {
            // On the first pause the Editor opens a fresh Simulator, replacing the waiting one;
            // the run must then stop after exactly that one pause.
            if (++pauses == 1) editor().simulador();
            QCoreApplication::processEvents();
        });
        const auto asked = prompts_.asked.size();
        old->hardware_run();
        QCOMPARE(pauses, 1);
        QCOMPARE(prompts_.asked.size(), asked);  // no message over a window that is gone
        QVERIFY(form() != old.data());
        QVERIFY(form()->isVisible());
    }

    void a_bad_hard_mem_changes_nothing() {
        open_source("mult.asm", kMultiplica);
        load_in_simulator();
#ifdef _WIN32
        QSKIP("the stand-in here is a shell script");
#endif
        // A runner that answers with a value no byte can hold.
        write_bytes(path("ZUDIZ40I.exe"), "#!/bin/sh\nprintf '10,20\\n300\\n' > \"$1\"\n");
        QFile::setPermissions(path("ZUDIZ40I.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto before = form()->simulator().state.memory;
        form()->hardware_run();
        QCOMPARE(prompts_.asked.back().text, QStringLiteral("HARD.MEM inválido na linha 2."));
        QVERIFY(form()->simulator().state.memory == before);
    }

    void a_download_that_does_not_assemble_starts_nothing() {
        open_source("erro.asm", ".code\nFOO\n.endcode\n");
        // A load.bat left over from before: a failed assembly must remove it, not leave it for the
        // tool.
        write_bytes(path("load.bat"), "old\r\n");
        editor().download();
        QVERIFY(!QFile::exists(path("load.bat")));
        // The pause gives a wrongly started tool time to write board memory before its absence is
        // checked.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(board_memory()));
        QCOMPARE(editor().status_text(), QStringLiteral("Instrucao invalida."));
    }

    void hardware_reset_downloads_and_comes_back() {
        open_source("mult.asm", kMultiplica);
        load_in_simulator();
        // No load.bat before the reset, since nothing has been downloaded in this test yet.
        QVERIFY(!QFile::exists(path("load.bat")));
        form()->findChild<QPushButton*>("b_hreset")->click();
        QVERIFY(QFile::exists(path("load.bat")));
        QVERIFY(form()->isVisible());
        QVERIFY(editor().isVisible());
        QVERIFY(wait_until([&] { return QFile::exists(board_memory()); }));
    }

    void hardware_reset_leaves_a_replaced_window_gone() {
#ifdef _WIN32
        QSKIP("the slow assembler here is a shell script");
#endif
        open_source("mult.asm", kMultiplica);
        load_in_simulator();
        // An assembler that takes its time; meanwhile the Editor opens a fresh Simulator window.
        const QString slow = path("slow-vexmasm");
        // The script sleeps 0.3 s and then runs the real assembler with the same arguments, so the
        // reset's assembly is still going on when the timer below fires at 100 ms.
        write_bytes(slow, QByteArray("#!/bin/sh\nsleep 0.3\nexec '") + VEXMASM_PATH + "' \"$@\"\n");
        QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        editor().set_assembler_path(slow);
        QPointer<vexm::simwin::Form1> old = form();
        QTimer::singleShot(100, &editor(), [this] { editor().simulador(); });
        old->hardware_reset();
        // The old window may already be deleted or only hidden; either way it must not come back
        // once the reset ends.
        QVERIFY(old.isNull() || !old->isVisible());
        QVERIFY(form() != old.data());
        QVERIFY(form()->isVisible());
    }

    void path_settings_take_only_fitting_files() {
        auto& values = vexm::common::program_values();
        const std::string xsload_before = values.XsloadPath;
        // A file not named xsload is refused with a message, and the setting is kept.
        prompts_.next_file(QStringLiteral("/usr/bin/notepad.exe"), 1);
        editor().findChild<QAction*>("m_downpath")->trigger();
        QCOMPARE(prompts_.asked.back().text, QStringLiteral("O arquivo escolhido não é o xsload."));
        QCOMPARE(values.XsloadPath, xsload_before);
        // Nothing queued: the dialog counts as cancelled.
        editor().findChild<QAction*>("m_downpath")->trigger();  // cancelled: kept
        QCOMPARE(values.XsloadPath, xsload_before);
        // An upper-case name on a drive path is accepted and stored as given.
        prompts_.next_file(QStringLiteral("D:\\tools\\XSLOAD.EXE"), 1);
        editor().findChild<QAction*>("m_downpath")->trigger();
        QCOMPARE(values.XsloadPath, std::string("D:\\tools\\XSLOAD.EXE"));

        prompts_.next_file(QStringLiteral("/home/ana/placa.bit"), 1);
        editor().findChild<QAction*>("m_downbit")->trigger();
        // The last question asked is the file dialog itself, so its text is the filter it offered.
        QCOMPARE(prompts_.asked.back().text, QStringLiteral("Arquivos BIT (*.bit)|*.bit"));
        // Kept as the platform writes paths.
        const QByteArray bit = QDir::toNativeSeparators(QStringLiteral("/home/ana/placa.bit")).toUtf8();
        QCOMPARE(values.BitPath, bit.toStdString());
        // Both settings are kept in vexmsim.ini when the Editor closes, as its last two lines.
        QVERIFY(editor().close());
        const QByteArray ini = read_bytes(path("vexmsim.ini"));
        // The two settings end the file, xsload first, then the bit file.
        QVERIFY2(ini.endsWith(platform_lines("\nD:\\tools\\XSLOAD.EXE\n" + bit + "\n")), ini.constData());
    }
};

int main(int argc, char** argv) {
    // A QApplication because the tests drive widgets; qExec runs each slot between init and
    // cleanup.
    QApplication app(argc, argv);
    BoardLinkTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "board_link_test.moc"

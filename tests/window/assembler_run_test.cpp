// The Editor's run of vexmasm without a window: the real assembler for its outcomes, and small shell
// scripts for an assembler that crashes, hangs or takes its time.
#include "editor/window/assembler_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#ifndef Q_OS_WIN
#include <signal.h>
#endif

#include "editor/assembly.h"
#include "window_test_util.h"

using vexm::editorwin::AssemblerRun;
using vexm::testing::read_bytes;
using vexm::testing::write_bytes;

class AssemblerRunTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> dir_;

    // With the platform's separators, as the Editor hands paths over; blanks in every one.
    QString path(const QString& name) const { return QDir::toNativeSeparators(dir_->filePath(name)); }
    static std::string bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
    std::string outcome_path() const { return bytes(path("debug.inf")); }
    // soma.asm with `source` in it, and the arguments that assemble it.
    std::vector<std::string> assemble(const QByteArray& source) {
        write_bytes(path("soma.asm"), source);
        return vexm::editor::assembler_arguments(bytes(path("soma.asm")), vexm::editor::ListingKind::None,
                                                 false, outcome_path());
    }
    // A stand-in for the assembler (a shell script); `$last` is the outcome file's path.
    QString script(const QByteArray& body) {
        const QString p = path("falso vexmasm");
        write_bytes(p, "#!/bin/sh\nfor a; do last=$a; done\n" + body);
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vexm montador-XXXXXX"));
        QVERIFY(dir_->isValid());
    }

    // The outcome is read once the assembler has ended, not as soon as its outcome file is there: the
    // symbol file, written after it, is complete by then.
    void a_clean_source_succeeds_with_every_file_written() {
        AssemblerRun run(QStringLiteral(VEXMASM_PATH),
                         assemble(".code\nLDA A\nHLT\n.endcode\n.data\nA: DB #1\n"
                                  ".enddata\n"));
        run.start();
        const AssemblerRun::Result result = run.wait_for_outcome(outcome_path());
        QVERIFY(result.outcome.has_value());
        QVERIFY(result.outcome->success);
        QVERIFY(result.details.isEmpty());
        QVERIFY(QFile::exists(path("soma.vxm")));
        QVERIFY(QFile(path("soma.sym")).size() > 0);
    }

    void an_error_gives_its_record_and_message() {
        AssemblerRun run(QStringLiteral(VEXMASM_PATH), assemble(".code\nLDA A\nFOO\n.endcode\n"));
        run.start();
        const AssemblerRun::Result result = run.wait_for_outcome(outcome_path());
        QVERIFY(result.outcome.has_value());
        QVERIFY(!result.outcome->success);
        QCOMPARE(result.outcome->line, 3);
        QCOMPARE(QString::fromStdString(result.outcome->message), QStringLiteral("Instrucao invalida."));
    }

    // Without an outcome, the details say why: the assembler's last words, or the system's reason when it
    // never ran.
    void a_missing_assembler_gives_the_systems_reason() {
        AssemblerRun run(path("sem montador"), assemble(".code\nHLT\n.endcode\n"));
        run.start();
        const AssemblerRun::Result result = run.wait_for_outcome(outcome_path());
        QVERIFY(!result.outcome.has_value());
        QVERIFY(!result.details.isEmpty());
    }

    void an_output_it_cannot_write_is_named() {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("soma.vxm")));  // a folder where the object goes
        AssemblerRun run(QStringLiteral(VEXMASM_PATH), assemble(".code\nHLT\n.endcode\n"));
        run.start();
        const AssemblerRun::Result result = run.wait_for_outcome(outcome_path());
        QVERIFY(!result.outcome.has_value());
        const QStringList lines = result.details.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() <= 3, qPrintable(result.details));
        QCOMPARE(lines.last(), QStringLiteral("Nome do output invalido !"));
    }

    // An assembler that crashed or had to be stopped has no outcome, even one it wrote before: what it
    // printed is all there is to tell. Either way it runs no more when the wait is over.
    void an_assembler_that_does_not_end_well_has_no_outcome_data() {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("crashes") << QByteArray("kill -KILL $$\n");
        QTest::newRow("hangs") << QByteArray("exec sleep 30\n");
    }
    void an_assembler_that_does_not_end_well_has_no_outcome() {
#ifdef Q_OS_WIN
        QSKIP("the stand-in here is a shell script");
#else
        QFETCH(QByteArray, end);
        const QString stand_in = script(
            "echo $$ > \"$0.pid\"\nprintf -- '-1\\n' > \"$last\"\n"
            "echo 'montando soma.asm'\n" +
            end);
        AssemblerRun run(stand_in, assemble(".code\nHLT\n.endcode\n"), 500);
        run.start();
        const AssemblerRun::Result result = run.wait_for_outcome(outcome_path());
        QVERIFY(!result.outcome.has_value());
        QCOMPARE(result.details, QStringLiteral("montando soma.asm"));
        const pid_t pid = read_bytes(stand_in + QStringLiteral(".pid")).trimmed().toInt();
        QVERIFY(pid > 0);
        QVERIFY(::kill(pid, 0) != 0);
#endif
    }

    // The windows handle their events while it works: a command that comes meanwhile runs then.
    void events_are_handled_while_it_works() {
#ifdef Q_OS_WIN
        QSKIP("the stand-in here is a shell script");
#endif
        const QString slow = script(QByteArray("sleep 0.4\nexec '") + VEXMASM_PATH + "' \"$@\"\n");
        AssemblerRun run(slow, assemble(".code\nHLT\n.endcode\n"));
        bool handled = false;
        QTimer::singleShot(50, [&] { handled = true; });
        run.start();
        const AssemblerRun::Result result = run.wait_for_outcome(outcome_path());
        QVERIFY(handled);
        QVERIFY(result.outcome.has_value() && result.outcome->success);
    }
};

QTEST_GUILESS_MAIN(AssemblerRunTest)

#include "assembler_run_test.moc"

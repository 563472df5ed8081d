#include "editor/window/assembler_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include "common/file_ops.h"
#include "common/qt_text.h"

namespace vexm::editorwin {

AssemblerRun::AssemblerRun(const QString& program, const std::vector<std::string>& arguments,
                           int wait_limit_ms)
    : wait_limit_ms_(wait_limit_ms) {
    QStringList args;
    for (const std::string& a : arguments)
        args << common::from_path(a);
    process_.setProgram(program);
    process_.setArguments(args);
    // What it prints is kept for the case that it ends without an outcome file, where its last lines name
    // the file it could not write.
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

void AssemblerRun::start() {
    process_.start();
}

void AssemblerRun::take_printed() {
    const QByteArray bytes = process_.readAll();
    printed_.append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

AssemblerRun::Result AssemblerRun::wait_for_outcome(const std::string& outcome_path) {
    // It writes the outcome file before the symbol file, so the outcome alone does not say that the object
    // and symbol files are complete: the end of the process does.
    QElapsedTimer waited;
    waited.start();
    bool started = process_.waitForStarted(wait_limit_ms_);
    while (started && process_.state() != QProcess::NotRunning && waited.elapsed() < wait_limit_ms_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process_.waitForFinished(5);
        take_printed();
    }
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(1000);
        started = false;
    }
    const auto bytes = started && process_.exitStatus() == QProcess::NormalExit
                           ? common::read_file_bounded(outcome_path, editor::kMaxOutcomeBytes)
                           : std::nullopt;
    Result result;
    result.outcome = bytes ? editor::read_outcome(*bytes) : std::nullopt;
    if (!result.outcome) {
        take_printed();
        // Decoded as every text the Editor shows.
        result.details = common::from_utf8(printed_.last_lines(editor::kPrintedLinesShown));
        // Nothing printed because it never ran: the system's reason instead.
        if (result.details.isEmpty() && process_.error() == QProcess::FailedToStart)
            result.details = process_.errorString();
    }
    return result;
}

}  // namespace vexm::editorwin

/*
 * Runs the download tool as a child process, keeps its merged output and emits failed with a
 * ready-made message when it crashes, exits non-zero or cannot start. The constructor wires
 * readyRead, finished and errorOccurred once; start_download then sets program, arguments and
 * environment and starts it. Either ending schedules the object's own deletion, so no pointer to
 * it should be kept past that. let_finish gives the downloads still owned by a parent a shared
 * time budget to end.
 */
#include "board/process/download_process.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <algorithm>

#include "board/board_programs.h"
#include "common/qt_text.h"

namespace vexm::board {

DownloadProcess::DownloadProcess(QObject* owner) : QProcess(owner) {
    setObjectName(QStringLiteral("xsload"));
    // Each chunk of output is appended as it arrives, for the failure text.
    connect(this, &QProcess::readyRead, this, [this] { output_.append(readAll().toStdString()); });
    connect(this, &QProcess::finished, this, &DownloadProcess::ended);
    connect(this, &QProcess::errorOccurred, this, &DownloadProcess::not_started);
}

void DownloadProcess::start_download(const std::string& tool, const std::string& bit_path,
                                     const std::string& hex_path, const std::string& tool_dir) {
    tool_ = tool;
    setProgram(common::from_path(tool));
    setArguments({common::from_path(bit_path), common::from_path(hex_path)});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool's directory reaches it through XSTOOLS_BIN_DIR, the variable load.bat sets, added
    // to the inherited environment.
    env.insert(QStringLiteral("XSTOOLS_BIN_DIR"), common::from_path(tool_dir));
    setProcessEnvironment(env);
    setProcessChannelMode(QProcess::MergedChannels);
    // Standard input from the null device keeps the tool from waiting for input.
    setStandardInputFile(QProcess::nullDevice());
    start();
}

void DownloadProcess::ended(int exit_code, QProcess::ExitStatus status) {
    // Output may still be buffered when finished fires, so it is read before the report is built.
    output_.append(readAll().toStdString());
    // Deletion happens after this slot returns, so emitting failed below is still valid.
    deleteLater();
    DownloadEnd end;
    end.kind = status == QProcess::CrashExit ? DownloadEnd::Kind::Crashed : DownloadEnd::Kind::Exited;
    end.exit_code = exit_code;
    if (download_failed(end)) emit failed(QString::fromUtf8(download_failure_details(end, output_)));
}

void DownloadProcess::not_started(QProcess::ProcessError error) {
    // Other errors, such as a crash, are followed by finished, and ended reports them.
    if (error != QProcess::FailedToStart) return;
    deleteLater();
    DownloadEnd end;
    end.kind = DownloadEnd::Kind::NotStarted;
    end.program = tool_;
    emit failed(QString::fromUtf8(download_failure_details(end, output_)));
}

void DownloadProcess::let_finish(QObject* owner, int wait_ms) {
    QElapsedTimer waited;
    waited.start();
    for (auto* download : owner->findChildren<DownloadProcess*>(Qt::FindDirectChildrenOnly)) {
        // Disconnecting first means a download ending during the wait signals nothing to the
        // owner.
        download->disconnect(owner);
        // The budget is shared: each wait gets only what remains of wait_ms, never below zero, so
        // all the downloads together wait about wait_ms at most.
        download->waitForFinished(static_cast<int>(std::max<qint64>(0, wait_ms - waited.elapsed())));
    }
}

}  // namespace vexm::board

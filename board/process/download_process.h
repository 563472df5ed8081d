// The board's download tool where no command interpreter runs load.bat: started with an argument list and
// the tool directory in its environment, as the batch file would set it, its output kept, and a failure
// told when it ends (no console window shows the tool's complaint there).
//
// How to use:
//     auto* download = new board::DownloadProcess(window);  // the window's child, named "xsload"
//     connect(download, &board::DownloadProcess::failed, window, [](const QString& details) { ... });
//     download->start_download(tool, BitPath, hex_path_of(source), tool_directory(XsloadPath));
// It is not waited for: the tool runs on while the user works, and the object deletes itself once the
// tool has ended or failed to start. `failed` gives the text under "O download falhou." (see
// `download_failure_details`); a tool that ends with status 0 is silent. Before the window goes,
// `DownloadProcess::let_finish(window)` gives the downloads still under way a moment to end (stopping a
// tool half-way would leave the board half-loaded) and drops what they would have told it.
#pragma once

#include <QProcess>
#include <QString>
#include <string>

#include "common/output_tail.h"

namespace vexm::board {

class DownloadProcess : public QProcess {
    Q_OBJECT

  public:
    static constexpr int kEndWaitMs = 5000;

    explicit DownloadProcess(QObject* owner);

    // Starts `tool` with the BIT file and the HEX file as its two arguments and XSTOOLS_BIN_DIR set to
    // `tool_dir`; its standard input is empty, its output and errors are kept together.
    void start_download(const std::string& tool, const std::string& bit_path, const std::string& hex_path,
                        const std::string& tool_dir);

    // Waits for `owner`'s downloads still under way, one moment of `wait_ms` in all however many there
    // are; none of them tells `owner` anything any more.
    static void let_finish(QObject* owner, int wait_ms = kEndWaitMs);

  signals:
    void failed(const QString& details);

  private:
    void ended(int exit_code, QProcess::ExitStatus status);
    void not_started(QProcess::ProcessError error);

    common::OutputTail output_;
    std::string tool_;  // as given, for the message when it does not start
};

}  // namespace vexm::board

#include "board/process/board_start.h"

#include <QProcess>
#include <QString>

#include "board/board_programs.h"
#include "board/process/windows_start.h"
#include "common/qt_text.h"

namespace vexm::board {

bool start_runner(const std::string& dir, const std::string& hard_mem_path) {
#ifdef _WIN32
    // The runner's command line exactly as the board's tools expect it, the HARD.MEM path always quoted
    // (an argument list would quote it only when it holds a blank); its window opens normally.
    return start_detached(runner_path(dir), runner_command_line(dir, hard_mem_path), WindowShow::Normal);
#else
    return QProcess::startDetached(common::from_path(runner_path(dir)), {common::from_path(hard_mem_path)});
#endif
}

#ifdef _WIN32
bool start_load_bat(const std::string& load_bat_path) {
    const std::string interpreter =
        common::to_path(qEnvironmentVariable("ComSpec", QStringLiteral("C:\\Windows\\System32\\cmd.exe")));
    return start_detached(interpreter, load_bat_command_line(interpreter, load_bat_path),
                          WindowShow::Minimized);
}
#endif

}  // namespace vexm::board

// Starting the board's programs without waiting for them: the runner, which answers through HARD.MEM (see
// hard_mem_wait.h), and on Windows the download's batch file, whose console window shows what the
// download tool says. Where no command interpreter runs load.bat, the download tool is started and
// watched by `DownloadProcess` (download_process.h).
//
// How to use: `start_runner(dir, hard_mem)` starts ZUDIZ40I.exe of `dir` (see `runner_dirs`) for the
// HARD.MEM at `hard_mem`; on Windows `start_load_bat(load_bat)` runs the batch file just written. Both say
// whether the program started, and neither waits for it.
#pragma once

#include <string>

namespace vexm::board {

// On Windows the runner's exact command line (`runner_command_line`) in a normal window; elsewhere its path
// and the HARD.MEM path as an argument list.
bool start_runner(const std::string& dir, const std::string& hard_mem_path);

#ifdef _WIN32
// `load_bat_path` through the command interpreter (ComSpec), in a minimised console window.
bool start_load_bat(const std::string& load_bat_path);
#endif

}  // namespace vexm::board

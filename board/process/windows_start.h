// Windows' own way of starting a program without waiting for it: the command line exactly as given (never
// one rebuilt from an argument list, which would quote only what holds a blank), in a console window of the
// program's own shown as asked. Plain Win32, no Qt, so that the Qt-free build tests it too.
//
// How to use: `start_detached(runner_path(dir), runner_command_line(dir, hard_mem), WindowShow::Normal)`;
// the windows go through board_start.h, which picks it where it applies.
#pragma once

#ifdef _WIN32

#include <string_view>

namespace vexm::board {

enum class WindowShow { Normal, Minimized };
// Starts `application` with `command_line` as it stands (argument 0 included), in a console window of its
// own shown as asked, without waiting. Paths in the program's (ANSI) code page.
bool start_detached(std::string_view application, std::string_view command_line, WindowShow show);

}  // namespace vexm::board

#endif

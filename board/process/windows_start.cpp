#include "board/process/windows_start.h"

#include <windows.h>

#include <string>

#include "board/board_programs.h"

namespace vexm::board {

bool start_detached(std::string_view application, std::string_view command_line, WindowShow show) {
    const std::wstring program = widened(application, CP_ACP);
    std::wstring line = widened(command_line, CP_ACP);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show == WindowShow::Minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    // The child's own console, as a program started from the desktop has; the command line is the one
    // given, not one rebuilt from an argument list.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace vexm::board

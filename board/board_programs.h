// The board's two outside programs as vexmsim finds, starts and hears from them, without a window.
//
// How to use: `runner_dirs(program_dir, executable_dir)` lists where `ZUDIZ40I.exe` is looked for, first
// found wins; `runner_command_line(dir, hard_mem)` is the runner's exact command line. On a system
// without the board's Windows tools, `uses_practice_xsload(XsloadPath)` says that the Download goes to
// the practice board's `xsload` (`practice_xsload_candidates`). A download tool's output is kept in an
// `common::OutputTail`; `download_failure_details` is the text under "O download falhou." when it ends badly.
// On Windows, `load_bat_bytes` is `load.bat` as the command interpreter reads it (the console's code
// page) and `load_bat_command_line` how the interpreter is started; board/process/ starts them.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/output_tail.h"

namespace vexm::board {

inline constexpr std::string_view kRunnerName = "ZUDIZ40I.exe";

// Where a lab puts the real runner once for every user of an installed copy; the package never touches it.
inline constexpr std::string_view kLabRunnerDir = "/usr/local/lib/vexmira";

// The platform's directory separator, and a path with every separator turned into it.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif
std::string native_separators(std::string_view path);

// The directories where the runner is looked for, in order: the user's program directory (a runner put
// there by hand), the lab's directory (not on Windows), then the practice board's beside vexmsim (or, for
// an installed copy, in the package's libexec/vexmira beside bin/).
std::vector<std::string> runner_dirs(std::string_view program_dir, std::string_view executable_dir);

// The runner's path in `dir`, with the platform's separators.
std::string runner_path(std::string_view dir);

// The directory, "\ZUDIZ40I.exe ", then the HARD.MEM path in double quotes, with the platform's separators.
std::string runner_command_line(std::string_view dir, std::string_view hard_mem_path);

// True where the download tool's default path cannot name a file (any system but Windows) and the
// setting still holds it: the Download then goes to the practice board. A path the user chose is used as
// chosen.
bool uses_practice_xsload(std::string_view xsload_path);

// Where the practice board's download tool is looked for: beside vexmsim, then libexec/vexmira.
std::vector<std::string> practice_xsload_candidates(std::string_view executable_dir);

// How a download tool ended when it did not end well.
struct DownloadEnd {
    enum class Kind { NotStarted, Crashed, Exited };
    Kind kind = Kind::Exited;
    int exit_code = 0;    // for Exited
    std::string program;  // the tool's path, for NotStarted
};
inline constexpr std::string_view kDownloadFailedMessage = "O download falhou.";
inline constexpr std::size_t kDownloadOutputLines = 10;

// True when the tool ended with anything but exit status 0.
bool download_failed(const DownloadEnd& end);
// The exit status (or why there is none) and the last lines of the tool's output, as UTF-8 text.
std::string download_failure_details(const DownloadEnd& end, const common::OutputTail& output);

#ifdef _WIN32
// `bytes` in a Windows code page (CP_ACP, CP_OEMCP or a number) as UTF-16; empty, and `*ok` false, when they
// are no valid text there.
std::wstring widened(std::string_view bytes, unsigned code_page, bool* ok = nullptr);

// `bytes` from one Windows code page into another (CP_ACP, CP_OEMCP or a number); nothing when a character
// has no place in the target code page.
std::optional<std::string> recode(std::string_view bytes, unsigned from_code_page, unsigned to_code_page);

// load.bat as the command interpreter reads it: the text of `load_bat_text`, whose paths are in the
// program's (ANSI) code page, in the console's OEM code page, so that ç, ã or í reach xsload intact. A
// path that the OEM code page cannot carry is written as its short (8.3) name, which is plain ASCII;
// when it has none, its characters are carried as the code page's nearest (the tool then names it in
// its complaint). Two lines, each ended by CR LF.
std::string load_bat_bytes(std::string_view xsload_path, std::string_view bit_path,
                           std::string_view source_path);

// The command line that runs the batch file `load_bat_path` through the command interpreter
// `interpreter`: the path quoted as a whole (and "/s" keeps the quotes as they are), so that blanks,
// parentheses or "&" in it stay part of it.
std::string load_bat_command_line(std::string_view interpreter, std::string_view load_bat_path);
#endif

}  // namespace vexm::board

/*
 * Works out where the board's runner and practice download tool live and how they are started,
 * words a failed download's report, and on Windows re-encodes load.bat for the console. joined and
 * native_separators build every path: the first adds the platform separator only when the
 * directory lacks one, the second turns slashes into backslashes on Windows only. runner_dirs and
 * practice_xsload_candidates list places in a fixed order for the caller to try. On Windows,
 * load_bat_bytes sends each path through console_path, which relies on widened and narrowed to
 * move text between code pages.
 */
#include "board/board_programs.h"

#include <algorithm>

#include "board/board_files.h"
#include "common/program_values.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vexm::board {
namespace {

std::string joined(std::string_view dir, std::string_view name) {
    std::string path(dir);
    // An empty dir gives the bare name with no leading separator; a dir already ending in either
    // separator is used as is, so "bin" and "bin/" both give "bin/x" outside Windows.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back(kSeparator);
    path.append(name);
    return path;
}

// The package keeps the practice board's programs out of the users' command path.
std::string installed_practice_dir(std::string_view executable_dir) {
    // The ".." stays in the path unresolved; only the separators change.
    return native_separators(joined(executable_dir, "../libexec/vexmira"));
}

}  // namespace

std::string native_separators(std::string_view path) {
    std::string out(path);
#ifdef _WIN32
    // Outside Windows the path comes back unchanged, backslashes included.
    std::replace(out.begin(), out.end(), '/', '\\');
#endif
    return out;
}

std::vector<std::string> runner_dirs(std::string_view program_dir, std::string_view executable_dir) {
    // The program directory goes first, so a runner placed there by hand wins over the lab's and
    // the practice board's.
    std::vector<std::string> dirs{std::string(program_dir)};
#ifndef _WIN32
    dirs.emplace_back(kLabRunnerDir);
#endif
    dirs.emplace_back(executable_dir);
    dirs.push_back(installed_practice_dir(executable_dir));
    return dirs;
}

std::string runner_path(std::string_view dir) {
    return native_separators(joined(dir, kRunnerName));
}

std::string runner_command_line(std::string_view dir, std::string_view hard_mem_path) {
    std::string line = runner_path(dir);
    line += " \"";
    line += native_separators(hard_mem_path);
    line += '"';
    return line;
}

bool uses_practice_xsload(std::string_view xsload_path) {
#ifdef _WIN32
    (void)xsload_path;
    return false;
#else
    // Only an exact match with the default path counts; any other spelling, even of the same file,
    // is taken as the user's own choice.
    return xsload_path == common::kDefaultXsloadPath;
#endif
}

std::vector<std::string> practice_xsload_candidates(std::string_view executable_dir) {
#ifdef _WIN32
    constexpr std::string_view name = "xsload.exe";
#else
    constexpr std::string_view name = "xsload";
#endif
    return {joined(executable_dir, name), joined(installed_practice_dir(executable_dir), name)};
}

bool download_failed(const DownloadEnd& end) {
    // A crash or a failed start counts as failure whatever exit_code holds.
    return end.kind != DownloadEnd::Kind::Exited || end.exit_code != 0;
}

std::string download_failure_details(const DownloadEnd& end, const common::OutputTail& output) {
    std::string text;
    switch (end.kind) {
        case DownloadEnd::Kind::NotStarted:
            text = "Não foi possível iniciar o xsload: " + end.program;
            break;
        case DownloadEnd::Kind::Crashed:
            text = "O xsload terminou de forma anormal.";
            break;
        case DownloadEnd::Kind::Exited:
            text = "O xsload terminou com o código " + std::to_string(end.exit_code) + ".";
            break;
    }
    const std::string lines = output.last_lines(kDownloadOutputLines);
    // With no output lines the text is the status sentence alone; otherwise a blank line separates
    // them.
    if (!lines.empty()) text += "\n\n" + lines;
    return text;
}

#ifdef _WIN32

std::wstring widened(std::string_view bytes, unsigned code_page, bool* ok) {
    if (ok) *ok = true;
    // Empty input returns at once with *ok true, because a zero length would make the conversion
    // call below report failure.
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    // This first call only measures: with no buffer it returns the UTF-16 length needed, and
    // MB_ERR_INVALID_CHARS makes it return 0 for bytes that are no valid text in the code page.
    const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0) {
        if (ok) *ok = false;
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n);
    return wide;
}

namespace {

// Nothing when a character has no exact place in the code page (no best fit: "ã" must not become "a").
std::optional<std::string> narrowed(const std::wstring& wide, unsigned code_page, bool nearest = false) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    BOOL defaulted = FALSE;
    // The UTF code pages take neither flag nor the "default used" answer.
    const bool utf = code_page == CP_UTF8 || code_page == CP_UTF7;
    // WC_NO_BEST_FIT_CHARS together with the defaulted flag detects a character the code page
    // lacks; with nearest both are dropped, so the conversion substitutes its closest fit.
    const DWORD flags = nearest || utf ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL* used = nearest || utf ? nullptr : &defaulted;
    const int n = WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, used);
    if (n <= 0 || defaulted) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(n), '\0');
    // Only the measuring call needs to report defaulted, since both calls convert the same text.
    WideCharToMultiByte(code_page, flags, wide.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// One path of load.bat in the console's code page (see the header for the fall-backs).
std::string console_path(std::string_view path) {
    bool ok = false;
    const std::wstring wide = widened(path, CP_ACP, &ok);
    // Bytes that are not valid ANSI text are written as they came.
    if (!ok) return std::string(path);
    if (auto oem = narrowed(wide, CP_OEMCP)) return *oem;
    // GetShortPathNameW first returns the buffer size including the terminator, then the copied
    // length without it, so got < n means success and the resize drops the terminator; a short
    // name that still fails the exact conversion falls through.
    const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (n > 0) {
        std::wstring short_name(n, L'\0');
        const DWORD got = GetShortPathNameW(wide.c_str(), short_name.data(), n);
        short_name.resize(got);
        if (got > 0 && got < n) {
            if (auto oem = narrowed(short_name, CP_OEMCP)) return *oem;
        }
    }
    // Last resort: nearest-fit characters, or the original bytes if even that conversion fails.
    return narrowed(wide, CP_OEMCP, true).value_or(std::string(path));
}

}  // namespace

std::optional<std::string> recode(std::string_view bytes, unsigned from_code_page, unsigned to_code_page) {
    bool ok = false;
    const std::wstring wide = widened(bytes, from_code_page, &ok);
    // Invalid source bytes and unmappable target characters both give nothing.
    if (!ok) return std::nullopt;
    return narrowed(wide, to_code_page);
}

std::string load_bat_bytes(std::string_view xsload_path, std::string_view bit_path,
                           std::string_view source_path) {
    // The HEX file's path is derived before it is re-encoded: its last three characters are the
    // extension in the program's own code page.
    const std::string hex = hex_path_of(source_path);
    return load_bat_lines(console_path(xsload_path), console_path(bit_path), console_path(hex));
}

std::string load_bat_command_line(std::string_view interpreter, std::string_view load_bat_path) {
    std::string line = "\"";
    line += interpreter;
    // For "cmd.exe" and C:\a b\load.bat the line is "cmd.exe" /s /c ""C:\a b\load.bat"": /s strips
    // only the outer pair of quotes after /c, leaving the path quoted.
    line += "\" /s /c \"\"";
    line += native_separators(load_bat_path);
    line += "\"\"";
    return line;
}

#endif

}  // namespace vexm::board

// A stand-in for the board's Windows programs that tells how it was started: its whole command line, the
// window state it was asked to show (STARTUPINFO), and XSTOOLS_BIN_DIR, as UTF-8 lines into the file named
// by VEXM_PROBE_OUT, ended by "end". The board tests start it as xsload.exe (through load.bat) and as
// ZUDIZ40I.exe.
#include <windows.h>

#include <string>

namespace {

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring env(const wchar_t* name) {
    wchar_t value[4096];
    const DWORD n = GetEnvironmentVariableW(name, value, 4096);
    return n > 0 && n < 4096 ? std::wstring(value, n) : std::wstring();
}

}  // namespace

int main() {
    STARTUPINFOW startup{};
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    const std::string text = utf8(GetCommandLineW()) + "\n" + std::to_string(show) + "\n" +
                             utf8(env(L"XSTOOLS_BIN_DIR")) + "\nend\n";
    const std::wstring out = env(L"VEXM_PROBE_OUT");
    if (out.empty()) return 1;
    const HANDLE file =
        CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}

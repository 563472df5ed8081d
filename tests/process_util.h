// Running one of the toolchain's programs from a test, the same on Linux and on Windows (under Wine): an
// argument list (no shell), a working directory, standard output and standard error captured, the exit
// status back.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vexm::testing {

struct ProcessResult {
    int status = -1;  // the exit status; -1 when the program could not run or did not exit normally
    std::string out, err;
};

inline std::string slurp_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

#ifdef _WIN32

// One argument as the C runtime reads it back from a command line.
inline std::string quote_argument(const std::string& a) {
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) return a;
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (const char c : a) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            q.append(backslashes * 2 + 1, '\\');
        else
            q.append(backslashes, '\\');
        backslashes = 0;
        q.push_back(c);
    }
    q.append(backslashes * 2, '\\');
    q.push_back('"');
    return q;
}

#endif

inline long process_id() {
#ifdef _WIN32
    return static_cast<long>(GetCurrentProcessId());
#else
    return static_cast<long>(getpid());
#endif
}

inline ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& dir = std::filesystem::current_path()) {
    const std::filesystem::path out_file = dir / ".process-out";
    const std::filesystem::path err_file = dir / ".process-err";
    ProcessResult r;
#ifdef _WIN32
    std::string command = quote_argument(program);
    for (const auto& a : args) {
        // Two appends: a literal in front of a temporary string draws a false -Wrestrict from MinGW's GCC.
        command += ' ';
        command += quote_argument(a);
    }
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileA(out_file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE err = CreateFileA(err_file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    // A command line beyond ASCII is taken as UTF-8 and passed wide, so that every name reaches the program
    // whatever the code page; an ASCII one goes as before.
    const bool ascii = std::all_of(command.begin(), command.end(), [](char c) { return (c & 0x80) == 0; });
    std::wstring wide(command.size() + 1, L'\0');
    if (!ascii) {
        const int n =
            MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
        wide.resize(n > 0 ? static_cast<std::size_t>(n) : 1);
    }
    STARTUPINFOW siw{};
    siw.cb = sizeof siw;
    siw.dwFlags = si.dwFlags;
    siw.hStdInput = si.hStdInput;
    siw.hStdOutput = si.hStdOutput;
    siw.hStdError = si.hStdError;
    const bool started = ascii ? CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                                dir.string().c_str(), &si, &pi) != 0
                               : CreateProcessW(nullptr, wide.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                                dir.wstring().c_str(), &siw, &pi) != 0;
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        r.status = static_cast<int>(code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
#else
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
#endif
    r.out = slurp_file(out_file);
    r.err = slurp_file(err_file);
#ifdef _WIN32
    // The console's line ends are the platform's: compared as LF, as everywhere else.
    for (std::string* s : {&r.out, &r.err}) {
        std::string lf;
        for (std::size_t i = 0; i < s->size(); ++i) {
            if ((*s)[i] == '\r' && i + 1 < s->size() && (*s)[i + 1] == '\n') continue;
            lf.push_back((*s)[i]);
        }
        *s = lf;
    }
#endif
    std::error_code ec;
    std::filesystem::remove(out_file, ec);
    std::filesystem::remove(err_file, ec);
    return r;
}

}  // namespace vexm::testing

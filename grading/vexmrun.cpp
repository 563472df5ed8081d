// vexmrun: runs a program without the window and prints its end state; grades it against expected results,
// alone or with its whole class.
//
//     vexmrun [--max-steps N] [--update-all] [--trace] [--dump] [--vars]
//             [--set WHERE=VALUE]... [--expect WHAT=VALUE]... [--cases FILE] [--json]
//             [--gradescope FILE] [--last-write WHERE] PROGRAM.asm|PROGRAM.vxm
//     vexmrun --class FOLDER --cases FILE [--csv FILE] [--jobs N] [--json] [--max-steps N] [--update-all]
//
// A source (.asm) is assembled in memory; an object file (.vxm) is read with its symbol file beside it.
// Exit status: 0 the program halted (and every expectation held; a class: every submission graded), 3 the
// step limit ended the run (no expectations), 4 a case or expectation failed, 5 assembly error, 1 the
// program, the cases file or the class folder cannot be read (or an output file written), 2 the teacher's
// mistake: a bad command line or a malformed line of a cases file, 6 an internal failure of vexmrun.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include "grading/commands.h"

namespace {

#ifdef _WIN32
// The arguments as UTF-8, from the wide command line: the narrow argv of a Windows program holds them in
// the code page, where a name outside it is lost before the program starts.
std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(static_cast<std::size_t>(std::max(n, 1)), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, a.data(), n, nullptr, nullptr);
        a.resize(a.size() - 1);
        args.push_back(std::move(a));
    }
    ::LocalFree(wide);
    return args;
}
#else
std::vector<std::string> utf8_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    try {
        std::vector<std::string> args = utf8_arguments(argc, argv);
        if (!args.empty()) args.erase(args.begin());  // the program's own name
        json = std::find(args.begin(), args.end(), "--json") != args.end();
        const int status = vexm::grading::run_vexmrun(args);
        // Results that never reached their reader (a full disk, a closed pipe) are no results: a grading
        // script must not take the silence for a pass.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("vexmrun: não foi possível escrever na saída padrão\n", stderr);
            return 1;
        }
        return status;
    } catch (const std::exception& e) {
        // Never an abort: its status would read as a verdict (on Windows, 3 is "step limit").
        return vexm::grading::report_internal_failure(json, std::string("erro interno: ") + e.what());
    } catch (...) {
        return vexm::grading::report_internal_failure(json, "erro interno");
    }
}

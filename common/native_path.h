// A path held as a narrow string (from a command line, from Qt's encodeName, from a settings file) in
// the form the file system functions of the standard library take.
//
// On Windows a narrow string is in the process's code page, which the programs' manifest makes UTF-8,
// and the C library's fopen reads it so; std::filesystem would instead take it byte by byte, which
// spoils every character outside ASCII. Elsewhere the bytes are the path.
//
// Header only and standard C++ (with the system's own header on Windows), so that the assembler, which
// links nothing but the standard library, takes it too.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace vexm::common {

inline std::filesystem::path native_path(const std::string& path) {
#ifdef _WIN32
    const int size = static_cast<int>(path.size());
    const int wide = size ? ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0) : 0;
    std::wstring out(static_cast<std::size_t>(wide), L'\0');
    if (wide) ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, out.data(), wide);
    return std::filesystem::path(out);
#else
    return std::filesystem::path(path);
#endif
}

}  // namespace vexm::common

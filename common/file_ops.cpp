/*
 * Reads files into memory up to a byte limit, turning each path into the platform's native form
 * first. Writes whole files by filling a temporary file beside the target, flushing it to disk and
 * renaming it over the target, with a Win32 and a POSIX version of that write. The text write adds
 * CR before bare LFs on Windows; the remaining queries turn any file system error into false or 0.
 */
#include "common/file_ops.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/native_path.h"

namespace vexm::common {
namespace fs = std::filesystem;

std::optional<std::string> read_file_bounded(const std::string& path, std::size_t max_bytes) {
    return read_native_file_bounded(native_path(path), max_bytes);
}

std::optional<std::string> read_native_file_bounded(const fs::path& native, std::size_t max_bytes) {
    std::error_code ec;
    // The check comes before opening, so a FIFO or device is never opened and read.
    if (!fs::is_regular_file(native, ec) || ec) return std::nullopt;
    std::ifstream in(native, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(max_bytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(max_bytes));
    if (in.bad()) return std::nullopt;
    // A file shorter than the limit sets eof, not bad, and the buffer shrinks to what came: a
    // limit of 256 and a 10-byte file give 10 bytes.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

#ifdef _WIN32

bool write_file_replacing(const std::string& path, std::string_view bytes) {
    // A temporary file beside the old one, on disk in full before it is renamed over the old one.
    static unsigned counter = 0;
    const std::string temp =
        path + ".tmp" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++counter);
    const HANDLE h =
        ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        // Chunks of at most 1 GiB keep each size within a DWORD. A write of 0 bytes ends the loop
        // as a failure instead of repeating forever.
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            ok = false;
        } else {
            done += written;
        }
    }
    ok = ok && ::FlushFileBuffers(h) != 0;
    // The handle is closed whatever happened before, and a failed close still fails the write.
    ok = (::CloseHandle(h) != 0) && ok;
    ok = ok &&
         ::MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) ::DeleteFileA(temp.c_str());
    return ok;
}

#else

bool write_file_replacing(const std::string& path, std::string_view bytes) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // mkstemp makes the file private; the program's files are ordinary user files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ok && ::fchmod(fd, 0666 & ~mask) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

#endif

std::string platform_line_ends(std::string_view text) {
#ifdef _WIN32
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a bare LF gets a CR, so "a\r\nb\n" becomes "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
#else
    return std::string(text);
#endif
}

bool write_text_file_replacing(const std::string& path, std::string_view text) {
    return write_file_replacing(path, platform_line_ends(text));
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(native_path(path), ec) && !ec;
}

std::uintmax_t file_size(const std::string& path) {
    std::error_code ec;
    const fs::path p = native_path(path);
    if (!fs::is_regular_file(p, ec) || ec) return 0;
    const std::uintmax_t size = fs::file_size(p, ec);
    return ec ? 0 : size;
}

bool delete_file(const std::string& path) {
    std::error_code ec;
    return fs::remove(native_path(path), ec) && !ec;
}

}  // namespace vexm::common

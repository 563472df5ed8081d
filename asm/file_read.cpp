/*
 * Reads a source file whole, up to a size cap, and tells whether two paths reach one file. Only
 * one read_regular_file exists per build: on Windows the path is checked and then read; elsewhere
 * the file is opened first and fstat checks that same open file.
 */
#include "asm/file_read.h"

#include <filesystem>

#include "common/native_path.h"

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vexm::assembler {

#ifdef _WIN32

// Windows has no FIFOs among ordinary paths: asking for a regular file first is enough.
std::optional<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
    std::error_code ec;
    const auto native = common::native_path(path);
    if (!std::filesystem::is_regular_file(native, ec) || ec) return std::nullopt;
    std::ifstream in(native, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(max_bytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(max_bytes));
    if (in.bad()) return std::nullopt;
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

#else

// Opened without blocking, then checked: opening a FIFO for reading would otherwise wait for a writer.
std::optional<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Sized from the file's length at fstat and capped at max_bytes, so a file that grows
    // afterwards is read only to that length.
    std::string data(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), max_bytes), '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        // A zero or negative read ends the loop, and the text keeps only the bytes read so far.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(got);
    return data;
}

#endif

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    // With an error code, a path that does not exist or cannot be compared gives false instead of
    // throwing.
    return std::filesystem::equivalent(common::native_path(a), common::native_path(b), ec) && !ec;
}

}  // namespace vexm::assembler

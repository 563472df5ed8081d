#include "grading/output_file.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/file_ops.h"

namespace vexm::grading {
namespace {

namespace fs = std::filesystem;

// The file a chain of symbolic links ends at (the path itself when it is none), also when that file does
// not exist yet: a dangling link is written through as a shell's ">" writes through it. Nothing for a
// loop.
std::optional<fs::path> final_target(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

#ifndef _WIN32

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside `target`, complete on disk before it is renamed over the old one, with the old one's
// permissions (and, for root, its owner), so that replacing a teacher's file leaves it the teacher's.
bool replace_file(const fs::path& target, std::string_view bytes) {
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    std::string temp = target.native() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    if (existed) {
        ok = ok && ::fchmod(fd, old.st_mode & 07777) == 0;
        if (::geteuid() == 0) (void)!::fchown(fd, old.st_uid, old.st_gid);
    } else {
        // mkstemp makes the file private; a results file is an ordinary file of its folder.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ok && ::fchmod(fd, 0666 & ~mask) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}

#endif

}  // namespace

WriteOutcome write_results_file(const fs::path& path, std::string_view text) {
#ifdef _WIN32
    const auto target = final_target(path);
    if (!target) return WriteOutcome::Failed;
    std::error_code ec;
    const fs::file_status status = fs::status(*target, ec);
    if (fs::is_directory(status)) return WriteOutcome::IsAFolder;
    const std::string bytes = vexm::common::platform_line_ends(text);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A device (NUL, CON): written as it is.
        std::ofstream out(*target, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return out ? WriteOutcome::Written : WriteOutcome::Failed;
    }
    fs::path temp = *target;
    temp += ".tmp" + std::to_string(::GetCurrentProcessId());
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return WriteOutcome::Failed;
        }
    }
    fs::rename(temp, *target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Written;
#else
    // What the path ends at, links followed by the system itself: /dev/stdout and /proc/self/fd/1 are
    // links whose "target" is no path at all when the output is a pipe.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return WriteOutcome::IsAFolder;
        // Standard output itself, by any name (/dev/stdout, or the file it was sent to): written where its
        // reader or the shell expects the bytes, after what was already written there.
        struct stat out {};
        if (::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) {
            if (std::fflush(stdout) != 0) return WriteOutcome::Failed;
            return write_all(STDOUT_FILENO, text) ? WriteOutcome::Written : WriteOutcome::Failed;
        }
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) return WriteOutcome::Failed;
            bool ok = write_all(fd, text);
            ok = (::close(fd) == 0) && ok;
            return ok ? WriteOutcome::Written : WriteOutcome::Failed;
        }
        // A block device or a socket: no place for a table.
        if (!S_ISREG(st.st_mode)) return WriteOutcome::Failed;
    }
    const auto target = final_target(path);
    if (!target) return WriteOutcome::Failed;
    return replace_file(*target, text) ? WriteOutcome::Written : WriteOutcome::Failed;
#endif
}

}  // namespace vexm::grading

#include "grading/class_grading.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include "common/text_encoding.h"

namespace vexm::grading {
namespace fs = std::filesystem;

std::string display_name(const fs::path& relative) {
    std::string name;
    for (const fs::path& part : relative) {
        if (!name.empty()) name += '/';
#ifdef _WIN32
        // Windows names are UTF-16: every one has a UTF-8 spelling (an unpaired surrogate aside).
        try {
            const std::u8string u8 = part.u8string();
            name.append(u8.begin(), u8.end());
        } catch (const std::exception&) {
            name += "\xEF\xBF\xBD";
        }
#else
        // POSIX names are bytes: each part is read on its own, so one Latin-1 folder does not garble the
        // rest.
        name += to_utf8(part.native());
#endif
    }
    return name;
}

namespace {

#ifdef _WIN32
// A Windows name's UTF-16 as bytes: UTF-8, a lone surrogate encoded as if it were a character, so that two
// different names never give the same bytes.
std::string name_bytes(const std::wstring& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::uint32_t c = static_cast<std::uint16_t>(name[i]);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < name.size()) {
            const std::uint32_t low = static_cast<std::uint16_t>(name[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        common::append_utf8(out, c);
    }
    return out;
}
#endif

// What a zip made on a Mac carries beside the files: "__MACOSX/" holds a copy of the tree as "._" files of
// resource data, and a "._" file may also sit beside each real one. Never a student's work.
bool is_archive_debris(const fs::path& file_name, bool is_folder) {
    const auto& native = file_name.native();
    using Char = fs::path::value_type;
    static constexpr Char kMacFolder[] = {'_', '_', 'M', 'A', 'C', 'O', 'S', 'X', 0};
    static constexpr Char kResourcePrefix[] = {'.', '_', 0};
    if (native == kMacFolder) return true;
    return !is_folder && native.starts_with(kResourcePrefix);
}

// The same name for two entries would make two rows that cannot be told apart: every entry that shares
// its name is shown by its bytes instead, again until no two names are alike (a real name may spell an
// escaped one).
void make_names_unique(std::vector<ClassEntry>& entries, const fs::path& folder) {
    const auto by_name = [](const ClassEntry& a, const ClassEntry& b) { return a.name < b.name; };
    std::sort(entries.begin(), entries.end(), by_name);
    std::vector<bool> escaped(entries.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < entries.size();) {
            std::size_t j = i + 1;
            while (j < entries.size() && entries[j].name == entries[i].name)
                ++j;
            for (std::size_t k = i; j - i > 1 && k < j; ++k) {
                if (escaped[k]) continue;
                const bool folder_row = entries[k].name.ends_with('/');
                entries[k].name = escaped_name(entries[k].path.lexically_relative(folder));
                if (folder_row) entries[k].name += '/';
                escaped[k] = true;
                changed = true;
            }
            i = j;
        }
        if (changed) {
            // The flags follow their entries through the sort.
            std::vector<std::size_t> order(entries.size());
            for (std::size_t k = 0; k < order.size(); ++k)
                order[k] = k;
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return entries[a].name < entries[b].name; });
            std::vector<ClassEntry> sorted;
            std::vector<bool> flags;
            sorted.reserve(entries.size());
            for (const std::size_t k : order) {
                sorted.push_back(std::move(entries[k]));
                flags.push_back(escaped[k]);
            }
            entries = std::move(sorted);
            escaped = std::move(flags);
        }
    }
}

}  // namespace

std::string escaped_name(const fs::path& relative) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string name;
    for (const fs::path& part : relative) {
        if (!name.empty()) name += '/';
#ifdef _WIN32
        const std::string bytes = name_bytes(part.native());
#else
        const std::string& bytes = part.native();
#endif
        for (const char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == '\\') {
                name += "\\\\";
            } else if (b >= 0x80) {
                name += "\\x";
                name += kDigits[b >> 4];
                name += kDigits[b & 15];
            } else {
                name += ch;
            }
        }
    }
    return name;
}

std::variant<ClassFolder, FolderProblem> find_submissions(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return FolderProblem::Missing;
    if (!fs::is_directory(status)) return FolderProblem::NotAFolder;
    ClassFolder found;
    auto add = [&](const fs::path& path, std::string suffix, std::string unreadable) {
        found.submissions.push_back(
            {path, display_name(path.lexically_relative(folder)) + suffix, std::move(unreadable)});
    };
    // Folder by folder rather than a recursive iterator, which would pass over a folder it cannot open
    // without a word: every such folder gets a row.
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        fs::directory_iterator it(dir, ec);
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            const fs::directory_entry& entry = *it;
            const fs::path& path = entry.path();
            // The type as the folder listing gave it: no call to the file system per entry, except for
            // links.
            std::error_code type_ec;
            const bool link = entry.is_symlink(type_ec);
            const bool folder_entry = !link && entry.is_directory(type_ec);
            if (is_archive_debris(path.filename(), folder_entry)) {
                ++found.archive_debris;
                continue;
            }
            if (link) {
                // Never followed; a link that stands for a folder is a folder the grader did not look into.
                std::error_code target_ec;
                if (fs::is_directory(path, target_ec)) {
                    add(path, "/", "ligação simbólica para uma pasta, não seguida");
                } else if (has_extension(path, ".asm")) {
                    add(path, "", "ligação simbólica, não seguida");
                } else {
                    ++found.other_files;
                }
                continue;
            }
            if (folder_entry) {
                pending.push_back(path);
                continue;
            }
            // Anything else is a submission when its name says so: a FIFO gets the row "ilegivel" (the
            // reader takes regular files only) instead of vanishing from the table.
            if (has_extension(path, ".asm")) {
                add(path, "", {});
            } else {
                ++found.other_files;
            }
        }
        if (ec) {
            if (dir == folder) return FolderProblem::Unreadable;
            add(dir, "/", "não foi possível abrir a pasta");
            ec.clear();
        }
    }
    make_names_unique(found.submissions, folder);
    return found;
}

unsigned default_jobs() {
    // A pool bigger than this buys nothing on a class, and a misreported core count must not make hundreds.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 32u);
}

std::vector<Submission> grade_class(const std::vector<ClassEntry>& submissions,
                                    const std::vector<Case>& cases, long long max_steps, bool update_all,
                                    unsigned jobs, const std::function<void(std::size_t)>& progress) {
    std::vector<Submission> results(submissions.size());
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    std::mutex mutex;
    std::condition_variable finished;

    auto work = [&] {
        for (std::size_t k = next++; k < submissions.size(); k = next++) {
            Submission s;
            try {
                const ClassEntry& entry = submissions[k];
                s = grade(entry.unreadable.empty() ? load_program(entry.path, entry.name)
                                                   : std::variant<LoadedProgram, LoadFailure>(LoadFailure{
                                                         LoadProblem::Unreadable, entry.unreadable, 0, {}}),
                          cases, max_steps, update_all);
            } catch (const std::exception& e) {
                s = Submission{};
                s.verdict = Verdict::Internal;
                s.first_failure = to_utf8(std::string("erro interno: ") + e.what());
            } catch (...) {
                s = Submission{};
                s.verdict = Verdict::Internal;
                s.first_failure = "erro interno";
            }
            results[k] = std::move(s);
            const std::lock_guard lock(mutex);
            ++done;
            finished.notify_one();
        }
    };

    jobs = std::clamp<unsigned>(jobs, 1, static_cast<unsigned>(std::max<std::size_t>(submissions.size(), 1)));
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(work);
    {
        std::unique_lock lock(mutex);
        while (done < submissions.size()) {
            finished.wait_for(lock, std::chrono::milliseconds(200));
            if (progress) {
                const std::size_t now = done;
                lock.unlock();
                progress(now);
                lock.lock();
            }
        }
    }
    for (std::thread& t : threads)
        t.join();
    return results;
}

}  // namespace vexm::grading

#include "grading/class_grading.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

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

std::optional<ClassFolder> find_submissions(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || ec) return std::nullopt;
    ClassFolder found;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return std::nullopt;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        // Anything but a folder is a submission when its name says so: a FIFO or a dangling link gets the
        // row "ilegivel" (the reader takes regular files only) instead of vanishing from the table.
        std::error_code type_ec;
        if (it->is_directory(type_ec)) continue;
        if (!has_extension(it->path(), ".asm")) {
            ++found.other_files;
            continue;
        }
        // A link is not followed: it could bring any file of the machine into the results (a zip unpacks
        // them as they were packed). It gets a row, "ilegivel", like any file that cannot be read.
        const bool link = it->is_symlink(type_ec);
        found.submissions.push_back({it->path(), display_name(it->path().lexically_relative(folder)), link});
    }
    if (ec) return std::nullopt;
    std::sort(found.submissions.begin(), found.submissions.end(),
              [](const ClassEntry& a, const ClassEntry& b) { return a.name < b.name; });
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
                s = grade(submissions[k].link
                              ? std::variant<LoadedProgram, LoadFailure>(LoadFailure{
                                    LoadProblem::Unreadable, "ligacao simbolica, nao seguida", 0, {}})
                              : load_program(submissions[k].path, submissions[k].name),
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

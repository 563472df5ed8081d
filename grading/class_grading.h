// A whole class graded in one process: every source under a folder, on every core, one verdict each.
//
// How to use:
//     auto found = grading::find_submissions(folder);          // sorted by name, recursive
//     auto verdicts = grading::grade_class(found->submissions, cases, max_steps, false, jobs,
//                                          [](std::size_t done) { show_progress(done); });
// Each submission is graded exactly as `vexmrun --cases` grades it alone (`grade` of submission.h).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grading/submission.h"

namespace vexm::grading {

struct ClassEntry {
    std::filesystem::path path;  // as the file system spells it
    std::string name;            // the path under the folder, "/" between parts, UTF-8
    bool link = false;           // a symbolic link: never followed, graded as unreadable
};

struct ClassFolder {
    std::vector<ClassEntry> submissions;  // sorted by name
    int other_files = 0;                  // files that are no source, passed over
};

// Every file under `folder` whose name ends in ".asm" in any case, in every subfolder (a class's download
// unpacks into one folder per student); links to folders are not followed, so a loop cannot trap the walk.
// Nothing when the folder cannot be read.
std::optional<ClassFolder> find_submissions(const std::filesystem::path& folder);

// The name a path is shown by: UTF-8, a part that is not UTF-8 read as Windows-1252.
std::string display_name(const std::filesystem::path& relative);

// The worker threads to use when none are asked for: one per core, at least 1, at most 32.
unsigned default_jobs();

// Grades every submission on `jobs` threads; `progress` is called on the calling thread now and then
// with the count done so far. A failure inside the grader marks that submission "erro interno".
std::vector<Submission> grade_class(const std::vector<ClassEntry>& submissions,
                                    const std::vector<Case>& cases, long long max_steps, bool update_all,
                                    unsigned jobs, const std::function<void(std::size_t)>& progress = {});

}  // namespace vexm::grading

// A whole class graded in one process: every source under a folder, on every core, one verdict each.
//
// How to use:
//     auto found = grading::find_submissions(folder);          // sorted by name, recursive
//     auto& entries = std::get<grading::ClassFolder>(found).submissions;
//     auto verdicts = grading::grade_class(entries, cases, max_steps, false, jobs,
//                                          [](std::size_t done) { show_progress(done); });
// Each submission is graded exactly as `vexmrun --cases` grades it alone (`grade` of submission.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "grading/submission.h"

namespace vexm::grading {

struct ClassEntry {
    std::filesystem::path path;  // as the file system spells it
    std::string name;            // the path under the folder, "/" between parts, UTF-8; unique in the class
    // Why the grader did not look into it (a link, a folder it cannot open); empty for a file to grade.
    std::string unreadable;
};

struct ClassFolder {
    std::vector<ClassEntry> submissions;  // sorted by name
    int other_files = 0;                  // files that are no source, passed over
    int archive_debris = 0;  // "._*" files and "__MACOSX" folders a Mac's zip leaves, passed over
};

// Why the class folder itself cannot be graded.
enum class FolderProblem { Missing, NotAFolder, Unreadable };

// Every file under `folder` whose name ends in ".asm" in any case, in every subfolder (a class's download
// unpacks into one folder per student), and a row for every entry the grader does not look into: a
// symbolic link named ".asm" or standing for a folder (never followed: a loop cannot trap the walk, nor a
// link bring in any file of the machine), a subfolder it cannot open (named with a "/" at the end).
std::variant<ClassFolder, FolderProblem> find_submissions(const std::filesystem::path& folder);

// The name a path is shown by: UTF-8, a part that is not UTF-8 read as Windows-1252.
std::string display_name(const std::filesystem::path& relative);

// The path's own bytes, each byte beyond ASCII as "\xE9" and a backslash as "\\": what two names that
// would show alike are shown by instead (no such name can equal a name shown as text).
std::string escaped_name(const std::filesystem::path& relative);

// The worker threads to use when none are asked for: one per core, at least 1, at most 32.
unsigned default_jobs();

// Grades every submission on `jobs` threads; `progress` is called on the calling thread now and then
// with the count done so far. A failure inside the grader marks that submission "erro interno".
std::vector<Submission> grade_class(const std::vector<ClassEntry>& submissions,
                                    const std::vector<Case>& cases, long long max_steps, bool update_all,
                                    unsigned jobs, const std::function<void(std::size_t)>& progress = {});

}  // namespace vexm::grading

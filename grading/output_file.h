// Writing a results file where the teacher points (--csv, --gradescope): through the path, never over it.
//
// How to use:
//     switch (grading::write_results_file(path, text)) { case WriteOutcome::Written: ...; }
// A symbolic link is followed and its target replaced whole, atomically, in the target's own folder (the
// link stays a link); standard output, a character device or a FIFO is written directly (an autograder
// running as root passes /dev/stdout, which must stay what it is); a folder is refused. On any failure
// an old file is left whole.
#pragma once

#include <filesystem>
#include <string_view>

namespace vexm::grading {

enum class WriteOutcome {
    Written,
    IsAFolder,  // the path names a folder: nothing written
    Failed,     // nothing could be written (or not all of it): an old file is as it was
};

// `text` is made of "\n"-ended lines, written with the platform's line ends.
WriteOutcome write_results_file(const std::filesystem::path& path, std::string_view text);

}  // namespace vexm::grading

// The last part of what a program printed (standard output and error together), for a message about how
// it ended: a program that writes without end keeps only its newest `kMaxBytes`.
//
// How to use: `append` each piece as it comes; `last_lines(3)` gives the last three lines that hold more
// than blanks, each without its surrounding blanks and at most `kMaxLineChars` long, joined by "\n".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vexm::common {

class OutputTail {
  public:
    static constexpr std::size_t kMaxBytes = 16 * 1024;
    static constexpr std::size_t kMaxLineChars = 200;

    void append(std::string_view bytes);
    std::string last_lines(std::size_t count) const;

  private:
    std::string bytes_;
};

}  // namespace vexm::common

/*
 * Keeps a bounded tail of a program's output. `append` drops the oldest bytes from the front so
 * the buffer never exceeds kMaxBytes, and `last_lines` walks that buffer backwards from its end to
 * pick out the newest lines that are not blank.
 */
#include "common/output_tail.h"

#include <vector>

namespace vexm::common {

void OutputTail::append(std::string_view bytes) {
    // A piece at least as long as the bound replaces everything, and only its own last kMaxBytes
    // are kept.
    if (bytes.size() >= kMaxBytes) {
        bytes_.assign(bytes.substr(bytes.size() - kMaxBytes));
        return;
    }
    const std::size_t keep = kMaxBytes - bytes.size();
    // Only as many old bytes go as the new piece needs: 16380 held plus 10 new gives keep 16374,
    // so 6 are erased and the total is 16384.
    if (bytes_.size() > keep) bytes_.erase(0, bytes_.size() - keep);
    bytes_.append(bytes);
}

std::string OutputTail::last_lines(std::size_t count) const {
    // From the end backwards: only the lines shown are looked at.
    std::vector<std::string_view> kept;
    std::string_view rest = bytes_;
    while (!rest.empty() && kept.size() < count) {
        const std::size_t start = rest.find_last_of('\n');
        std::string_view line = start == std::string_view::npos ? rest : rest.substr(start + 1);
        rest = start == std::string_view::npos ? std::string_view() : rest.substr(0, start);
        constexpr std::string_view kBlanks = " \t\r";
        const std::size_t first = line.find_first_not_of(kBlanks);
        // Lines of only spaces, tabs or carriage returns are skipped and do not count towards
        // `count`.
        if (first == std::string_view::npos) continue;
        line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
        kept.push_back(line.substr(0, kMaxLineChars));
    }
    std::string text;
    // `kept` holds the newest line first, so it is read in reverse to give the lines oldest to
    // newest.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (!text.empty()) text += '\n';
        text += *it;
    }
    return text;
}

}  // namespace vexm::common

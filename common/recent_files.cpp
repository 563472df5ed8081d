/*
 * Keeps four menu captions of recent files, read from and written to a small text file;
 * `inserecache` shifts the entries and `renumber` rebuilds every caption with its "k." prefix.
 */
#include "common/recent_files.h"

#include "common/file_ops.h"
#include "common/text_lines.h"

namespace vexm::common {

void RecentFiles::clear() {
    renumber({});
}

void RecentFiles::renumber(std::array<std::string, kCount> paths) {
    for (std::size_t k = 0; k < captions_.size(); ++k) {
        // Entry k gets the prefix k+1, so an empty path gives "1.", "2." and so on.
        captions_[k] = std::to_string(k + 1) + "." + paths[k];
    }
}

void RecentFiles::read(std::string_view file_text) {
    const auto lines = split_lines(file_text);
    if (lines.size() < captions_.size()) {
        clear();
        return;
    }
    // Captions are kept as read, prefix and all, without renumbering.
    for (std::size_t k = 0; k < captions_.size(); ++k)
        captions_[k] = read_field(lines[k]);
}

void RecentFiles::load(const std::string& path) {
    if (const auto text = read_file_bounded(path, kMaxRecentFileBytes)) {
        read(*text);
    } else {
        clear();
    }
}

bool RecentFiles::save(const std::string& path) const {
    return write_text_file_replacing(path, file_text());
}

std::string RecentFiles::file_text() const {
    std::string out;
    for (const auto& c : captions_)
        out.append(c).push_back('\n');
    return out;
}

std::string RecentFiles::path(int k) const {
    const std::string& c = caption(k);
    // Drops the two prefix characters: "3.C:\a.vxm" gives "C:\a.vxm"; a bare "3." gives an empty
    // path.
    return c.size() > 2 ? c.substr(2) : std::string();
}

void RecentFiles::inserecache(std::string_view file) {
    if (file == path(0)) return;
    std::array<std::string, kCount> paths;
    paths[0] = std::string(file);
    // Entries shift down one place: with A, B, C, D and file E, the list becomes E, A, B, C.
    for (int k = 1; k < kCount; ++k)
        paths[static_cast<std::size_t>(k)] = path(k - 1);
    renumber(std::move(paths));
}

}  // namespace vexm::common

// A window's list of its last four files, as the captions of its menu items `m_cache1`..`m_cache4`.
//
// How to use: `read(bytes of fcache.dat)` at window load, `inserecache(path)` after a file was opened,
// `caption(k)` for the menu and `path(k)` when an item is chosen, `file_text()` to write the file back.
// The captions are the state: "1.C:\progs\soma.vxm", or "1." for an empty entry.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vexm::common {

inline constexpr std::string_view kSimulatorRecentFileName = "fcache.dat";
inline constexpr std::string_view kEditorRecentFileName = "efcache.dat";
inline constexpr std::size_t kMaxRecentFileBytes = 64 * 1024;

class RecentFiles {
  public:
    static constexpr int kCount = 4;

    RecentFiles() { clear(); }

    // Every caption back to "1." .. "4.".
    void clear();

    // Takes the first four lines, each read up to its first comma. A file of fewer than four lines leaves
    // all four entries empty.
    void read(std::string_view file_text);
    // The four captions, one per line.
    std::string file_text() const;

    // `read` of the file at `path` (bounded); a file that cannot be read leaves all four entries empty.
    void load(const std::string& path);
    // Writes `file_text()` to `path`, replacing the file only once the new one is complete.
    bool save(const std::string& path) const;

    // Puts `file` at the head unless it already stands there; the last entry drops out.
    void inserecache(std::string_view file);

    const std::string& caption(int k) const { return captions_.at(static_cast<std::size_t>(k)); }
    // The caption without its first two characters ("1.").
    std::string path(int k) const;

  private:
    void renumber(std::array<std::string, kCount> paths);

    std::array<std::string, kCount> captions_;
};

}  // namespace vexm::common

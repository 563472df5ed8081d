// The program's own preferences, `vexmsim-preferencias.ini`: what the windows keep between runs beyond the
// specified files (the Editor's syntax colours; room for each window's zoom and for the breakpoints of each
// object file). It lies beside `vexmsim.ini`, never inside it: that file's lines are fixed.
//
// How to use: `change_preferences(path, [](Preferences& p) { p.set_flag("editor.cores", true); })` at every
// change (the file is read afresh, changed and written back whole, so entries that another window wrote
// meanwhile are kept); `Preferences p; p.load(path); p.flag("editor.cores")` to read one.
//
// The file is one "key=value" per line. A key may be any text (an object file's path, say): "\" , "=" and
// line ends in a key are written as "\\", "\=", "\n" and "\r", and the same in a value (where "=" needs no
// escape). Lines without "=" or with an empty key are passed over; of a key given twice the last value
// counts. Entries a reader does not know are kept as they are when it writes the file back.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexm::common {

inline constexpr std::string_view kPreferencesFileName = "vexmsim-preferencias.ini";
// Far above what the windows write, even with breakpoints kept for many object files.
inline constexpr std::size_t kMaxPreferencesBytes = 1024 * 1024;

class Preferences {
  public:
    void read(std::string_view file_text);
    std::string file_text() const;

    // `read` of the file at `path`, at most kMaxPreferencesBytes of it (a last line cut by the bound is
    // dropped); a file that cannot be read gives no entries.
    void load(const std::string& path);
    // Writes `file_text()` to `path`, replacing the file only once the new one is complete.
    bool save(const std::string& path) const;

    std::optional<std::string> text(std::string_view key) const;
    // "1" or "0", blanks around it allowed; anything else is no value.
    std::optional<bool> flag(std::string_view key) const;
    // A decimal number from `min` to `max`, blanks around it allowed; anything else is no value.
    std::optional<int> number(std::string_view key, int min, int max) const;

    void set_text(std::string_view key, std::string_view value);
    void set_flag(std::string_view key, bool on) { set_text(key, on ? "1" : "0"); }
    void set_number(std::string_view key, int value) { set_text(key, std::to_string(value)); }
    void remove(std::string_view key);

    // The keys that begin with `prefix`, in the file's order: for entries of one kind, one per file.
    std::vector<std::string> keys_starting_with(std::string_view prefix) const;

  private:
    std::vector<std::pair<std::string, std::string>> entries_;  // in the file's order
};

// Reads the file at `path`, lets `change` change it and writes it back; false when it could not be written.
bool change_preferences(const std::string& path, const std::function<void(Preferences&)>& change);

}  // namespace vexm::common

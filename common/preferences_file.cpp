/*
 * Reads and writes the key=value preferences text. `read` finds each line's first unescaped "=",
 * unescapes both sides and stores them through `set_text`, so a repeated key keeps its last value
 * in its first place. `file_text` escapes the entries back in stored order. `load` bounds the file
 * before `read`, and `change_preferences` chains load, the caller's change and save. The typed
 * getters parse the stored text afresh on each call.
 */
#include "common/preferences_file.h"

#include <algorithm>

#include "common/file_ops.h"
#include "common/text_lines.h"

namespace vexm::common {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string escaped(std::string_view s, bool in_key) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '=':
                // Only a key escapes "=", because the line splits at the first unescaped "=" and
                // everything after it is value.
                out += in_key ? "\\=" : "=";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An escape the writer never makes ("\a") is taken as the two characters it is, rather than dropping a
// backslash of a hand edit.
std::string unescaped(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to pair with and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char next = s[i + 1];
        if (next == '\\' || next == '=') {
            out += next;
        } else if (next == 'n') {
            out += '\n';
        } else if (next == 'r') {
            out += '\r';
        } else {
            out += '\\';
            // The backslash is kept without skipping the next character, which is read on the
            // following pass, so "\a" stays "\a".
            continue;
        }
        ++i;
    }
    return out;
}

// Where the key ends: the first "=" that no backslash escapes.
std::size_t key_end(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            // Steps over the escaped character: in "a\=b=c" the key ends at the second "=", giving
            // key "a=b" and value "c".
            ++i;
        } else if (line[i] == '=') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

void Preferences::read(std::string_view file_text) {
    entries_.clear();
    for (const std::string_view line : split_lines(file_text)) {
        const std::size_t eq = key_end(line);
        // A line with no unescaped "=" (an empty line, a remark) holds no entry.
        if (eq == std::string_view::npos) continue;
        // Blanks around a key are a hand edit's ("editor.cores = 1"); a value keeps its own, and the typed
        // readers pass over them.
        const std::string key = unescaped(trimmed(line.substr(0, eq)));
        if (key.empty()) continue;
        set_text(key, unescaped(line.substr(eq + 1)));
    }
}

std::string Preferences::file_text() const {
    std::string out;
    for (const auto& [key, value] : entries_) {
        out += escaped(key, true);
        out += '=';
        out += escaped(value, false);
        out += '\n';
    }
    return out;
}

void Preferences::load(const std::string& path) {
    // One byte more than the bound is asked for, so a file longer than the bound can be told from
    // one exactly at it.
    auto bytes = read_file_bounded(path, kMaxPreferencesBytes + 1);
    // A missing or unreadable file leaves no entries, not the ones from an earlier load.
    if (!bytes) {
        entries_.clear();
        return;
    }
    if (bytes->size() > kMaxPreferencesBytes) {
        // Only whole lines: a line cut by the bound could read as another value.
        bytes->resize(kMaxPreferencesBytes);
        const std::size_t last_end = bytes->rfind('\n');
        // With no line end inside the bound, nothing is read at all.
        bytes->resize(last_end == std::string::npos ? 0 : last_end + 1);
    }
    read(*bytes);
}

bool Preferences::save(const std::string& path) const {
    return write_text_file_replacing(path, file_text());
}

std::optional<std::string> Preferences::text(std::string_view key) const {
    for (const auto& [k, v] : entries_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

std::optional<bool> Preferences::flag(std::string_view key) const {
    const auto n = number(key, 0, 1);
    if (!n) return std::nullopt;
    return *n == 1;
}

std::optional<int> Preferences::number(std::string_view key, int min, int max) const {
    const auto value = text(key);
    if (!value) return std::nullopt;
    std::string_view digits = trimmed(*value);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    // A leading "-" is taken off first, so "-5" parses; "+5" fails because "+" is no digit. Nine
    // digits reach at most 999999999.
    if (digits.empty() || digits.size() > 9) return std::nullopt;  // nine digits cannot overflow an int
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (negative) n = -n;
    if (n < min || n > max) return std::nullopt;
    return n;
}

void Preferences::set_text(std::string_view key, std::string_view value) {
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = value;
            return;
        }
    }
    // A new key goes last, so the file keeps its order with new entries after the old ones.
    entries_.emplace_back(key, value);
}

void Preferences::remove(std::string_view key) {
    // Every entry with this key goes, however many there are.
    std::erase_if(entries_, [key](const auto& entry) { return entry.first == key; });
}

std::vector<std::string> Preferences::keys_starting_with(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (const auto& entry : entries_) {
        if (entry.first.starts_with(prefix)) keys.push_back(entry.first);
    }
    return keys;
}

bool change_preferences(const std::string& path, const std::function<void(Preferences&)>& change) {
    Preferences p;
    p.load(path);
    change(p);
    // A file that could not be read starts empty, so the result holds only what `change` set.
    return p.save(path);
}

}  // namespace vexm::common

#include "asm/source.h"

#include <algorithm>
#include <cstring>

#include "asm/failure.h"
#include "asm/limits.h"
#include "asm/messages.h"

namespace vexm::assembler {

std::vector<std::string> read_records(std::string_view bytes, std::size_t max_records,
                                      std::vector<int>* source_lines) {
    std::vector<std::string> records;
    int line = 1;
    // Notes the line of the record just read; a record that ended at a line end moves on to the next.
    auto note_line = [&](bool ended_line) {
        if (!source_lines) return;
        source_lines->push_back(line);
        if (ended_line) ++line;
    };
    // A UTF-8 byte-order mark, which some editors put in front of a file saved as UTF-8, is no text of
    // the first line: read past it, so that the first record and its 79 characters start after it.
    std::size_t i = bytes.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    const std::size_t n = bytes.size();
    while (i < n && records.size() < max_records) {
        // The common record: up to its line end or 79 characters, with no CR and no zero byte in it.
        const char* from = bytes.data() + i;
        const std::size_t span = std::min<std::size_t>(n - i, kReadChunk - 1);
        const void* newline = std::memchr(from, '\n', span);
        const std::size_t length =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - from) + 1 : span;
        if (!std::memchr(from, '\r', length) && !std::memchr(from, '\0', length)) {
            records.emplace_back(from, length);
            i += length;
            note_line(newline != nullptr);
            continue;
        }
        char record[kReadChunk];
        std::size_t count = 0;     // characters read into the record
        std::size_t text_end = 0;  // where its text ends: at the first zero byte
        bool ended_at_zero = false;
        bool ended_line = false;
        while (i < n && count < kReadChunk - 1) {
            char c = bytes[i++];
            // A text-mode read hands CR LF over as a single line end.
            if (c == '\r' && i < n && bytes[i] == '\n') c = bytes[i++];
            if (c == '\0') ended_at_zero = true;
            record[count++] = c;
            if (!ended_at_zero) text_end = count;
            if (c == '\n') {
                ended_line = true;
                break;
            }
        }
        records.emplace_back(record, text_end);
        note_line(ended_line);
    }
    return records;
}

void cut_comments(std::vector<std::string>& lines) {
    for (auto& s : lines) {
        const auto semi = s.find(';');
        if (semi != std::string::npos) {
            s.resize(semi + 1);
            s[semi] = '\n';
        }
    }
}

namespace {

// A ":" followed only by blanks up to the line end: the label stands alone on its line.
bool label_stands_alone(const std::string& s, std::size_t& colon) {
    colon = s.find(':');
    if (colon == std::string::npos) return false;
    std::size_t k = colon + 1;
    while (k < s.size() && s[k] == ' ')
        ++k;
    return k < s.size() && s[k] == '\n';
}

}  // namespace

void normalise(std::vector<std::string>& lines) {
    for (auto& s : lines)
        for (auto& c : s) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            // Tabs become blanks after the line end is settled; no tab is ever a letter.
            if (c == '\t') c = ' ';
        }
    if (!lines.empty() && (lines.back().empty() || lines.back().back() != '\n')) {
        if (lines.back().size() >= static_cast<std::size_t>(kMaxText))
            fail(static_cast<int>(lines.size()), msg::kLineTooLong);
        lines.back().push_back('\n');
    }
    for (auto& s : lines) {
        const auto first = s.find_first_not_of(' ');
        s.erase(0, first == std::string::npos ? s.size() : first);
    }
    // A label on the last line has nothing to be joined to; it stays and marks the address after the
    // program.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::size_t colon = 0;
        if (!label_stands_alone(lines[i], colon)) continue;
        std::string joined = lines[i].substr(0, colon + 1);
        joined += ' ';
        joined += lines[i + 1];
        if (joined.size() > static_cast<std::size_t>(kMaxText))
            fail(static_cast<int>(i + 2), msg::kLineTooLong);
        lines[i + 1] = std::move(joined);
        lines[i].assign(1, '\n');
    }
}

int scan_mode(std::string_view s) {
    auto at = [&](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
    for (std::size_t p = 0; p < s.size(); ++p) {
        const char c = s[p];
        if (c == '#') return 0;
        if (c == ',' && at(p + 1) == 'I') return 8;
        if (c == ',' && at(p + 1) == 'R') return 12;
        if (c != 'N' && c != 'R' && c != 'H') continue;
        const std::string_view three = s.substr(p, 3);
        if ((three == "NOT" || three == "RTS" || three == "HLT") && (at(p + 3) == ' ' || at(p + 3) == '\n'))
            return 0;
    }
    return 4;
}

}  // namespace vexm::assembler

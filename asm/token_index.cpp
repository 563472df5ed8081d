/*
 * Maps each name-like token to the lines it was added on. Entries are chained per bucket, so a
 * lookup walks only one bucket. Only a 64-bit hash of each token is kept, so a lookup may also
 * return lines of another token with the same hash.
 */
#include "asm/token_index.h"

#include <algorithm>

#include "asm/source.h"

namespace vexm::assembler {

namespace {

std::uint64_t token_hash(std::string_view token) {
    // Each byte is mixed in turn, xor then multiply, and the result wraps modulo 2^64.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : token)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

TokenIndex::TokenIndex() : heads_(kBuckets, -1) {
    entries_.reserve(2048);
}

void TokenIndex::add(std::string_view token, int line) {
    const std::uint64_t h = token_hash(token);
    int& head = heads_[h % kBuckets];
    // The new entry points at the bucket's old head and becomes the head, so each chain runs
    // newest first.
    entries_.push_back({h, line, head});
    head = static_cast<int>(entries_.size()) - 1;
}

void TokenIndex::add_tokens_of(std::string_view text, int line) {
    std::size_t k = 0;
    while (k < text.size()) {
        if (!is_name_char(text[k])) {
            ++k;
            continue;
        }
        const std::size_t from = k;
        while (k < text.size() && is_name_char(text[k]))
            ++k;
        add(text.substr(from, k - from), line);
    }
}

std::vector<int> TokenIndex::lines_of(std::string_view token) const {
    const std::uint64_t h = token_hash(token);
    std::vector<int> lines;
    for (int e = heads_[h % kBuckets]; e >= 0; e = entries_[static_cast<std::size_t>(e)].next)
        if (entries_[static_cast<std::size_t>(e)].hash == h)
            lines.push_back(entries_[static_cast<std::size_t>(e)].line);
    // A line that added the token several times appears once after the sort and unique.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

}  // namespace vexm::assembler

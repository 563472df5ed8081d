// Which source lines hold a name-like token (a run of letters, digits and "_").
//
// Resolving a label rewrites every line that refers to it; this index keeps that from searching every
// line for every label. It answers with a superset (tokens are kept as hashes, which may collide), so the
// caller still searches each candidate line exactly.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vexm::assembler {

class TokenIndex {
  public:
    TokenIndex();

    void add(std::string_view token, int line);
    // Every name-like token of `text`.
    void add_tokens_of(std::string_view text, int line);
    // The lines that may hold `token`, ascending, each once.
    std::vector<int> lines_of(std::string_view token) const;

  private:
    static constexpr std::size_t kBuckets = 4096;
    struct Entry {
        std::uint64_t hash;
        int line;
        int next;  // the previous entry of the same bucket, or -1
    };
    std::vector<int> heads_;
    std::vector<Entry> entries_;
};

}  // namespace vexm::assembler

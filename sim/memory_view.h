// The memory view: the disassembly list `mem_l`, the byte list `memhex_l` beside it, and the tables that
// building them fills (`DecodeTable`, which execution decodes from, and `ListLineStart`).
//
// How to use: after changing memory call `atualiza_mem(memory, marks, bounds)` and copy `line_count()`
// lines of `mem_line(i)` / `memhex_line(i)` into the two list widgets; after a store that should not
// rebuild the view call `atualiza_end(address, byte)` and replace the one `memhex_l` line it returns.
// `line_of(a)` is the list line that shows address a (the line to select for PC). The lists are plain
// 8-bit text; every line is at most 15 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/machine.h"

namespace vexm::sim {

// One list line in a fixed buffer: a full rebuild fills 512 of them without touching the heap.
class ListLine {
  public:
    static constexpr int kCapacity = 15;

    std::string_view text() const { return {chars_.data(), size_}; }
    int size() const { return size_; }

    void clear() { size_ = 0; }
    void push(char c) { chars_[size_++] = c; }
    void push(std::string_view s) {
        for (const char c : s)
            push(c);
    }

    // In-place edits for the single-byte update, which runs on every store of a quiet run.
    char* data() { return chars_.data(); }
    void resize(int n) { size_ = static_cast<std::uint8_t>(n); }

    // The text only: what lies past the end is left over from earlier lines.
    friend bool operator==(const ListLine& a, const ListLine& b) { return a.text() == b.text(); }

  private:
    std::array<char, kCapacity> chars_{};
    std::uint8_t size_ = 0;
};

class MemoryView {
  public:
    // Rebuilds both lists from memory and enters every address at which a line starts into
    // `DecodeTable` and `ListLineStart`. Operand bytes keep whatever those tables held.
    void atualiza_mem(const Memory& memory, const StoreMark& marks, const SectionBounds& bounds);

    // Shows byte `mdr2` stored at address `mar2` in `memhex_l` only. Returns the line rewritten, or -1
    // when there is nothing to rewrite (no such line, or an address outside memory).
    int atualiza_end(int mar2, int mdr2);

    // A reset or a load: `DecodeTable` and `ListLineStart` back to 0. The lists keep their text until the
    // next rebuild.
    void clear_tables();

    // The list line that shows address a: the addresses 00h..a that ever began a line, less one (0 when
    // none did). Because `ListLineStart` is never cleared by a rebuild, this can name a line past the end.
    int line_of(std::uint8_t a) const { return line_of_[a]; }

    const DecodeTable& decode_table() const { return decode_; }
    const ListLineStart& list_line_start() const { return list_line_start_; }

    // The address at which line i of the last rebuild begins; -1 for a line the lists do not hold.
    int line_address(int i) const {
        return i >= 0 && i < line_count_ ? line_address_[static_cast<std::size_t>(i)] : -1;
    }

    int line_count() const { return line_count_; }
    std::string_view mem_line(int i) const { return mem_[static_cast<std::size_t>(i)].text(); }
    std::string_view memhex_line(int i) const { return memhex_[static_cast<std::size_t>(i)].text(); }

  private:
    void recount_lines();

    DecodeTable decode_{};
    ListLineStart list_line_start_{};
    std::array<std::uint8_t, kMemorySize> line_of_{};       // running count of ListLineStart, less one
    std::array<std::uint8_t, kMemorySize> line_address_{};  // where each line of the last rebuild begins
    std::array<ListLine, kMemorySize> mem_{};
    std::array<ListLine, kMemorySize> memhex_{};
    int line_count_ = 0;

  public:
    // Two views are equal when everything a step reads from them and every list line is.
    friend bool operator==(const MemoryView&, const MemoryView&) = default;
};

}  // namespace vexm::sim

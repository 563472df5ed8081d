// The way back: what the simulator keeps so that any state since the last load or Reseta can be shown
// again exactly.
//
// How to use: `Simulator` owns one `History` and drives it; nothing else writes it. The machine is
// deterministic, so a state is a position in the run (`Position`: the steps executed and the changes from
// outside the machine made so far) and is rebuilt from the nearest `Mark` before it by executing the steps
// again and applying the logged changes at the steps they were made. A mark holds the whole `Snapshot`;
// marks are taken about every `interval` units of replay cost, so going back costs at most about that
// much work, whatever the depth. Each mark also notes which addresses the steps after it stored into
// (`StoreBits`), so the last write to a byte is found without executing the whole history again.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/machine.h"
#include "sim/memory_view.h"

namespace vexm::sim {

// A place in the run: after `steps` calls of step and the first `changes` logged outside changes. Changes
// logged at the same step count come after that step and before the next one.
struct Position {
    long long steps = 0;
    std::size_t changes = 0;

    friend auto operator<=>(const Position&, const Position&) = default;
};

// Everything a step reads or shows that can change after the load (the symbol data cannot).
struct Snapshot {
    MachineState state;
    StoreMark store_mark{};
    MemoryView view;
    bool halted = false;
    bool sta_update_all = false;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// A change from outside the machine, as it is applied again on the way forward.
struct OutsideChange {
    enum class Kind : std::uint8_t {
        Register,      // register `which` (a `Register`) takes `value`
        Flag,          // flag `which` (a `Flag`) takes `value`
        Memory,        // the memory edit: cell `which` takes `value`, the view is rebuilt
        StaUpdateAll,  // the store display option takes `value`
        Hardware,      // the board's numbers `values` from `data_start` on, each shown in the byte list
    };
    long long step = 0;  // steps executed before it
    Kind kind = Kind::Register;
    std::uint8_t which = 0;
    std::uint8_t value = 0;
    std::vector<std::uint8_t> values{};

    // Whether applying it writes the memory cell `address`, given the data section's start.
    bool writes(std::uint8_t address, int data_start) const {
        if (kind == Kind::Memory) return which == address;
        if (kind != Kind::Hardware) return false;
        const long k = static_cast<long>(address) - data_start;
        return k >= 0 && k < static_cast<long>(values.size());
    }
};

// One bit per address: the cells that some step stored into.
using StoreBits = std::array<std::uint64_t, kMemorySize / 64>;

inline void note_store(StoreBits& bits, std::uint8_t address) {
    bits[address >> 6] |= std::uint64_t{1} << (address & 63);
}
inline bool stored(const StoreBits& bits, std::uint8_t address) {
    return (bits[address >> 6] >> (address & 63)) & 1;
}

struct History {
    // Replay cost, in steps: a rebuild of the memory view costs about as much as this many steps.
    static constexpr long kRebuildCost = 512;
    // Marks about this often at first: going back executes at most about this many steps again.
    static constexpr long kInterval = 32768;
    // Beyond this many marks every other one goes and the interval doubles, so that memory stays bounded
    // however long the run (about 10 KB a mark: 40 MB here, which holds 134 million steps at the first
    // interval).
    static constexpr std::size_t kMaxMarks = 4096;

    struct Mark {
        Position at;
        Snapshot snapshot;
        StoreBits stores{};  // cells stored into by the steps after this mark, up to the next one
    };

    // marks[0] is the start: the state after the load or Reseta. A deque, so that a new mark never moves
    // the others (tens of megabytes in a long run).
    std::deque<Mark> marks;
    std::vector<OutsideChange> changes;
    long first_interval = kInterval;  // a smaller one lets tests cross many marks in few steps
    std::size_t max_marks = kMaxMarks;
    long interval = kInterval;

    // The last mark at or before `p`.
    std::size_t mark_before(Position p) const;
    // Drops every mark after `p` and every change from `p.changes` on.
    void truncate(Position p);
    // Every other mark goes (the first stays) and the interval doubles.
    void thin();
    // How many changes were logged at step counts up to `steps`.
    std::size_t changes_up_to(long long steps) const;
    // The memory the history holds, in bytes.
    std::size_t memory_bytes() const;
};

}  // namespace vexm::sim

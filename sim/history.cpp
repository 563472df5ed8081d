/*
 * Supports the Simulator's way back: picking the mark to replay from, cutting history at a rewound
 * position and halving the marks; the binary searches need marks ordered by position and changes
 * by step.
 */
#include "sim/history.h"

#include <algorithm>

namespace vexm::sim {

std::size_t History::mark_before(Position p) const {
    const auto after = std::upper_bound(marks.begin(), marks.end(), p,
                                        [](const Position& q, const Mark& m) { return q < m.at; });
    // A position before every mark falls back to the start mark, index 0.
    return after == marks.begin() ? 0 : static_cast<std::size_t>(after - marks.begin()) - 1;
}

void History::truncate(Position p) {
    // The start mark always stays.
    while (marks.size() > 1 && p < marks.back().at)
        marks.pop_back();
    if (changes.size() > p.changes) changes.resize(p.changes);
}

void History::thin() {
    std::size_t kept = 1;
    // With marks 0 to 4, marks 1 and 3 go; 0, 2 and 4 end at indexes 0 to 2, and kept is 3.
    for (std::size_t i = 1; i < marks.size(); i += 2) {
        // The mark before the one that goes takes over its stores.
        for (std::size_t w = 0; w < marks[kept - 1].stores.size(); ++w)
            marks[kept - 1].stores[w] |= marks[i].stores[w];
        if (i + 1 < marks.size()) marks[kept++] = std::move(marks[i + 1]);
    }
    marks.resize(kept);
    interval *= 2;
}

std::size_t History::changes_up_to(long long steps) const {
    const auto after = std::upper_bound(changes.begin(), changes.end(), steps,
                                        [](long long s, const OutsideChange& c) { return s < c.step; });
    return static_cast<std::size_t>(after - changes.begin());
}

std::size_t History::memory_bytes() const {
    // Capacities, not sizes, so reserved but unused space counts too.
    std::size_t bytes = marks.size() * sizeof(Mark) + changes.capacity() * sizeof(OutsideChange);
    for (const OutsideChange& c : changes)
        bytes += c.values.capacity();
    return bytes;
}

}  // namespace vexm::sim

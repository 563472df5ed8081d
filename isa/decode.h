// Decoding helpers for the simulator's hot path, derived from the instruction-set table in isa.h.
//
// How to use: `kOpOfCode[code]` is `op_of_code(code)` as a table in static storage, so a step reads one
// byte instead of building the table.
#pragma once

#include <array>

#include "isa/isa.h"

namespace vexm::isa {

inline constexpr std::array<Op, 16> kOpOfCode = [] {
    std::array<Op, 16> table{};
    for (std::uint8_t code = 0; code < 16; ++code) table[code] = op_of_code(code);
    return table;
}();

}  // namespace vexm::isa

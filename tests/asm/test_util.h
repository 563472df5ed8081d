// Small helpers shared by the assembler tests.
#pragma once

#include <string>
#include <vector>

#include "asm/assembler.h"

namespace vexm::testing {

// The bytes that source line `line` placed, in address order.
inline std::vector<int> bytes_of_line(const assembler::Assembly& a, int line) {
    std::vector<int> out;
    for (int k = 0; k < 256; ++k)
        if (a.line_map[static_cast<std::size_t>(k)] == line)
            out.push_back(a.memory[static_cast<std::size_t>(k)]);
    return out;
}

inline std::string to_crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace vexm::testing

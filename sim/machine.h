// The machine's state and the per-address tables that sit beside its memory.
//
// How to use: `MachineState` is a plain value (copy it to snapshot, assign `{}` to clear); the tables are
// fixed arrays indexed by address 00h..FFh. `hex(b)` renders every number the simulator shows;
// `read_hex(text)` is the rule every hexadecimal input box follows (register boxes, the memory edit).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isa/isa.h"

namespace vexm::sim {

inline constexpr int kMemorySize = isa::kMemorySize;
inline constexpr int kMaxVariables = 601;  // indexes 0..600 of the variables grid

using Memory = std::array<std::uint8_t, kMemorySize>;

// Registers are bytes, so every address computed from them wraps modulo 256: no access can leave memory.
struct MachineState {
    std::uint8_t AC = 0, PC = 0, IR = 0, MAR = 0, MDR = 0, RS = 0;
    std::uint8_t N = 0, Z = 0, C = 0, V = 0;  // 0 or 1
    Memory memory{};

    friend bool operator==(const MachineState&, const MachineState&) = default;
};

// Where execution decodes each address from: written only when the memory view is rebuilt.
struct Decoded {
    std::uint8_t code = 0;  // instruction code, the opcode's high nibble
    std::uint8_t mode = 0;  // mode code: 0, 4, 8 or 12

    friend bool operator==(const Decoded&, const Decoded&) = default;
};
using DecodeTable = std::array<Decoded, kMemorySize>;
using ListLineStart = std::array<std::uint8_t, kMemorySize>;  // 1 where a disassembly line once began
using StoreMark = std::array<std::uint8_t, kMemorySize>;      // 1 where the program has stored
using LineMap = std::array<int, kMemorySize>;                 // 1-based source line, 0 for none

struct SectionBounds {
    // A section without its end directive ends at -1, which also makes "no section" (0, -1).
    int code_start = 0, code_end = -1, data_start = 0, data_end = -1;

    friend bool operator==(const SectionBounds&, const SectionBounds&) = default;
};

struct Variable {
    std::string name;
    int address = 0;  // as read; may lie outside 00h..FFh in a damaged symbol file

    friend bool operator==(const Variable&, const Variable&) = default;
};
using VariableList = std::vector<Variable>;  // at most kMaxVariables entries, in symbol-file order

// Two upper-case hexadecimal digits of b modulo 256 (a negative b counts from 256).
std::string hex(int b);

// The two digits of a byte, without building a string (for the hot paths).
struct HexDigits {
    char high, low;
};
constexpr HexDigits hex_digits(std::uint8_t b) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0x0F]};
}

// The leading hexadecimal digits of `text` as a number modulo 256; 0 when the text does not start with one.
std::uint8_t read_hex(std::string_view text);

// The byte cell a variable shows: an address outside memory is taken modulo 256, like its "End" column.
inline std::uint8_t variable_value(const Memory& memory, const Variable& v) {
    return memory[static_cast<std::uint8_t>(v.address)];
}

// "AC=hh PC=hh RS=hh MAR=hh MDR=hh IR=hh C=b N=b Z=b V=b": one line of the batch runner's trace.
std::string registers_line(const MachineState& m);

}  // namespace vexm::sim

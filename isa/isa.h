// The Vexmira instruction set: one table that the assembler encodes from and the simulator decodes and
// lists from.
//
// How to use: the assembler walks `kMnemonics` in its fixed order (the order decides how a source line is
// matched); the simulator turns an opcode byte into an `Op` with `op_of_code(instruction_code(byte))` and
// reads the mode with `mode_of(byte)`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vexm::isa {

inline constexpr int kMemorySize = 256;

// The low nibble of an operand instruction's opcode byte.
enum class Mode : std::uint8_t { Immediate = 0, Direct = 4, Indirect = 8, Relative = 12 };

// How a mnemonic is matched in a source line and how many bytes its line reserves.
enum class Group : std::uint8_t {
    Implied,   // NOT RTS HLT: one byte, followed by a blank or a line end
    Operand3,  // STA LDA ADD AND JMP JSR: two bytes, followed by a blank
    Operand2,  // OR JC JN JZ JV: two bytes, followed by a blank
    Data,      // DB: one byte per value
};

struct Mnemonic {
    std::string_view name;
    std::uint8_t base;  // opcode with mode 0; unused for DB
    Group group;
};

// Fixed order: the assembler tries the groups in this order at every position of a line.
inline constexpr std::array<Mnemonic, 15> kMnemonics{{
    {"NOT", 0x00, Group::Implied},
    {"RTS", 0xD0, Group::Implied},
    {"HLT", 0xF0, Group::Implied},
    {"STA", 0x20, Group::Operand3},
    {"LDA", 0x40, Group::Operand3},
    {"ADD", 0x50, Group::Operand3},
    {"AND", 0x70, Group::Operand3},
    {"JMP", 0x80, Group::Operand3},
    {"JSR", 0xC0, Group::Operand3},
    {"OR", 0x60, Group::Operand2},
    {"JC", 0x90, Group::Operand2},
    {"JN", 0xA0, Group::Operand2},
    {"JZ", 0xB0, Group::Operand2},
    {"DB", 0x00, Group::Data},
    {"JV", 0xE0, Group::Operand2},
}};

// The operations the machine executes.
enum class Op : std::uint8_t { NOT, STA, LDA, ADD, OR, AND, JMP, JC, JN, JZ, JSR, RTS, JV, HLT };

constexpr std::uint8_t instruction_code(std::uint8_t opcode) {
    return static_cast<std::uint8_t>(opcode >> 4);
}
constexpr std::uint8_t mode_code(std::uint8_t opcode) {
    return static_cast<std::uint8_t>(opcode & 0x0C);
}
constexpr Mode mode_of(std::uint8_t opcode) {
    return static_cast<Mode>(mode_code(opcode));
}

// Instruction code (high nibble) to operation. Codes 1 and 3 are never assembled; the machine runs them
// as NOT and STA. A table in static storage: the simulator's step reads it on every instruction.
inline constexpr std::array<Op, 16> kOpOfCode{Op::NOT, Op::NOT, Op::STA, Op::STA, Op::LDA, Op::ADD,
                                              Op::OR,  Op::AND, Op::JMP, Op::JC,  Op::JN,  Op::JZ,
                                              Op::JSR, Op::RTS, Op::JV,  Op::HLT};
constexpr Op op_of_code(std::uint8_t code) {
    return kOpOfCode[code & 0x0F];
}

constexpr std::string_view name_of(Op op) {
    switch (op) {
        case Op::NOT:
            return "NOT";
        case Op::STA:
            return "STA";
        case Op::LDA:
            return "LDA";
        case Op::ADD:
            return "ADD";
        case Op::OR:
            return "OR";
        case Op::AND:
            return "AND";
        case Op::JMP:
            return "JMP";
        case Op::JC:
            return "JC";
        case Op::JN:
            return "JN";
        case Op::JZ:
            return "JZ";
        case Op::JSR:
            return "JSR";
        case Op::RTS:
            return "RTS";
        case Op::JV:
            return "JV";
        case Op::HLT:
            return "HLT";
    }
    return "";
}

// Implied instructions are one byte, all others two.
constexpr bool is_implied(Op op) {
    return op == Op::NOT || op == Op::RTS || op == Op::HLT;
}
constexpr int length_of(Op op) {
    return is_implied(op) ? 1 : 2;
}

// A relative operand byte read back as a signed distance: 80h..FFh stand for -128..-1.
constexpr int displacement(std::uint8_t b) {
    return b <= 127 ? b : b - 256;
}

// The assembler's displacement from the operand byte at `operand_address` to `target`, before the range
// rules that every operand byte passes. For targets 0..255 and operand addresses 1..255 it equals
// (target - (operand_address + 1)) mod 256.
constexpr long long relative_operand(long long target, long long operand_address) {
    if (target > 127) target -= 256;
    const long long d = target - operand_address;
    return d >= 0 ? d - 1 : d + 255;
}

}  // namespace vexm::isa

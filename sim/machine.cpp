/*
 * Formats and parses the byte values the simulator shows. hex turns any int into two upper-case
 * digits. read_hex reads leading hexadecimal digits modulo 256. registers_line joins the registers
 * and flags into one trace line. Every digit pair comes from hex_digits.
 */
#include "sim/machine.h"

namespace vexm::sim {

std::string hex(int b) {
    // The double modulo maps a negative b into 0..255: -1 gives ((-1 % 256) + 256) % 256 = 255,
    // shown as FF.
    const auto d = hex_digits(static_cast<std::uint8_t>(((b % 256) + 256) % 256));
    return std::string{d.high, d.low};
}

std::uint8_t read_hex(std::string_view text) {
    // Only the value modulo 256 is kept, so reducing as we go takes any length without overflow.
    unsigned value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            // The first non-hexadecimal character ends the number, so "1G" reads as 01h.
            break;
        }
        value = (value * 16 + digit) & 0xFF;
    }
    return static_cast<std::uint8_t>(value);
}

std::string registers_line(const MachineState& m) {
    std::string s;
    s.reserve(56);
    const auto reg = [&s](std::string_view name, std::uint8_t v) {
        if (!s.empty()) s += ' ';
        s += name;
        s += '=';
        const auto d = hex_digits(v);
        s += d.high;
        s += d.low;
    };
    const auto flag = [&s](std::string_view name, std::uint8_t f) {
        s += ' ';
        s += name;
        s += '=';
        s += f ? '1' : '0';
    };
    reg("AC", m.AC);
    reg("PC", m.PC);
    reg("RS", m.RS);
    reg("MAR", m.MAR);
    reg("MDR", m.MDR);
    reg("IR", m.IR);
    flag("C", m.C);
    flag("N", m.N);
    flag("Z", m.Z);
    flag("V", m.V);
    return s;
}

}  // namespace vexm::sim

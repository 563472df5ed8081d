// The shared number helpers: how numbers are shown and how hexadecimal input is read.
#include "sim/machine.h"

#include <gtest/gtest.h>

namespace vexm::sim {
namespace {

// hex keeps only the low byte and prints it as two upper-case digits: 300 is 12Ch and shows as 2C,
// while -1 and -256 wrap to FF and 00.
TEST(Hex, TwoUpperCaseDigitsModulo256) {
    const std::pair<int, const char*> cases[] = {{0, "00"},   {5, "05"},   {0x1F, "1F"}, {255, "FF"},
                                                 {256, "00"}, {300, "2C"}, {-1, "FF"},   {-256, "00"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(hex(value), text) << value;
}

// read_hex reads the hex digits at the start of the text and stops at the first other character,
// keeping only the low byte. So "1FF" gives FF and "100" gives 00, and text that starts with a
// space, a sign or G gives 00.
TEST(ReadHex, LeadingHexDigitsModulo256) {
    const std::pair<const char*, int> cases[] = {{"7G", 0x07},
                                                 {"", 0x00},
                                                 {"1FF", 0xFF},
                                                 {"1F", 0x1F},
                                                 {"ab", 0xAB},
                                                 {"G1", 0x00},
                                                 {" 1", 0x00},
                                                 {"-5", 0x00},
                                                 {"100", 0x00},
                                                 {"0", 0x00},
                                                 {"FFFFFFFFFFFFFFFFFFFF12", 0x12}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(read_hex(text), value) << '"' << text << '"';
}

// Each flag prints as a single digit, and N and Z, which are left unset, show 0.
TEST(RegistersLine, AllFieldsInOrder) {
    MachineState m;
    m.AC = 0x0A, m.PC = 0xFF, m.RS = 1, m.MAR = 2, m.MDR = 3, m.IR = 0xF0, m.C = 1, m.V = 1;
    EXPECT_EQ(registers_line(m), "AC=0A PC=FF RS=01 MAR=02 MDR=03 IR=F0 C=1 N=0 Z=0 V=1");
}

}  // namespace
}  // namespace vexm::sim

// The two memory lists, the tables their rebuild fills, and the single-byte update after a store.
#include "sim/memory_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexm::sim {
namespace {

// Each test fills memory with put, and rebuild then passes memory, store marks and section bounds
// to atualiza_mem. bounds stays default-constructed unless a test sets it.
class MemoryViewTest : public ::testing::Test {
  protected:
    void put(int at, std::initializer_list<int> bytes) {
        for (const int b : bytes)
            memory[static_cast<std::uint8_t>(at++)] = static_cast<std::uint8_t>(b);
    }
    void rebuild() { view.atualiza_mem(memory, marks, bounds); }
    std::vector<std::string> mem_lines(int from, int count) const {
        std::vector<std::string> out;
        for (int i = from; i < from + count && i < view.line_count(); ++i)
            out.emplace_back(view.mem_line(i));
        return out;
    }
    std::vector<std::string> hex_lines(int from, int count) const {
        std::vector<std::string> out;
        for (int i = from; i < from + count && i < view.line_count(); ++i)
            out.emplace_back(view.memhex_line(i));
        return out;
    }

    Memory memory{};
    StoreMark marks{};
    SectionBounds bounds;
    MemoryView view;
};

// Three instruction lines cover 00h-04h, and each of the 251 bytes from 05h to FFh is a one-byte
// NOT line. That gives 3 + 251 = 254 lines, the last at index 253, and each byte gets its own " XX
// " field in the hex list.
TEST_F(MemoryViewTest, ListsInstructionsThenOneNotPerZeroByte) {
    put(0x00, {0x40, 0x05, 0x54, 0x10, 0xF0});
    rebuild();
    ASSERT_EQ(view.line_count(), 254);
    EXPECT_EQ(mem_lines(0, 5),
              (std::vector<std::string>{"00  LDA #05H", "02  ADD 10H", "04  HLT", "05  NOT", "06  NOT"}));
    EXPECT_EQ(hex_lines(0, 4), (std::vector<std::string>{" 40  05 ", " 54  10 ", " F0 ", " 00 "}));
    EXPECT_EQ(view.mem_line(253), "FF  NOT");
}

TEST_F(MemoryViewTest, OperandTextOfEveryModeAndEveryMnemonic) {
    put(0x00, {0x88, 0x20, 0xBC, 0x02, 0x8C, 0xFE, 0x2C, 0x01, 0x60, 0x01, 0x74, 0x02, 0x94,
               0x03, 0xA8, 0x04, 0xC0, 0x05, 0xE4, 0x06, 0xD0, 0x1F, 0x30, 0x07, 0xF0});
    rebuild();
    EXPECT_EQ(
        mem_lines(0, 14),
        (std::vector<std::string>{"00  JMP 20H,I", "02  JZ 02H,R", "04  JMP FEH,R", "06  STA 01H,R",
                                  "08  OR #01H", "0A  AND 02H", "0C  JC 03H", "0E  JN 04H,I", "10  JSR #05H",
                                  "12  JV 06H", "14  RTS", "15  NOT", "16  STA #07H", "18  HLT"}));
    EXPECT_EQ(view.memhex_line(11), " 1F ");
    EXPECT_EQ(view.memhex_line(12), " 30  07 ");
}

TEST_F(MemoryViewTest, DataSectionIsOneDadosLinePerByte) {
    put(0x1E, {0x44, 0x10, 0x44, 0x10, 0xF0, 0x44, 0x10});
    bounds.data_start = 0x20;
    bounds.data_end = 0x22;
    rebuild();
    EXPECT_EQ(mem_lines(0x1E, 5), (std::vector<std::string>{"1E  LDA 10H", "20  DADOS", "21  DADOS",
                                                            "22  DADOS", "23  LDA 10H"}));
    EXPECT_EQ(view.memhex_line(0x1F), " 44 ");
    // Data addresses still enter the decoding: a jump into data runs the byte's instruction.
    EXPECT_EQ(view.decode_table()[0x20], (Decoded{4, 4}));
    EXPECT_EQ(view.decode_table()[0x21], (Decoded{1, 0}));
}

// With data_start and data_end both 00h, the data section is the single byte 00h. So 01h, which
// holds 05h, is listed on its own as NOT.
TEST_F(MemoryViewTest, NoSymbolsShowsAddressZeroAsDataWhenAllBoundsAreZero) {
    bounds = {0, 0, 0, 0};
    put(0x00, {0x40, 0x05});
    rebuild();
    EXPECT_EQ(mem_lines(0, 2), (std::vector<std::string>{"00  DADOS", "01  NOT"}));
}

// A nonzero mark puts * in place of a field's leading space, here on the STA's operand at 01h and
// on the one-byte line at 02h.
TEST_F(MemoryViewTest, StoreMarksShowInBothByteFields) {
    put(0x00, {0x24, 0x10});
    marks[0x01] = 1;
    marks[0x02] = 1;
    rebuild();
    EXPECT_EQ(hex_lines(0, 2), (std::vector<std::string>{" 24 *10 ", "*00 "}));
}

// Address 00h is listed as its own line and again as the operand of the LDA at FFh, so the count
// is 256 rather than 255.
TEST_F(MemoryViewTest, TwoByteOpcodeAtFFTakesItsOperandFromZero) {
    put(0x00, {0x1A});
    put(0xFF, {0x44});
    rebuild();
    ASSERT_EQ(view.line_count(), 256);
    EXPECT_EQ(view.mem_line(255), "FF  LDA 1AH");
    EXPECT_EQ(view.memhex_line(255), " 44  1A ");
    EXPECT_EQ(view.decode_table()[0x00], (Decoded{1, 8}));  // 00 began its own line first
}

// The first rebuild makes 00h, 01h and 02h line starts. The second lists LDA #D0H over 00h-01h and
// leaves the entries for 01h as they were.
TEST_F(MemoryViewTest, OperandBytesKeepTheirEarlierDecodingAndLineStart) {
    put(0x00, {0x00, 0x00, 0xF0});
    rebuild();
    EXPECT_EQ(view.line_of(0x02), 2);
    put(0x00, {0x40, 0xD0});
    rebuild();
    EXPECT_EQ(view.decode_table()[0x01], (Decoded{0, 0}));  // passed over: not D0h's RTS
    EXPECT_EQ(view.list_line_start()[0x01], 1);
    EXPECT_EQ(view.mem_line(1), "02  HLT");
    // The count still includes 01h, so the line of 02h names the line after HLT's.
    EXPECT_EQ(view.line_of(0x02), 2);
    EXPECT_EQ(view.line_count(), 255);
}

TEST_F(MemoryViewTest, LineOfAnAddress) {
    put(0x00, {0x40, 0x05, 0x54, 0x10, 0xF0});
    EXPECT_EQ(view.line_of(0x10), 0);  // nothing listed yet
    rebuild();
    const std::pair<int, int> cases[] = {{0x00, 0}, {0x01, 0}, {0x02, 1},  {0x03, 1},
                                         {0x04, 2}, {0x05, 3}, {0xFF, 253}};
    for (const auto& [address, line] : cases)
        EXPECT_EQ(view.line_of(static_cast<std::uint8_t>(address)), line) << address;
}

struct EndCase {
    const char* name;
    std::vector<int> code;  // from 10h
    int mar2, mdr2;
    int line;              // line rewritten, -1 for none
    const char* hex_line;  // that line afterwards
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class AtualizaEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(AtualizaEnd, RewritesOneByteLine) {
    const EndCase& c = GetParam();
    Memory memory{};
    for (std::size_t i = 0; i < c.code.size(); ++i)
        memory[0x10 + i] = static_cast<std::uint8_t>(c.code[i]);
    MemoryView view;
    view.atualiza_mem(memory, StoreMark{}, SectionBounds{});
    const std::string mem_before(view.mem_line(16));
    EXPECT_EQ(view.atualiza_end(c.mar2, c.mdr2), c.line);
    if (c.line >= 0) {
        EXPECT_EQ(view.memhex_line(c.line), c.hex_line);
    }
    EXPECT_EQ(view.mem_line(16), mem_before);
}

// Only the stored byte's field changes and gains a *, and a rewritten last field has no trailing
// space, as in " 24 *07". Values keep their low byte (1ABh shows AB), and addresses outside
// 00h-FFh return -1.
INSTANTIATE_TEST_SUITE_P(
    Store, AtualizaEnd,
    ::testing::Values(EndCase{"OperandByte", {0x24, 0x10}, 0x11, 0x07, 16, " 24 *07"},
                      EndCase{"OpcodeOfTwoByteLine", {0x44, 0x10}, 0x10, 0x00, 16, "*00  10 "},
                      EndCase{"OneByteLine", {0xF0}, 0x10, 0xAB, 16, "*AB"},
                      EndCase{"ValueModulo256", {0xF0}, 0x10, 0x1AB, 16, "*AB"},
                      EndCase{"AddressOutsideMemory", {0xF0}, 0x100, 0x01, -1, ""},
                      EndCase{"NegativeAddress", {0xF0}, -1, 0x01, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A second store rewrites the text already changed. The opcode store keeps the *07 from the first
// store, and a repeated store to a one-byte line replaces *01 with *02.
TEST_F(MemoryViewTest, SecondStoreIntoARewrittenLineUsesItsNewText) {
    put(0x10, {0x24, 0x10});
    rebuild();
    view.atualiza_end(0x11, 0x07);
    view.atualiza_end(0x10, 0x00);
    EXPECT_EQ(view.memhex_line(16), "*00  *07");
    put(0x20, {0xF0});
    rebuild();
    view.atualiza_end(0x20, 0x01);
    view.atualiza_end(0x20, 0x02);
    EXPECT_EQ(view.memhex_line(view.line_of(0x20)), "*02");
}

// Before any rebuild there is no line to rewrite, so atualiza_end returns -1.
TEST_F(MemoryViewTest, StoreBeforeAnyListingShowsNothing) {
    EXPECT_EQ(view.atualiza_end(0x10, 0x01), -1);
}

TEST_F(MemoryViewTest, ClearingTheTablesKeepsTheListsText) {
    put(0x00, {0x40, 0x05});
    rebuild();
    view.clear_tables();
    EXPECT_EQ(view.decode_table()[0x00], (Decoded{0, 0}));
    EXPECT_EQ(view.list_line_start()[0x00], 0);
    EXPECT_EQ(view.mem_line(0), "00  LDA #05H");
    // With no line starts every address counts as line 0.
    EXPECT_EQ(view.atualiza_end(0x30, 0x09), 0);
    EXPECT_EQ(view.memhex_line(0), " 40 *09");
}

}  // namespace
}  // namespace vexm::sim

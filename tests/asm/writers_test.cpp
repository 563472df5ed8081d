// The output files, byte for byte.
#include "asm/writers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "asm/assembler.h"

namespace vexm::assembler {
namespace {

// Code fills addresses 0 to 8, and the data byte X sits at 9.
const char* const kWorkedExample =
    ".code\n"
    "INICIO: LDA X\n"
    "    ADD #1\n"
    "    STA X\n"
    "    JMP INICIO\n"
    "    HLT\n"
    ".endcode\n"
    ".data\n"
    "X: DB #5\n"
    ".enddata\n";

// Splits on '\n' and drops the line ends; a final line end yields no empty entry.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Records a nonfatal failure on an error but still returns the Assembly, so the rest of the test
// runs.
Assembly ok(const std::string& source) {
    Assembly a = assemble(source);
    EXPECT_FALSE(a.error) << a.error->line << ": " << a.error->message;
    return a;
}

TEST(WorkedExample, EveryFile) {
    const Assembly a = ok(kWorkedExample);
    // The object file holds every address up to the last byte written, 0 to 9 here, plus one zero
    // byte: 11 bytes.
    EXPECT_EQ(object_file_bytes(a), std::string("\x44\x09\x50\x01\x24\x09\x84\x00\xF0\x05\x00", 11));

    // Four section marks (here 0, 8, 9, 9), then 256 lines of which all after the tenth are "0"
    // here, then the label count and each label's name and value.
    std::vector<std::string> sym{"0", "8", "9", "9", "2", "2", "3", "3", "4", "4", "5", "5", "6", "9"};
    sym.resize(4 + 256, "0");
    for (const char* s : {"2", "INICIO", "0", "X", "9"})
        sym.push_back(s);
    EXPECT_EQ(lines_of(symbol_file_text(a)), sym);

    // Label references show as hex operands, and one-byte lines pad the missing byte with blanks.
    EXPECT_EQ(instruction_listing_text(a),
              "00 44 09 ; LDA #09H\n02 50 01 ; ADD #1\n04 24 09 ; STA #09H\n06 84 00 ; JMP #00H\n"
              "08 F0    ; HLT\n09 05    ; DB #5\n");
    EXPECT_EQ(lines_of(byte_listing_text(a)).at(1), "01 09  ; ");

    const auto hex = lines_of(hex_file_text(a));
    ASSERT_EQ(hex.size(), 17u);
    // The checksum is the two's complement of the byte sum:
    // 10h+44h+09h+50h+01h+24h+09h+84h+F0h+05h = 254h, low byte 54h, giving ACh.
    EXPECT_EQ(hex[0], ":100000004409500124098400F005000000000000AC");
    // Record k starts at address k*16, so k = 1 reads ":10001000".
    for (int k = 1; k < 16; ++k)
        EXPECT_EQ(hex[k].substr(0, 9), ":1000" + std::string(1, "0123456789ABCDEF"[k]) + "000");
    EXPECT_EQ(hex[16], ":00000001FF");

    // Three label references are rewritten during the first pass, the JMP first.
    EXPECT_EQ(a.console, "\nLINHA JMP #00H\n\nLINHA         LDA #09H\n\nLINHA STA #09H\n");
}

TEST(ObjectAndListings, SmallProgram) {
    const Assembly a = ok("LDA #5\nHLT\n");
    EXPECT_EQ(object_file_bytes(a), std::string("\x40\x05\xF0\x00", 4));
    EXPECT_EQ(byte_listing_text(a), "00 40  ; LDA #5\n01 05  ; \n02 F0  ; HLT\n");
    EXPECT_EQ(instruction_listing_text(a), "00 40 05 ; LDA #5\n02 F0    ; HLT\n");
    // high_mark is one past the last byte written: bytes at 0 to 2 give 3.
    EXPECT_EQ(a.high_mark - 1, 2);
}

TEST(ObjectAndListings, EmptySource) {
    const Assembly a = ok("");
    EXPECT_EQ(object_file_bytes(a), std::string(1, '\0'));
    EXPECT_EQ(byte_listing_text(a), "");
    EXPECT_EQ(instruction_listing_text(a), "");
}

TEST(Listings, TwoDigitsAlwaysAndOneByteLinesForDataAndImplied) {
    const Assembly a = ok("ORG 5\nDB #10, #0D0H\nRTS\nNOT\n");
    // #10 is decimal and lists as 0A; each data byte and each one-byte instruction gets its own
    // line, with the source text repeated.
    EXPECT_EQ(instruction_listing_text(a),
              "05 0A    ; DB #10, #0D0H\n06 D0    ; DB #10, #0D0H\n07 D0    ; RTS\n08 00    ; NOT\n");
}

TEST(Listings, FollowOrgJumps) {
    // Code at 0..1, a jump to 80h, then code there: the listing skips the gap.
    const Assembly a = ok("LDA #1\nORG 80H\nHLT\n");
    EXPECT_EQ(instruction_listing_text(a), "00 40 01 ; LDA #1\n80 F0    ; HLT\n");
    // A first ORG before any byte starts the listing at its origin.
    EXPECT_EQ(instruction_listing_text(ok("ORG 80H\nHLT\n")), "80 F0    ; HLT\n");
}

TEST(Listings, ReplacementsLeaveOneLineEnd) {
    const Assembly a = ok("X: LDA #X+1\nHLT\n");
    // The label is cut from the text and its reference replaced, leaving a doubled blank and a
    // second line end, which the listing drops.
    EXPECT_EQ(a.lines[0], "LDA  #00H+1\n\n");
    EXPECT_EQ(instruction_listing_text(a), "00 40 01 ; LDA  #00H+1\n02 F0    ; HLT\n");
}

TEST(Listings, ByteLinePerAddressOfData) {
    const Assembly a = ok("DB #1,#2\nHLT\n");
    EXPECT_EQ(byte_listing_text(a), "00 01  ; DB #1,#2\n01 02  ; DB #1,#2\n02 F0  ; HLT\n");
}

TEST(SymbolFile, MissingSectionsAndLabelsInOrder) {
    const Assembly a = ok("LDA #1\nLOOP: LDA #2\nORG 20H\nX: HLT\n");
    const auto lines = lines_of(symbol_file_text(a));
    // LOOP is 2, after LDA #1's two bytes, and X is 20H = 32; absent sections read 0 and -1.
    ASSERT_EQ(lines.size(), 261u + 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              std::vector<std::string>({"0", "-1", "0", "-1"}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
              std::vector<std::string>({"2", "LOOP", "2", "X", "32"}));
}

TEST(SymbolFile, LabelAndSectionOnOneLineShareTheAddress) {
    const Assembly a = ok("LDA #1\nSTART: .code\nHLT\n.endcode\n");
    EXPECT_EQ(a.marks.code_start, 2);
    EXPECT_EQ(a.symbols.at(0).value, 2);
    EXPECT_EQ(lines_of(symbol_file_text(a)).at(1), "2");
}

TEST(HexFile, EmptyMemoryChecksums) {
    const auto hex = lines_of(hex_file_text(ok("")));
    ASSERT_EQ(hex.size(), 17u);
    // Each record's sum is its count byte 10h plus its address bytes: 10h alone gives checksum
    // F0h, and 10h+F0h = 100h gives 00h.
    EXPECT_EQ(hex[0], ":10000000" + std::string(32, '0') + "F0");
    EXPECT_EQ(hex[15], ":1000F000" + std::string(32, '0') + "00");
}

TEST(HexFile, FirstRecordOfASmallProgram) {
    // 10h+40h+05h = 55h, so the checksum is ABh.
    EXPECT_EQ(lines_of(hex_file_text(ok("LDA #5\n"))).at(0), ":1000000040050000000000000000000000000000AB");
}

TEST(Outcome, SuccessAndErrorForms) {
    EXPECT_EQ(outcome_success_text(), "-1\n");
    EXPECT_EQ(outcome_error_text({7, "Label ja declarado."}), "7\nLabel ja declarado.\n");
}

TEST(SymbolPath, ExtensionOfTheFileNameOnly) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"prog.asm", "prog.sym"},
        {"dir.v2/prog.asm", "dir.v2/prog.sym"},
        {"dir.v2/prog", "dir.v2/prog.sym"},
        {"..\\prog.asm", "..\\prog.sym"},
        {"../prog.asm", "../prog.sym"},
        {"C:\\a.b\\c", "C:\\a.b\\c.sym"},
        {"p.x.asm", "p.x.sym"},
        {"noext", "noext.sym"},
    };
    // Only the extension of the last path part is replaced or added; dots in directory names and
    // both kinds of slash are left alone.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(symbol_path_for(in), out) << in;
}

}  // namespace
}  // namespace vexm::assembler

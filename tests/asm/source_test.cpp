// Reading and preparing source lines.
#include "asm/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/assembler.h"
#include "asm/failure.h"
#include "asm/messages.h"
#include "test_util.h"

namespace vexm::assembler {
namespace {

using Lines = std::vector<std::string>;

TEST(ReadRecords, BoundedReadsSplitLongLines) {
    const std::string l78(78, 'A'), l79(79, 'B'), l80(80, 'C');
    EXPECT_EQ(read_records(l78 + "\n", 10), Lines({l78 + "\n"}));
    // 79 characters fill a record; the line end alone becomes the next one.
    EXPECT_EQ(read_records(l79 + "\n", 10), Lines({l79, "\n"}));
    EXPECT_EQ(read_records(l80 + "\nX", 10), Lines({std::string(79, 'C'), "C\n", "X"}));
    // CR LF is one line end and counts as one character; a lone CR is an ordinary character.
    EXPECT_EQ(read_records(l78 + "\r\nY\r\n", 10), Lines({l78 + "\n", "Y\n"}));
    EXPECT_EQ(read_records("A\rB\n", 10), Lines({"A\rB\n"}));
    // A zero byte ends the record's text, not the read.
    EXPECT_EQ(read_records(std::string("AB\0CD\nE\n", 8), 10), Lines({"AB", "E\n"}));
    EXPECT_EQ(read_records("1\n2\n3\n", 2), Lines({"1\n", "2\n"}));
    EXPECT_TRUE(read_records("", 10).empty());
}

TEST(ReadRecords, ByteOrderMarkAtTheStartIsNoText) {
    const std::string bom = "\xEF\xBB\xBF", l79(79, 'B');
    struct Case {
        std::string bytes;
        Lines records;
    };
    const std::vector<Case> cases{
        {bom + "HLT\n", {"HLT\n"}},
        {bom, {}},
        {bom + "\r\nX", {"\n", "X"}},
        // The 79 characters of the first record count from after the mark.
        {bom + l79 + "\n", {l79, "\n"}},
        // Anywhere else, and a mark cut short, are bytes of the text.
        {"X\n" + bom + "Y\n", {"X\n", bom + "Y\n"}},
        {bom + bom + "Y\n", {bom + "Y\n"}},
        {"\xEF\xBBY\n", {"\xEF\xBBY\n"}},
        {" " + bom + "Y\n", {" " + bom + "Y\n"}},
    };
    for (const auto& c : cases) {
        std::vector<int> source_lines;
        EXPECT_EQ(read_records(c.bytes, 10, &source_lines), c.records) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(source_lines.size(), c.records.size());
    }
}

// A record as a bounded text-mode line read makes it, one byte at a time: the reference for the reader's
// faster path over ordinary lines.
Lines reference_records(const std::string& bytes) {
    Lines out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::string text;
        std::size_t count = 0;
        bool zero = false;
        while (i < bytes.size() && count < 79) {
            char c = bytes[i++];
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') c = bytes[i++];
            ++count;
            zero = zero || c == '\0';
            if (!zero) text.push_back(c);
            if (c == '\n') break;
        }
        out.push_back(text);
    }
    return out;
}

TEST(ReadRecords, AgreesWithAByteAtATimeReadOnMixedInput) {
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const char alphabet[] = {'a', 'B', ' ', '\r', '\n', '\0', ';'};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(next() % 400, 'x');
        const unsigned weight = next() % 40 + 2;  // some inputs have long lines, some many line ends
        for (auto& c : bytes) c = next() % weight < 5 ? alphabet[next() % 7] : 'x';
        ASSERT_EQ(read_records(bytes, 1000), reference_records(bytes)) << "round " << round;
    }
}

TEST(Normalise, CaseTabsBlanksAndLoneLabels) {
    Lines lines{"\tloop:  \n", "  lda #1\n", "x: y:\n", "hlt"};
    cut_comments(lines);
    normalise(lines);
    EXPECT_EQ(lines, Lines({"\n", "LOOP: LDA #1\n", "X: Y:\n", "HLT\n"}));
}

TEST(Normalise, LoneLabelsChainIntoTheNextLine) {
    Lines lines{"A:\n", "B:\n", "HLT\n"};
    normalise(lines);
    // The joined "A: B:" is no longer a label standing alone, so it is not joined again.
    EXPECT_EQ(lines, Lines({"\n", "A: B:\n", "HLT\n"}));
}

TEST(Normalise, JoinThatOutgrowsTheRecordIsReported) {
    Lines lines{std::string(70, 'L') + ":\n", std::string(60, 'X') + "\n"};
    try {
        normalise(lines);
        FAIL() << "no error";
    } catch (const Failure& f) {
        EXPECT_EQ(f.line, 2);
        EXPECT_EQ(f.message, msg::kLineTooLong);
    }
}

TEST(Comments, FirstSemicolonEndsTheLine) {
    Lines lines{"LDA #1 ; one ; two\n", ";all\n", "HLT"};
    cut_comments(lines);
    EXPECT_EQ(lines, Lines({"LDA #1 \n", "\n", "HLT"}));
}

TEST(ScanMode, FirstMarkerDecides) {
    const std::vector<std::pair<const char*, int>> cases{
        {"LDA #5\n", 0},     {"LDA 5\n", 4},    {"LDA 5,I\n", 8}, {"JMP X,R\n", 12},
        {"LDA 5,X\n", 4},    {"NOT\n", 0},      {"HLT 5,R\n", 0}, {"X: RTS \n", 0},
        {"LDA 5,R #\n", 12}, {"DB #1,#2\n", 0}, {"\n", 4},        {"NOTE 5\n", 4},
    };
    for (const auto& [line, mode] : cases)
        EXPECT_EQ(scan_mode(line), mode) << line;
}

TEST(SourceLines, LongLineShiftsLaterLineNumbers) {
    // The comment fills the first record; its 80th character starts line 2.
    const std::string source = ";" + std::string(78, '-') + "HLT\nLDA #1\nLDA 2,Q\n";
    const Assembly a = assemble(source);
    ASSERT_FALSE(a.error) << a.error->message;
    EXPECT_EQ(testing::bytes_of_line(a, 2), std::vector<int>({0xF0}));
    EXPECT_EQ(testing::bytes_of_line(a, 3), std::vector<int>({0x40, 0x01}));
    EXPECT_EQ(testing::bytes_of_line(a, 4), std::vector<int>({0x44, 0x02}));
}

TEST(SourceLines, MoreThanTheRecordStoreHoldsIsReportedOnLine600) {
    std::string source;
    for (int i = 0; i < 599; ++i)
        source += "\n";
    Assembly a = assemble(source + "HLT\n");
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->line, 600);
    EXPECT_EQ(a.error->message, msg::kTooManyLines);
    a = assemble(source);
    EXPECT_FALSE(a.error);
}

TEST(SourceLines, LabelOnTheLastLineMarksTheEnd) {
    const Assembly a = assemble("LDA #FIM\nHLT\nFIM:");
    ASSERT_FALSE(a.error) << a.error->message;
    EXPECT_EQ(a.memory[1], 3);
    ASSERT_EQ(a.symbols.size(), 1u);
    EXPECT_EQ(a.symbols[0].name, "FIM");
}

// A file saved as "UTF-8 with BOM" assembles exactly as without the mark, whatever its first line holds:
// the same bytes, line numbers, listing texts, console text and errors.
TEST(SourceLines, ByteOrderMarkChangesNothing) {
    const std::vector<std::string> sources{
        "; soma\nLDA #1\nHLT\n",
        "\nLDA #1\nHLT\n",
        "INICIO:\n  LDA X\n  JMP INICIO\nX: DB #5\n",
        "inicio: lda #1\nhlt",
        "\tLDA #1\r\nHLT\r\n",
        "LDA #1\nX: HLT\nX: HLT\n",
        "LDA #1\n  FOO 5\nHLT\n",
        "HLT",
        "",
    };
    for (const auto& source : sources) {
        const Assembly plain = assemble(source), marked = assemble("\xEF\xBB\xBF" + source);
        EXPECT_EQ(marked.lines, plain.lines) << source;
        EXPECT_EQ(marked.memory, plain.memory) << source;
        EXPECT_EQ(marked.line_map, plain.line_map) << source;
        EXPECT_EQ(marked.listing_text, plain.listing_text) << source;
        EXPECT_EQ(marked.console, plain.console) << source;
        ASSERT_EQ(marked.error.has_value(), plain.error.has_value()) << source;
        if (plain.error) {
            EXPECT_EQ(marked.error->line, plain.error->line) << source;
            EXPECT_EQ(marked.error->message, plain.error->message) << source;
        }
    }
    // A line of 79 characters after the mark is still one line.
    const Assembly a = assemble("\xEF\xBB\xBF;" + std::string(77, '-') + "\nHLT\n");
    ASSERT_FALSE(a.error) << a.error->message;
    EXPECT_EQ(testing::bytes_of_line(a, 2), std::vector<int>({0xF0}));
}

TEST(SourceLines, CrLfAndLfAssembleAlike) {
    const std::string source = "  .code\nX: lda #1\t; c\n  JMP X,R\n  DB #1, #2\n  HLT";
    const Assembly lf = assemble(source), crlf = assemble(testing::to_crlf(source));
    ASSERT_FALSE(lf.error);
    ASSERT_FALSE(crlf.error);
    EXPECT_EQ(lf.memory, crlf.memory);
    EXPECT_EQ(lf.lines, crlf.lines);
    EXPECT_EQ(lf.console, crlf.console);
}

}  // namespace
}  // namespace vexm::assembler

namespace vexm::assembler {
namespace {

TEST(Limits, OrgTableHolds256) {
    std::string source;
    for (int i = 0; i < 256; ++i)
        source += "ORG 1\n";
    EXPECT_FALSE(assemble(source + "HLT\n").error);
    const Assembly a = assemble(source + "ORG 2\nHLT\n");
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->line, 257);
    EXPECT_EQ(a.error->message, msg::kTooManyOrgs);
}

TEST(Limits, ReferenceThatOutgrowsTheRecordIsReported) {
    // Every replacement of A lengthens the line; the line holding the references is the one reported.
    std::string refs = "A";
    while (refs.size() < 60)
        refs += "+A";
    const Assembly a = assemble("LDA #1\nLDA #" + refs + "\nA: HLT\n");
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->line, 2);
    EXPECT_EQ(a.error->message, msg::kLineTooLong);
    EXPECT_LE(a.lines[1].size(), 119u);
}

TEST(Limits, LabelValuesPastTheEndNeverWriteOutsideMemory) {
    const Assembly a = assemble("ORG 0FFH\nDB #1,#2\nX: HLT\nLDA #X\n");
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->line, 2);
    EXPECT_EQ(a.error->message, msg::kPastEndOfMemory);
    EXPECT_EQ(a.symbols.at(0).value, 257);
}

}  // namespace
}  // namespace vexm::assembler

// What the Editor's syntax colours colour, line by line: each case shows a line and, under it, the kind of
// every character (M mnemonic, D directive, L label, N number, A addressing mark, C comment, - none).
#include "editor/syntax_spans.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "isa/isa.h"

namespace vexm::editor {
namespace {

std::u16string widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

char letter(SyntaxKind kind) {
    switch (kind) {
        case SyntaxKind::Mnemonic:
            return 'M';
        case SyntaxKind::Directive:
            return 'D';
        case SyntaxKind::Label:
            return 'L';
        case SyntaxKind::Number:
            return 'N';
        case SyntaxKind::AddressingMark:
            return 'A';
        case SyntaxKind::Comment:
            return 'C';
    }
    return '?';
}

std::string paint(std::string_view line) {
    std::vector<SyntaxSpan> spans;
    syntax_spans(widen(line), spans);
    std::string out(line.size(), '-');
    for (const SyntaxSpan& s : spans)
        out.replace(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.length),
                    static_cast<std::size_t>(s.length), letter(s.kind));
    return out;
}

struct Case {
    const char* line;
    const char* kinds;
};

class SyntaxSpans : public ::testing::TestWithParam<Case> {};

TEST_P(SyntaxSpans, ColourWhatTheAssemblerReads) {
    EXPECT_EQ(paint(GetParam().line), GetParam().kinds) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SyntaxSpans,
    ::testing::Values(
        // Labels, mnemonics and the four addressing modes.
        Case{"INICIO: LDA #12", "LLLLLLL-MMM-ANN"}, Case{"        ADD B", "--------MMM-L"},
        Case{"\tSTA 5,I", "-MMM-NAA"}, Case{"LOOP: jmp loop,r", "LLLLL-MMM-LLLLAA"},
        Case{"JSR SUB , I", "MMM-LLL---L"},  // ",I" counts only directly together, as the assembler reads it
        Case{"hlt", "MMM"}, Case{"  NOT ; nega", "--MMM-CCCCCC"}, Case{"OR #1", "MM-AN"},
        // Numbers of the three notations, and expressions.
        Case{"LDA #0FFh", "MMM-ANNNN"}, Case{"LDA #101B", "MMM-ANNNN"},
        Case{"LDA #(A+2)*-3", "MMM-A-L-N---N"},
        Case{"LDA #12A", "MMM-ANNN"},  // the assembler's "Operando incorreto.": one bad number, not two
        // Directives: sections by their letters alone, ORG, DB.
        Case{".code", "DDDDD"}, Case{"  .EndData", "--DDDDDDDD"}, Case{".codex", "DDDDDD"},
        Case{".fim", "----"}, Case{"ORG 20H", "DDD-NNN"}, Case{"A:      DB #12,#30", "LL------DD-ANN-ANN"},
        Case{"FIM: .endcode", "LLLL-DDDDDDDD"},
        // Comments run from the first ";", whatever stands in them.
        Case{"; LDA #5 ; x", "CCCCCCCCCCCC"}, Case{"LDA A;LDA B", "MMM-LCCCCCC"},
        // A label alone, a misspelt or joined mnemonic, a name that is a mnemonic's.
        Case{"FIM:", "LLLL"}, Case{"1A_B:", "LLLLL"}, Case{"LDAX 5", "-----N"}, Case{"XLDA 5", "-----N"},
        Case{"LDA ADD", "MMM-LLL"}, Case{"ADD: HLT", "LLLL-MMM"}, Case{"LOOP :", "------"}, Case{"", ""},
        Case{"   ", "---"}));

TEST(SyntaxSpans, EveryMnemonicOfTheInstructionSetInEitherCase) {
    for (const isa::Mnemonic& m : isa::kMnemonics) {
        const std::string word(m.name);
        const char kind = m.group == isa::Group::Data ? 'D' : 'M';
        std::string lower = word;
        for (char& c : lower)
            c = static_cast<char>(c - 'A' + 'a');
        EXPECT_EQ(paint(word + " #1"), std::string(word.size(), kind) + "-AN") << word;
        EXPECT_EQ(paint("X: " + lower), "LL-" + std::string(word.size(), kind)) << word;
    }
}

TEST(SyntaxSpans, SpansStayInsideAnyLineInOrder) {
    // Anything a student may type or paste, letters beyond ASCII and halves of pairs included.
    std::mt19937 random(27);
    const std::u16string alphabet = u"LDAHR#,;:._ 0123456789\tIabcé\xD83D\xDE00()+-*/";
    std::vector<SyntaxSpan> spans;
    for (int n = 0; n < 20000; ++n) {
        std::u16string line(random() % 40, u' ');
        for (char16_t& c : line)
            c = alphabet[random() % alphabet.size()];
        syntax_spans(line, spans);
        int end = 0;
        for (const SyntaxSpan& s : spans) {
            ASSERT_GE(s.start, end);
            ASSERT_GT(s.length, 0);
            end = s.start + s.length;
        }
        ASSERT_LE(end, static_cast<int>(line.size()));
    }
}

TEST(SyntaxSpans, ReusedListHoldsOnlyTheLastLine) {
    std::vector<SyntaxSpan> spans;
    syntax_spans(u"LDA #1 ; um", spans);
    syntax_spans(u"HLT", spans);
    EXPECT_EQ(spans, (std::vector<SyntaxSpan>{{0, 3, SyntaxKind::Mnemonic}}));
}

}  // namespace
}  // namespace vexm::editor

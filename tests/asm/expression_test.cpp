// Operand expressions, checked through a one-line program "LDA #<expr>" (or another line given whole).
#include <gtest/gtest.h>

#include <string>

#include "asm/assembler.h"
#include "asm/messages.h"
#include "test_util.h"

namespace vexm::assembler {
namespace {

// byte is the expected operand byte, memory[1].
struct ValueCase {
    const char* operand;
    int byte;
};

class OperandValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(OperandValue, AssemblesToByte) {
    const auto& c = GetParam();
    // memory[0] must be the same opcode byte in every case, so only the operand byte varies.
    const Assembly a = assemble(std::string("LDA #") + c.operand + "\n");
    // The streamed message is evaluated only when the assertion fails, that is when error holds a
    // value.
    ASSERT_FALSE(a.error) << c.operand << ": " << a.error->message;
    EXPECT_EQ(a.memory[0], 0x40);
    EXPECT_EQ(a.memory[1], c.byte) << c.operand;
}

// Hex needs a leading digit and ends in H, binary ends in B: "0B" is 0, "0BH" is 11. Values can
// exceed a byte within the expression, as in 0FFFFH-0FF00H = 65535-65280 = 255, and negatives give
// two's complement bytes: -1 is 0xFF and -128 is 0x80.
INSTANTIATE_TEST_SUITE_P(Notations, OperandValue,
                         ::testing::Values(ValueCase{"5", 5}, ValueCase{"0AH", 10}, ValueCase{"0ah", 10},
                                           ValueCase{"0FFH", 255}, ValueCase{"0FFFFH-0FF00H", 255},
                                           ValueCase{"101B", 5}, ValueCase{"0B", 0},
                                           ValueCase{"-65280+1111111111111111B", 255}, ValueCase{"0BH", 11},
                                           ValueCase{"65535-65280", 255}, ValueCase{"007", 7},
                                           ValueCase{"255", 255}, ValueCase{"-1", 0xFF},
                                           ValueCase{"-128", 0x80}, ValueCase{"0", 0}));

// * and / bind before + and -, equal operators go left to right (10-4-3 = 3), division drops the
// fraction (7/2*2 = 6) toward zero (-7/2 = -3, 0xFD), and 0FH*0FH+30 = 225+30 = 255.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, OperandValue,
    ::testing::Values(ValueCase{"(5)", 5}, ValueCase{"(2+3)*2", 10}, ValueCase{"((2+3))*(1+1)", 10},
                      ValueCase{"300/2", 150}, ValueCase{"10-4-3", 3}, ValueCase{"2+3*4", 14},
                      ValueCase{"7/2*2", 6}, ValueCase{"5*-2", 0xF6}, ValueCase{"-3+1", 0xFE},
                      ValueCase{" 2 + 3", 5}, ValueCase{"5-(0-3)", 8}, ValueCase{"2*(0-3)", 0xFA},
                      ValueCase{"-7/2", 0xFD}, ValueCase{"100/7*7", 98}, ValueCase{"1-2+3", 2},
                      ValueCase{"10H+10B", 18}, ValueCase{"0FH*0FH+30", 255}));

// Without an operator the value is the integer the text starts with.
INSTANTIATE_TEST_SUITE_P(LeadingInteger, OperandValue,
                         ::testing::Values(ValueCase{"5)", 5}, ValueCase{"12$", 12}, ValueCase{"$10", 0}));

// message is compared with the shared message constants.
struct ErrorCase {
    const char* line;
    std::string_view message;
};

class LineError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LineError, StopsWithMessage) {
    const auto& c = GetParam();
    const Assembly a = assemble(std::string(c.line) + "\nHLT\n");
    ASSERT_TRUE(a.error) << c.line;
    EXPECT_EQ(a.error->line, 1) << c.line;
    EXPECT_EQ(a.error->message, c.message) << c.line;
}

// Range limits: 256 is refused as a byte, while -128 is accepted and -129 overflows; 65536 and
// 10000H are too long for their notation, and 000FFH is refused for its length.
INSTANTIATE_TEST_SUITE_P(
    Expressions, LineError,
    ::testing::Values(
        ErrorCase{"LDA #2(3)", msg::kNoOperand}, ErrorCase{"LDA #(2+3", msg::kParentheses},
        ErrorCase{"LDA #2+3)", msg::kParentheses}, ErrorCase{"LDA #FFH", msg::kUndeclared},
        ErrorCase{"LDA #12A", msg::kBadOperand}, ErrorCase{"LDA #123456", msg::kBadDecimal},
        ErrorCase{"LDA #65536", msg::kBadDecimal}, ErrorCase{"LDA #10000H", msg::kBadHex},
        ErrorCase{"LDA #000FFH", msg::kBadHex}, ErrorCase{"LDA #11111111111111111B", msg::kBadBinary},
        ErrorCase{"LDA #121B", msg::kBadBinary}, ErrorCase{"LDA #256", msg::kAbove256},
        ErrorCase{"LDA #0-129", msg::kOverflow}, ErrorCase{"LDA #-129", msg::kOverflow},
        ErrorCase{"LDA #65535*65535", msg::kOverflow}, ErrorCase{"LDA #5 + 2 X", msg::kUndeclared},
        // Names that no label declared, whatever letter they start with.
        ErrorCase{"LDA #XYZ", msg::kUndeclared}, ErrorCase{"LDA #_X", msg::kUndeclared},
        ErrorCase{"LDA #(XYZ)", msg::kUndeclared}, ErrorCase{"LDA #5G", msg::kUndeclared},
        ErrorCase{"LDA X1", msg::kUndeclared}, ErrorCase{"JMP LOOP2,R", msg::kUndeclared},
        ErrorCase{"LDA XYZ", msg::kMissingOperand}, ErrorCase{"LDA", msg::kInvalidInstruction},
        ErrorCase{"ORG X1", msg::kUndeclared}, ErrorCase{"ORG Y+1\nY: NOT", msg::kUndeclared},
        ErrorCase{"ORG 5 X", msg::kUndeclared}, ErrorCase{"ORG X", msg::kMissingOperand},
        // Arithmetic with no defined result.
        ErrorCase{"LDA #5/0", msg::kDivisionByZero}, ErrorCase{"LDA #5/(3-3)", msg::kDivisionByZero},
        ErrorCase{"LDA #5+", msg::kNoOperand}, ErrorCase{"LDA #5*", msg::kNoOperand},
        ErrorCase{"LDA #()", msg::kNoOperand}, ErrorCase{"LDA #2+*3", msg::kNoOperand},
        ErrorCase{"LDA #", msg::kMissingOperand}, ErrorCase{"LDA #-", msg::kNoOperand}));

TEST(Expression, BlanksAreRemovedBeforeReading) {
    // "2 3" becomes "23" once the blanks are gone, so the operand byte is 23, not an error.
    const Assembly a = assemble("LDA #2 3\n");
    ASSERT_FALSE(a.error);
    EXPECT_EQ(a.memory[1], 23);
}

}  // namespace
}  // namespace vexm::assembler

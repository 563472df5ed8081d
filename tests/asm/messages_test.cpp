// The console shows the messages through the toolchain's Windows-1252 table. The Latin-1 reading it had
// before differs from it only in bytes 80h..9Fh, and no message holds one: every message reaches the
// terminal as the same bytes.
#include "asm/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vexm::assembler {
namespace {

// The Latin-1 reading the console had: byte b >= 80h is the character U+00bb.
std::string latin1_to_utf8(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

TEST(ConsoleMessages, EveryMessageKeepsTheBytesTheConsoleShowedBefore) {
    // Every text of messages.h.
    const std::string_view messages[] = {
        msg::kInvalidInstruction, msg::kMissingOperand,  msg::kLabelDeclared,  msg::kDoesNotFit,
        msg::kAbove256,           msg::kOverflow,        msg::kUndeclared,     msg::kNoOperand,
        msg::kParentheses,        msg::kBadOperand,      msg::kBadDecimal,     msg::kBadHex,
        msg::kBadBinary,          msg::kTooManyLines,    msg::kTooManyLabels,  msg::kTooManyOrgs,
        msg::kLineTooLong,        msg::kPastEndOfMemory, msg::kDivisionByZero, msg::kUsage,
        msg::kNeedObject,         msg::kSourceNotFound,  msg::kBadObjectName,  msg::kBadListingName,
        msg::kBadHexName,         msg::kBadSymbolName,   msg::kBadDebugName,   msg::kSuccess,
    };
    for (const std::string_view m : messages) {
        for (const char ch : m) {
            const auto c = static_cast<unsigned char>(ch);
            EXPECT_FALSE(c >= 0x80 && c <= 0x9F) << m;
        }
        EXPECT_EQ(msg::for_console(m), latin1_to_utf8(m)) << m;
    }
    // The one message beyond ASCII, byte for byte.
    EXPECT_EQ(msg::for_console(msg::kDoesNotFit), "Codigo nao cabe na mem\xC3\xB3ria.");
}

// Where the two readings part, the console now shows what the Editor shows for the same outcome file.
TEST(ConsoleMessages, BytesAbove7FhReadAsWindows1252) {
    EXPECT_EQ(msg::for_console("\x80 \x93x\x94 \xF3"), "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC3\xB3");
}

}  // namespace
}  // namespace vexm::assembler

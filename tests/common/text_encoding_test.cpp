// UTF-8 and Windows-1252 both ways, on bytes: what the Editor, the grader and the assembler's console read
// and write.
#include "common/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vexm::common {
namespace {

TEST(TextEncoding, OverlongAndSurrogateFormsAreNoUtf8) {
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past 10FFFFh
    EXPECT_FALSE(is_valid_utf8("\xC3"));              // cut short
    EXPECT_FALSE(is_valid_utf8("a\x80"));             // a continuation byte alone
    EXPECT_FALSE(is_valid_utf8("mem\xF3ria"));        // Windows-1252 text
    EXPECT_TRUE(is_valid_utf8("\xF0\x9F\x98\x80 \xC3\xA9"));
    EXPECT_TRUE(is_valid_utf8(""));
}

// Bytes 80h..9Fh are where Windows-1252 differs from Latin-1.
TEST(TextEncoding, Windows1252BytesAndTheirCharacters) {
    struct Case {
        char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {'\x41', "A"},
        {'\x80', "\xE2\x82\xAC"},  // euro sign
        {'\x81', "\xC2\x81"},      // undefined: the character of the same number
        {'\x8A', "\xC5\xA0"},      // S with caron
        {'\x93', "\xE2\x80\x9C"},  // left double quotation mark
        {'\x9D', "\xC2\x9D"},      // undefined
        {'\x9F', "\xC5\xB8"},      // Y with diaeresis
        {'\xA0', "\xC2\xA0"},      // no-break space: Latin-1 from here on
        {'\xF3', "\xC3\xB3"},      // the "o" of "memória"
        {'\xFF', "\xC3\xBF"},
    };
    for (const Case& c : cases) {
        const std::string byte(1, c.byte);
        EXPECT_EQ(windows1252_to_utf8(byte), c.utf8) << int(static_cast<unsigned char>(c.byte));
        EXPECT_EQ(utf8_to_windows1252(c.utf8), byte) << int(static_cast<unsigned char>(c.byte));
    }
}

TEST(TextEncoding, EveryByteComesBackAsItWas) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string text = windows1252_to_utf8(all);
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_EQ(utf8_to_windows1252(text), all);
}

TEST(TextEncoding, TextWindows1252CannotHoldGivesNothing) {
    EXPECT_EQ(utf8_to_windows1252("a\xC3\xA7\xC3\xA3o"), "a\xE7\xE3o");
    EXPECT_FALSE(utf8_to_windows1252("a \xE2\x86\x92 b"));  // an arrow
    EXPECT_FALSE(utf8_to_windows1252("\xC4\x80"));          // U+0100, just past Latin-1
    EXPECT_FALSE(utf8_to_windows1252("\xC2\x80"));          // U+0080: byte 80h is the euro sign
    EXPECT_FALSE(utf8_to_windows1252("mem\xF3ria"));        // not UTF-8 at all
}

// UTF-16 as Windows editors save "Unicode" text, in either byte order, after the mark.
TEST(TextEncoding, Utf16InEitherOrder) {
    using namespace std::string_literals;
    struct Row {
        std::string little_end_first;  // the same text big end first is made by swapping each pair
        std::string utf8;
    };
    const Row rows[] = {
        {"A\0\xE9\0"s, "A\xC3\xA9"},                      // ASCII and Latin-1
        {"\xAC\x20"s, "\xE2\x82\xAC"},                     // the euro sign, U+20AC
        {"\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},         // a surrogate pair, U+1F600
        {"\x3D\xD8" "A\0"s, "\xEF\xBF\xBD" "A"},             // a lone high surrogate
        {"\x00\xDE"s, "\xEF\xBF\xBD"},                     // a lone low surrogate
        {"A\0B"s, "A\xEF\xBF\xBD"},                        // an odd last byte
        {""s, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(utf16_to_utf8(r.little_end_first, false), r.utf8);
        std::string swapped = r.little_end_first;
        for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        EXPECT_EQ(utf16_to_utf8(swapped, true), r.utf8);
    }
}

}  // namespace
}  // namespace vexm::common

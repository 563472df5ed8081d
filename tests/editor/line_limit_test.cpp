// The caret's place and the assembler's line limit as the Editor shows them, checked against the
// assembler's own reading of the saved bytes.
#include "editor/line_limit.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/assembly.h"
#include "editor/source_text.h"

namespace vexm::editor {
namespace {

constexpr auto kUtf8 = SourceEncoding::Utf8;
constexpr auto k1252 = SourceEncoding::Windows1252;

std::u16string ascii(std::size_t n, char16_t c = u'x') {
    return std::u16string(n, c);
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct LineCase {
    const char* name;
    std::u16string line;
    SourceEncoding encoding;
    std::size_t bytes;       // as saved
    std::size_t read_whole;  // UTF-16 units before the guide
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineBytes : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBytes, CountAsTheFileIsSaved) {
    const LineCase& c = GetParam();
    EXPECT_EQ(saved_line_bytes(c.line, c.encoding), c.bytes);
    EXPECT_EQ(units_read_whole(c.line, c.encoding), c.read_whole);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineBytes,
    ::testing::Values(LineCase{"empty", u"", kUtf8, 0, 0}, LineCase{"short", u"\tLDA #5", kUtf8, 7, 7},
                      LineCase{"exactly_78", ascii(78), kUtf8, 78, 78},
                      LineCase{"79", ascii(79), kUtf8, 79, 78},
                      LineCase{"accent_utf8", u"; soma número", kUtf8, 14, 13},
                      LineCase{"accent_1252", u"; soma número", k1252, 13, 13},
                      LineCase{"euro_1252_is_one_byte", u"€", k1252, 1, 1},
                      LineCase{"euro_utf8", u"€", kUtf8, 3, 1},
                      // The 78th byte is the first half of an "é": the guide stands before the letter.
                      LineCase{"accent_across_the_limit_utf8", ascii(77) + u"é", kUtf8, 79, 77},
                      LineCase{"accent_across_the_limit_1252", ascii(77) + u"éx", k1252, 79, 78},
                      // Windows-1252 holds no such letter: the file is saved as UTF-8.
                      LineCase{"beyond_1252", ascii(74) + u"é😀", k1252, 80, 75},
                      LineCase{"pair_is_one_character", ascii(74) + u"😀", kUtf8, 78, 76},
                      LineCase{"lone_half_of_a_pair", u"\xD83D", kUtf8, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that the Editor calls longer than the assembler reads is exactly one that the assembler cuts,
// whatever its letters, line ends and encoding.
TEST(LineLimit, AgreesWithTheAssemblersReading) {
    const std::u16string fillers[] = {u"x", u"é", u"\t", u"€"};
    for (const SourceEncoding encoding : {kUtf8, k1252}) {
        for (const LineEnd end : {LineEnd::Lf, LineEnd::CrLf}) {
            for (const std::u16string& filler : fillers) {
                for (std::size_t n = 70; n <= 82; ++n) {
                    std::u16string line = u"; ";
                    while (line.size() < n)
                        line += filler;
                    const SourceFormat format{encoding, end, false};
                    const std::string bytes =
                        encode_source(to_utf8(u"LDA #1\n" + line + u"\nHLT\n"), format).bytes;
                    const auto records = record_source_lines(bytes);
                    EXPECT_EQ(is_cut_line(records, 2), saved_line_bytes(line, encoding) > kAssemblerLineBytes)
                        << n << " " << static_cast<int>(encoding) << " " << static_cast<int>(end);
                    EXPECT_FALSE(is_cut_line(records, 1));
                    EXPECT_FALSE(is_cut_line(records, 3));
                }
            }
        }
    }
}

TEST(CaretPlace, CountsCharactersFromOne) {
    EXPECT_EQ(caret_column(u"", 0), 1);
    EXPECT_EQ(caret_column(u"\tLDA", 1), 2);  // a tab is one
    EXPECT_EQ(caret_column(u"😀x", 2), 2);     // a pair is one character
    EXPECT_EQ(caret_column(u"😀x", 3), 3);
    EXPECT_EQ(caret_column(u"ab", 9), 3);  // past the end: at the end
}

TEST(StatusTexts, SayWhereAndWhy) {
    EXPECT_EQ(caret_place_text(12, 5), "Linha 12, Coluna 5");
    EXPECT_EQ(long_line_text(3, 91), "Linha 3: 91 bytes, o montador lê 78");
    EXPECT_EQ(cut_line_tip(3, 91),
              "A linha 3 tem 91 bytes; o montador lê 78 por linha e leu o resto como outra linha.");
}

}  // namespace
}  // namespace vexm::editor

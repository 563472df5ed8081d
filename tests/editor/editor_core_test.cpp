// The Editor's plain rules on bytes: the template, the title, the file-name rules of Abrir and Salvar
// como, source files read and written back (encodings, line ends, the 7000-line store) and the resize
// arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "common/output_tail.h"
#include "editor/assembly.h"
#include "editor/editor_rules.h"
#include "editor/source_text.h"

namespace vexm::editor {
namespace {

TEST(Template, IsNineLinesJoinedByCrLfWithNoFinalLineEnd) {
    EXPECT_EQ(kNewFileTemplate,
              std::string_view(".code\r\n\r\n.endcode\r\n\r\n\r\n\r\n.data\r\n\r\n.enddata"));
    // Read back as a source and saved again, it keeps every byte.
    const auto file = decode_source(kNewFileTemplate);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->lines.size(), 9u);
    EXPECT_EQ(file->format.line_end, LineEnd::CrLf);
    std::string text = editor_text(*file);
    text.pop_back();  // the final line end that a reading adds
    EXPECT_EQ(encode_source(text, file->format).bytes, kNewFileTemplate);
}

TEST(Title, NamesTheFileInBrackets) {
    EXPECT_EQ(editor_title("Não Gravado"), "Editor ASM v0.71b [Não Gravado]");
    EXPECT_EQ(editor_title("C:\\p\\soma.asm"), "Editor ASM v0.71b [C:\\p\\soma.asm]");
}

TEST(FileNames, AbrirAddsAsmOnlyUnderTheFirstFilter) {
    struct Case {
        const char* path;
        int filter;
        const char* expected;
    };
    const Case cases[] = {
        {"/s/prog", 1, "/s/prog.asm"},
        {"/s/prog", 2, "/s/prog"},
        {"/s/prog.asm", 1, "/s/prog.asm"},
        {"/s/prog.txt", 1, "/s/prog.txt.asm"},
        {"/s/PROG.ASM", 1, "/s/PROG.ASM"},  // compared without regard to case, as the filter lists files
        {"/s/trab.Asm", 1, "/s/trab.Asm"},
        {"/s/prog.asmx", 1, "/s/prog.asmx.asm"},
        {"/s/prog.ASM.txt", 1, "/s/prog.ASM.txt.asm"},
        {"/s/asm", 1, "/s/asm.asm"},
        {"/s/prog", 3, "/s/prog"},  // a recent file opens under filter 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_path_with_extension(c.path, c.filter), c.expected) << c.path << " filter " << c.filter;
    }
}

TEST(FileNames, SalvarComoAddsAsmWhenTheFileNameHasNoDot) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/ana/prog", "/home/ana/prog.asm"},
        {"/home/ana/prog.txt", "/home/ana/prog.txt"},
        {"/home/ana/prog.bak", "/home/ana/prog.bak"},
        {"/home/ana/prog.asm", "/home/ana/prog.asm"},
        {"/home/ana/TRAB.ASM", "/home/ana/TRAB.ASM"},
        {"/home/ana/v1.2/prog", "/home/ana/v1.2/prog.asm"},  // a dot in a folder is no extension
        {"C:\\aulas\\v1.2\\prog", "C:\\aulas\\v1.2\\prog.asm"},
        {"prog", "prog.asm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(save_path_with_extension(c.path), c.expected) << c.path;
}

TEST(FileNames, PatternsAndEmptyNamesAreNoFileToWrite) {
    EXPECT_TRUE(is_pattern_path("*.asm"));
    EXPECT_TRUE(is_pattern_path(""));
    EXPECT_TRUE(is_pattern_path("/home/ana/"));
    EXPECT_FALSE(is_pattern_path("/home/ana/prog.asm"));
    EXPECT_FALSE(is_pattern_path("/home/a*b/prog.asm"));  // only the file name counts
}

TEST(Resize, FollowsTheOuterSize) {
    const EditorSizes s = resized(8000, 6000);
    EXPECT_EQ(s.tprog_height, 4600);
    EXPECT_EQ(s.l_asm_height, 4700);
    EXPECT_EQ(s.tprog_width, 7800);
    EXPECT_EQ(s.l_asm_width, 7800);
}

// --- Source files both ways ---

struct RoundTrip {
    const char* name;
    std::string bytes;
    SourceEncoding encoding;
    LineEnd line_end;
    std::size_t lines;
    std::string first_line;  // as UTF-8
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class SourceRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Opening and saving unchanged text gives the same bytes, with at most the final line end added.
TEST_P(SourceRoundTrip, SavesBackTheBytesItRead) {
    const RoundTrip& c = GetParam();
    const auto file = decode_source(c.bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->format.encoding, c.encoding);
    EXPECT_EQ(file->format.line_end, c.line_end);
    ASSERT_EQ(file->lines.size(), c.lines);
    if (c.lines > 0) {
        EXPECT_EQ(file->lines[0], c.first_line);
    }

    std::string text = editor_text(*file);
    const std::string eol = c.line_end == LineEnd::CrLf ? "\r\n" : "\n";
    std::string expected = c.bytes;
    if (!expected.empty() && !expected.ends_with("\n")) expected += eol;
    const EncodedSource saved = encode_source(text, file->format);
    EXPECT_EQ(saved.bytes, expected);
    EXPECT_EQ(saved.format, file->format);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SourceRoundTrip,
    ::testing::Values(
        RoundTrip{"Utf8CrLf", "; soma\xC3\xA7\xC3\xA3o\r\nLDA A\r\n", SourceEncoding::Utf8, LineEnd::CrLf, 2,
                  "; soma\xC3\xA7\xC3\xA3o"},
        RoundTrip{"Utf8Lf", "LDA A\nHLT\n", SourceEncoding::Utf8, LineEnd::Lf, 2, "LDA A"},
        RoundTrip{"NoFinalLineEnd", "LDA A\nADD B\nHLT", SourceEncoding::Utf8, LineEnd::Lf, 3, "LDA A"},
        RoundTrip{"Windows1252Accents", "; mem\xF3ria e a\xE7\xE3o\r\nHLT\r\n", SourceEncoding::Windows1252,
                  LineEnd::CrLf, 2, "; mem\xC3\xB3ria e a\xC3\xA7\xC3\xA3o"},
        // The five bytes Windows-1252 leaves undefined, and the euro sign, come back as they were.
        RoundTrip{"Windows1252Undefined", std::string("; \x81\x8D\x8F\x90\x9D \x80\n"),
                  SourceEncoding::Windows1252, LineEnd::Lf, 1,
                  "; \xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D \xE2\x82\xAC"},
        RoundTrip{"Utf8Bom", "\xEF\xBB\xBF.code\r\n", SourceEncoding::Utf8, LineEnd::CrLf, 1, ".code"},
        RoundTrip{"NoBreakSpaceKept", "DB\xC2\xA0#1\n", SourceEncoding::Utf8, LineEnd::Lf, 1, "DB\xC2\xA0#1"},
        RoundTrip{"Empty", "", SourceEncoding::Utf8, LineEnd::CrLf, 0, ""},
        RoundTrip{"BlankLines", "\r\n\r\n", SourceEncoding::Utf8, LineEnd::CrLf, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceText, AWindows1252FileThatGainsAForeignCharacterIsSavedAsUtf8) {
    SourceFormat format;
    format.encoding = SourceEncoding::Windows1252;
    format.line_end = LineEnd::CrLf;
    // "ação" fits the code page; the arrow does not.
    const EncodedSource fits = encode_source("a\xC3\xA7\xC3\xA3o\n", format);
    EXPECT_EQ(fits.bytes, "a\xE7\xE3o\r\n");
    EXPECT_EQ(fits.format.encoding, SourceEncoding::Windows1252);
    const EncodedSource widened = encode_source("a\xC3\xA7\xC3\xA3o \xE2\x86\x92\n", format);
    EXPECT_EQ(widened.bytes, "a\xC3\xA7\xC3\xA3o \xE2\x86\x92\r\n");
    EXPECT_EQ(widened.format.encoding, SourceEncoding::Utf8);
}

// Each line keeps the line end it had, found by its text: unedited, moved or brought back, a line of the
// file gets its own; a line that was not in the file takes the file's (CR LF as soon as any line has it).
TEST(SourceText, MixedLineEndsStayWithTheirLines) {
    const auto file = decode_source("A\r\nB\n\r\n\nC\r\nD");
    ASSERT_TRUE(file);
    EXPECT_TRUE(has_mixed_line_ends(*file));
    EXPECT_EQ(file->format.line_end, LineEnd::CrLf);
    EXPECT_EQ(file->lines, (std::vector<std::string>{"A", "B", "", "", "C", "D"}));
    const auto saved = [&](std::string_view text) {
        return encode_source(text, file->format, line_ends_by_content(*file, text)).bytes;
    };
    struct Case {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"A\nB\n\n\nC\nD\n", "A\r\nB\n\r\n\nC\r\nD\r\n"},          // unedited
        {"A\nB\nX\n\n\nC\nD\n", "A\r\nB\nX\r\n\r\n\nC\r\nD\r\n"},  // a line put in
        {"B\nA\n\n\nC\nD\n", "B\nA\r\n\r\n\nC\r\nD\r\n"},          // two lines swapped
        {"A\nB\n\n\n\nC\n", "A\r\nB\n\r\n\n\r\nC\r\n"},            // a third blank line
        {"A\nB", "A\r\nB"},                                        // no final line end
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saved(c.text), c.bytes) << c.text;
    EXPECT_FALSE(has_mixed_line_ends(*decode_source("A\nB\nC")));
    EXPECT_FALSE(has_mixed_line_ends(*decode_source("A\r\nB\r\nC")));
}

TEST(SourceText, TheLineStoreHolds7000Lines) {
    std::string lines;
    for (int i = 0; i < 7000; ++i)
        lines += "NOP\n";
    const auto full = decode_source(lines);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->lines.size(), 7000u);
    EXPECT_FALSE(decode_source(lines + "HLT"));  // line 7001, even without a line end
    EXPECT_FALSE(decode_source(lines + "\n"));   // an empty line 7001
}

TEST(SourceText, BinaryJunkReadsAsWindows1252WithoutLoss) {
    std::string junk;
    for (int b = 0; b < 256; ++b)
        junk.push_back(static_cast<char>(b));
    junk += "\n";
    const auto file = decode_source(junk);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->format.encoding, SourceEncoding::Windows1252);
    std::string text = editor_text(*file);
    EXPECT_EQ(encode_source(text, file->format).bytes, junk);
}

}  // namespace
}  // namespace vexm::editor

// --- Running the assembler ---

namespace vexm::editor {
namespace {

TEST(AssemblerArguments, TheSixCombinationsKeepDashDLastButOne) {
    const std::string s = "/home/ana/prog.asm";
    const std::string d = "/opt/vexm/debug.inf";
    using V = std::vector<std::string>;
    EXPECT_EQ(assembler_arguments(s, ListingKind::None, false, d), (V{s, "/home/ana/prog.vxm", "-D", d}));
    EXPECT_EQ(assembler_arguments(s, ListingKind::Vhdl, false, d),
              (V{s, "/home/ana/prog.vxm", "-L", "/home/ana/prog.txt", "-D", d}));
    EXPECT_EQ(assembler_arguments(s, ListingKind::Normal, false, d),
              (V{s, "/home/ana/prog.vxm", "-L2", "/home/ana/prog.txt", "-D", d}));
    EXPECT_EQ(assembler_arguments(s, ListingKind::None, true, d),
              (V{s, "/home/ana/prog.vxm", "-H", "/home/ana/prog.hex", "-D", d}));
    EXPECT_EQ(assembler_arguments(s, ListingKind::Vhdl, true, d),
              (V{s, "/home/ana/prog.vxm", "-L", "/home/ana/prog.txt", "-H", "/home/ana/prog.hex", "-D", d}));
    EXPECT_EQ(assembler_arguments(s, ListingKind::Normal, true, d),
              (V{s, "/home/ana/prog.vxm", "-L2", "/home/ana/prog.txt", "-H", "/home/ana/prog.hex", "-D", d}));
}

TEST(AssemblerArguments, AwkwardPathsPassIntact) {
    struct Case {
        const char* source;
        const char* object;
    };
    const Case cases[] = {
        {"C:\\T\\meus programas\\soma.asm", "C:\\T\\meus programas\\soma.vxm"},
        {"/tmp/a \"b\", c/x.asm", "/tmp/a \"b\", c/x.vxm"},
        {"/tmp/A\xC3\xA7\xC3\xA3o/p.asm", "/tmp/A\xC3\xA7\xC3\xA3o/p.vxm"},
        {"/tmp/v1.2/prog.v2.asm", "/tmp/v1.2/prog.v2.vxm"},
        {"C:\\p\\x.s", "C:\\p\\vxm"},  // not three letters: the last three characters go all the same
    };
    for (const Case& c : cases) {
        const auto args = assembler_arguments(c.source, ListingKind::None, false, "/o/debug.inf");
        ASSERT_EQ(args.size(), 4u);
        EXPECT_EQ(args[0], c.source);
        EXPECT_EQ(args[1], c.object);
    }
}

// A source named like a file the assembler writes would be replaced by it: that output is named.
TEST(AssemblerArguments, AnOutputOverTheSourceIsFound) {
    struct Case {
        const char* source;
        ListingKind listing;
        bool hex;
        std::optional<std::string> clash;
    };
    const char* outcome = "/o/debug.inf";
    const Case cases[] = {
        {"/h/p.asm", ListingKind::Normal, true, std::nullopt},
        {"/h/p.txt", ListingKind::None, true, std::nullopt},
        {"/h/p.txt", ListingKind::Normal, false, "/h/p.txt"},
        {"/h/p.txt", ListingKind::Vhdl, false, "/h/p.txt"},
        {"/h/p.vxm", ListingKind::None, false, "/h/p.vxm"},
        {"/h/p.hex", ListingKind::None, false, std::nullopt},
        {"/h/p.hex", ListingKind::None, true, "/h/p.hex"},
        {"/h/p.sym", ListingKind::None, false, "/h/p.sym"},
        {"/o/debug.inf", ListingKind::None, false, "/o/debug.inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(output_over_source(assembler_arguments(c.source, c.listing, c.hex, outcome)), c.clash)
            << c.source;
    }
}

TEST(Outcome, ReadsSuccessOrTheFailingLineAndItsMessage) {
    const auto ok = read_outcome("-1\n");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->success);

    const auto error = read_outcome("12\r\nCodigo nao cabe na mem\xF3ria.\r\n");
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->success);
    EXPECT_EQ(error->line, 12);
    EXPECT_EQ(error->message, "Codigo nao cabe na mem\xC3\xB3ria.");

    const auto bare = read_outcome("  5");  // no line 2
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->line, 5);
    EXPECT_EQ(bare->message, "");

    EXPECT_FALSE(read_outcome(""));
    EXPECT_FALSE(read_outcome("\n"));
    EXPECT_FALSE(read_outcome("Sucesso.\n"));
    EXPECT_FALSE(read_outcome(std::string("\0\x01\x02", 3)));
    const auto huge = read_outcome("99999999999999999999\nx\n");
    ASSERT_TRUE(huge);
    EXPECT_GT(huge->line, 0);
}

TEST(Outcome, AMissingOutcomeIsExplainedByTheLastLinesPrinted) {
    struct Case {
        const char* printed;
        const char* shown;
    };
    const Case cases[] = {
        {"\n vexmasm\nME=0 DB #0\nME=4 \n\n Nome do output invalido !\n",
         "ME=0 DB #0\nME=4\n"
         "Nome do output invalido !"},
        {"ME=4\r\nPC=9\r\n Nome do arquivo de simbolos invalido !\r\n",
         "ME=4\nPC=9\nNome do arquivo de simbolos invalido !"},
        {"\n\n Arquivo nao encontrado !!!!!\n", "Arquivo nao encontrado !!!!!"},
        {"sem fim de linha", "sem fim de linha"},
        {"", ""},
        {" \n\t\n\r\n", ""},
    };
    // As the Editor keeps it: in the pieces the assembler's output arrives in.
    const auto last_printed_lines = [](std::string_view printed, std::size_t count) {
        common::OutputTail tail;
        for (std::size_t at = 0; at < printed.size(); at += 5)
            tail.append(printed.substr(at, 5));
        return tail.last_lines(count);
    };
    for (const Case& c : cases)
        EXPECT_EQ(last_printed_lines(c.printed, 3), c.shown) << c.printed;
    EXPECT_EQ(last_printed_lines("a\nb\n", 0), "");
}

TEST(RecordLines, ALongLineIsSeveralRecordsOfOneSourceLine) {
    const std::string l79(79, 'A');
    const std::string l200(200, 'B');
    // Line 1: 5 characters, one record. Line 2: 79 characters: the record is full before its line end,
    // which makes a record of its own. Line 3: 200 characters: three records. Line 4: one record.
    const std::string source = "LDA A\n" + l79 + "\n" + l200 + "\r\nHLT\n";
    const auto lines = record_source_lines(source);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 2, 3, 3, 3, 4}));
    EXPECT_EQ(source_line_of_record(lines, 7), 4);
    EXPECT_EQ(source_line_of_record(lines, 1), 1);
    EXPECT_EQ(source_line_of_record(lines, 99), 99);  // past the map: taken as it is
    EXPECT_EQ(record_source_lines("A\nB"), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace vexm::editor

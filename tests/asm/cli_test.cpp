// vexmasm as a process: arguments, console text, exit status and the files it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process_util.h"

namespace {

namespace fs = std::filesystem;

// Every console run starts with this text; VEXM_VERSION is a string literal from the build, joined
// by literal concatenation.
const std::string kBanner = "\n vexmasm - Montador do processador Vexmira\n Versao " VEXM_VERSION "\n";

// -1 stays only if the process runner reports no status.
struct Result {
    int status = -1;
    std::string out;
};

// Runs a program with an argument list (no shell) in `dir`, capturing standard output.
Result run(const std::string& program, const std::vector<std::string>& args, const fs::path& dir) {
    const auto r = vexm::testing::run_process(program, args, dir);
    return {r.status, r.out};
}

std::string slurp(const fs::path& p) {
    // Binary mode keeps the bytes exact; a file that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A text file the assembler wrote: on Windows every line must end in CR LF (the platform's text files),
// and it is compared as LF.
std::string slurp_text(const fs::path& p) {
    const std::string bytes = slurp(p);
#ifdef _WIN32
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A bare LF returns a marker that equals no expected text, so the comparison fails and
        // prints why; "A\r\nB\n" gives the marker at its second line end.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return "<a line end without CR>";
        // Only a CR directly before an LF is dropped; a lone CR is kept as text.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        lf.push_back(bytes[i]);
    }
    return lf;
#else
    return bytes;
#endif
}

void spit(const fs::path& p, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the assembler reads it.
    std::ofstream(p, std::ios::binary) << bytes;
}

class Vexmasm : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name keeps parallel test processes and separate tests out of each
        // other's directory.
        dir_ =
            fs::temp_directory_path() / ("vexmasm-cli-" + std::to_string(vexm::testing::process_id()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Anything left by an earlier run with the same name is wiped first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result vexmasm(const std::vector<std::string>& args) { return run(VEXMASM_PATH, args, dir_); }
    fs::path path(const std::string& name) const { return dir_ / name; }
    // Used to check that a run wrote no file at all.
    bool empty_dir() const { return fs::is_empty(dir_); }

    fs::path dir_;
};

// X labels address 0, so the operand of LDA #X is 0, as the expected console shows.
const std::string kProgram = "X: LDA #X\nHLT\n";
const std::string kProgramConsole = "\nLINHA    LDA  #00H\nME=0 LDA  #00H\nME=0 HLT\nPC=2\n Sucesso.\n";

TEST_F(Vexmasm, UsageTexts) {
    // With no arguments, and with only a source, the usage text is printed and the status is still
    // 0.
    Result r = vexmasm({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + "\n Digite [nome.asm] [nome.vxm] {{-l}{-l2}} {nome.txt} !!!!\n");
    r = vexmasm({"p.asm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + "\n Digite nome do arquivo .vxm !!!!\n");
    // Neither usage run creates any file.
    EXPECT_TRUE(empty_dir());
}

TEST_F(Vexmasm, SuccessWritesObjectSymbolsAndConsole) {
    spit(path("p.asm"), kProgram);
    const Result r = vexmasm({"p.asm", "p.vxm"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + kProgramConsole);
    EXPECT_EQ(slurp(path("p.vxm")), std::string("\x40\x00\xF0\x00", 4));
    // Only the first 11 characters of the symbol file are compared, as LF text.
    EXPECT_EQ(slurp_text(path("p.sym")).substr(0, 11), "0\n-1\n0\n-1\n1");
    EXPECT_FALSE(fs::exists(path("p.txt")));
}

TEST_F(Vexmasm, MissingSourceLeavesTheOutcomeFileAlone) {
    spit(path("debug.inf"), "old\n");
    // "-D" at position N-1 names the outcome file; a missing source leaves its old text and writes
    // no object file.
    const Result r = vexmasm({"none.asm", "p.vxm", "-D", "debug.inf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "\n Arquivo nao encontrado !!!!!\n");
    EXPECT_EQ(slurp(path("debug.inf")), "old\n");
    EXPECT_FALSE(fs::exists(path("p.vxm")));
}

TEST_F(Vexmasm, ADirectoryIsNoSource) {
    // A directory with the source's name gets the same message as a missing file.
    fs::create_directory(path("d.asm"));
    EXPECT_EQ(vexmasm({"d.asm", "p.vxm"}).out, kBanner + "\n Arquivo nao encontrado !!!!!\n");
}

TEST_F(Vexmasm, OptionsByPosition) {
    spit(path("p.asm"), kProgram);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> written;  // besides p.vxm and p.sym
        std::string debug;                 // expected outcome file, "" for none
    };
    // The options are read by position: the file name follows each option, and "-D" counts only as
    // the second-to-last argument.
    const std::vector<Case> cases{
        {{"p.asm", "p.vxm", "-L", "p.txt", "-D", "debug.inf"}, {"p.txt"}, "-1\n"},
        {{"p.asm", "p.vxm", "-l2", "p.txt"}, {"p.txt"}, ""},
        {{"p.asm", "p.vxm", "-H", "p.hex"}, {"p.hex"}, ""},
        {{"p.asm", "p.vxm", "-L2", "p.txt", "-h", "p.hex", "-D", "debug.inf"}, {"p.txt", "p.hex"}, "-1\n"},
        {{"p.asm", "p.vxm", "-h", "a.hex", "-H", "p.hex"}, {"a.hex", "p.hex"}, ""},
        // Lower-case "-d" is no debug option; neither is "-D" at a position other than N - 1.
        {{"p.asm", "p.vxm", "-d", "debug.inf"}, {}, ""},
        {{"p.asm", "p.vxm", "-D", "debug.inf", "x"}, {}, ""},
        {{"p.asm", "p.vxm", "-X", "p.txt"}, {}, ""},
    };
    for (const auto& c : cases) {
        for (const char* f : {"p.txt", "p.hex", "a.hex", "debug.inf", "p.vxm", "p.sym"})
            fs::remove(path(f));
        const Result r = vexmasm(c.args);
        // c.args[2], the first option, labels each failure; every case has at least four
        // arguments.
        EXPECT_EQ(r.status, 0) << c.args[2];
        EXPECT_EQ(r.out, kBanner + kProgramConsole) << c.args[2];
        for (const char* f : {"p.txt", "p.hex", "a.hex"}) {
            const bool expected = std::find(c.written.begin(), c.written.end(), f) != c.written.end();
            EXPECT_EQ(fs::exists(path(f)), expected) << c.args[2] << " " << f;
        }
        // The outcome file exists only for the "-D" cases, and after a successful run it holds
        // "-1".
        EXPECT_EQ(fs::exists(path("debug.inf")), !c.debug.empty()) << c.args[2];
        if (!c.debug.empty()) {
            EXPECT_EQ(slurp_text(path("debug.inf")), c.debug);
        }
    }
}

TEST_F(Vexmasm, ListingKindsAndHexContent) {
    spit(path("p.asm"), kProgram);
    // Both runs write p.vxm; -L lists one byte per line and -L2 one instruction per line, as the
    // expected texts show.
    ASSERT_EQ(vexmasm({"p.asm", "p.vxm", "-L", "b.txt", "-H", "p.hex"}).status, 0);
    ASSERT_EQ(vexmasm({"p.asm", "p.vxm", "-L2", "i.txt"}).status, 0);
    EXPECT_EQ(slurp_text(path("b.txt")), "00 40  ; LDA  #00H\n01 00  ; \n02 F0  ; HLT\n");
    EXPECT_EQ(slurp_text(path("i.txt")), "00 40 00 ; LDA  #00H\n02 F0    ; HLT\n");
    // Only the first record line of the HEX file, with its line end, is compared.
    EXPECT_EQ(slurp_text(path("p.hex")).substr(0, 44), ":100000004000F000000000000000000000000000C0\n");
}

TEST_F(Vexmasm, AssemblyErrorOnConsole) {
    spit(path("p.asm"), "X: LDA #X\nX: HLT\n");
    // Lower-case "-d" is no debug option, so the error goes to the console; on an error neither
    // the object nor the symbol file is written.
    const Result r = vexmasm({"p.asm", "p.vxm", "-d", "debug.inf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "\nLINHA    LDA  #00H\n   HLT\n\n Erro na linha:2   - Label ja declarado.\n");
    EXPECT_FALSE(fs::exists(path("debug.inf")));
    EXPECT_FALSE(fs::exists(path("p.vxm")));
    EXPECT_FALSE(fs::exists(path("p.sym")));
}

TEST_F(Vexmasm, AssemblyErrorInTheOutcomeFile) {
    spit(path("p.asm"), "X: LDA #X\nX: HLT\n");
    spit(path("debug.inf"), "-1\n");
    // With "-D" the error goes into the outcome file, replacing its old "-1", and the console
    // stops after the first listed line.
    const Result r = vexmasm({"p.asm", "p.vxm", "-D", "debug.inf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "\nLINHA    LDA  #00H\n");
    // The outcome file holds the error's line number, then its message.
    EXPECT_EQ(slurp_text(path("debug.inf")), "2\nLabel ja declarado.\n");
}

TEST_F(Vexmasm, ProgramTooBigLeavesAnEmptyObjectFile) {
    spit(path("p.asm"), "ORG 0FEH\nLDA #1\n\n");
    Result r = vexmasm({"p.asm", "p.vxm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner +
                         "ME=4 ORG 0FEH\nME=0 LDA #1\nME=4 \n\n\n Erro na linha:3   - Codigo nao cabe na "
                         "mem\xC3\xB3ria.\n");
    // The object file is still created, but with no bytes in it.
    EXPECT_TRUE(fs::exists(path("p.vxm")));
    EXPECT_EQ(fs::file_size(path("p.vxm")), 0u);
    r = vexmasm({"p.asm", "p.vxm", "-D", "debug.inf"});
    EXPECT_EQ(r.status, 1);
    // The outcome file carries the message with different bytes from the console text.
    EXPECT_EQ(slurp_text(path("debug.inf")), "3\nCodigo nao cabe na mem\xF3ria.\n");
}

TEST_F(Vexmasm, FilesThatCannotBeCreated) {
    spit(path("p.asm"), kProgram);
    // Directories with these names make creating the listing and HEX outputs fail.
    fs::create_directory(path("dir.txt"));
    fs::create_directory(path("dir.hex"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"p.asm", "no/such/dir/p.vxm"}, "\n Nome do output invalido !\n"},
        {{"p.asm", "p.vxm", "-L", "dir.txt"}, "PC=2\n Nome do output da listagem invalido !\n"},
        {{"p.asm", "p.vxm", "-L2", "dir.txt"}, "PC=2\n Nome do output da listagem invalido !\n"},
        {{"p.asm", "p.vxm", "-H", "dir.hex"}, "PC=2\n Nome do output do .HEX invalido !\n"},
        {{"p.asm", "p.vxm", "-D", "dir.txt"}, "PC=2\n Nome do arquivo de depuracao invalido !\n"},
    };
    for (const auto& c : cases) {
        const Result r = vexmasm(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        // Checked first because substr with a start past the end would throw instead of failing
        // the test.
        ASSERT_GE(r.out.size(), c.message.size());
        EXPECT_EQ(r.out.substr(r.out.size() - c.message.size()), c.message);
    }
    // The symbol file goes beside the source; when it cannot be written no success is announced.
    fs::create_directory(path("q.sym"));
    // q.sym as a directory beside q.asm blocks the symbol file, while the object file name stays
    // valid.
    spit(path("q.asm"), kProgram);
    const Result r = vexmasm({"q.asm", "q.vxm", "-D", "debug.inf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner +
                         "\nLINHA    LDA  #00H\nME=0 LDA  #00H\nME=0 HLT\nPC=2\n Nome do arquivo de simbolos "
                         "invalido !\n");
    // No outcome file is written either, even though "-D" was given.
    EXPECT_FALSE(fs::exists(path("debug.inf")));
}

// An output named like the source, however it is spelled, is refused as an invalid name and the
// source keeps its bytes: the listing of prog.txt, the object file prog.vxm, the outcome file on an
// assembly error, the symbol file of prog.sym.
TEST_F(Vexmasm, OutputsNeverReplaceTheSource) {
    struct Case {
        std::string source;
        std::string text;
        std::vector<std::string> args;
        std::string message;
    };
    const std::string bad = "X: LDA #X\nX: HLT\n";
    // Each case names an output the same file as the source, spelled plainly or with "./".
    const std::vector<Case> cases{
        {"p.asm", kProgram, {"p.asm", "p.asm"}, "\n Nome do output invalido !\n"},
        {"p.asm", kProgram, {"p.asm", "./p.asm"}, "\n Nome do output invalido !\n"},
        {"p.txt",
         kProgram,
         {"p.txt", "p.vxm", "-L2", "p.txt"},
         "PC=2\n Nome do output da listagem invalido !\n"},
        {"p.txt",
         kProgram,
         {"p.txt", "p.vxm", "-L", "./p.txt"},
         "PC=2\n Nome do output da listagem invalido !\n"},
        {"p.hex", kProgram, {"p.hex", "p.vxm", "-H", "p.hex"}, "PC=2\n Nome do output do .HEX invalido !\n"},
        {"p.sym", kProgram, {"p.sym", "p.vxm"}, "PC=2\n Nome do arquivo de simbolos invalido !\n"},
        {"p.inf",
         kProgram,
         {"p.inf", "p.vxm", "-D", "p.inf"},
         "PC=2\n Nome do arquivo de depuracao invalido !\n"},
        {"p.inf",
         bad,
         {"p.inf", "p.vxm", "-D", "p.inf"},
         "\n Nome do arquivo de depuracao invalido !\n   HLT\n\n Erro na linha:2   - Label ja declarado.\n"},
    };
    for (const auto& c : cases) {
        spit(path(c.source), c.text);
        const Result r = vexmasm(c.args);
        EXPECT_EQ(r.status, 1) << c.args[1];
        ASSERT_GE(r.out.size(), c.message.size()) << c.args[1];
        EXPECT_EQ(r.out.substr(r.out.size() - c.message.size()), c.message) << c.args[1];
        // The source must still hold exactly the bytes written before the run.
        EXPECT_EQ(slurp(path(c.source)), c.text) << c.args[1];
        // Removed so that a later case does not find an earlier source.
        fs::remove(path(c.source));
    }
}

TEST_F(Vexmasm, SourceWithBlanksAndCrLfInOtherDirectory) {
    // Blanks and a dot in the directory name and in the file name; CR LF line ends in the source.
    fs::create_directories(path("my dir.v1"));
    spit(path("my dir.v1/p q.asm"), "X: LDA #X\r\nHLT\r\n");
    const Result r = vexmasm({"my dir.v1/p q.asm", "out.vxm"});
    EXPECT_EQ(r.out, kBanner + kProgramConsole);
    // The symbol file is written beside the source in the other directory, not in the working one.
    EXPECT_TRUE(fs::exists(path("my dir.v1/p q.sym")));
}

// A source saved by an editor as "UTF-8 with BOM", its first line a comment: the same run as without the
// mark, listing and outcome file included.
TEST_F(Vexmasm, ByteOrderMarkAtTheStartIsNoText) {
    const std::string source = "; soma\r\nX: LDA #X\r\nHLT\r\n";
    spit(path("plain.asm"), source);
    // The same source with the three-byte mark put in front.
    spit(path("bom.asm"), "\xEF\xBB\xBF" + source);
    for (const char* name : {"plain", "bom"}) {
        const std::string n = name;
        const Result r = vexmasm({n + ".asm", n + ".vxm", "-L", n + ".txt", "-D", n + ".inf"});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, kBanner + "\nLINHA    LDA  #00H\nME=4 \nME=0 LDA  #00H\nME=0 HLT\nPC=2\n Sucesso.\n")
            << name;
        EXPECT_EQ(slurp_text(path(n + ".inf")), "-1\n") << name;
    }
    // Object, listing and symbol files must be byte for byte the same with and without the mark.
    EXPECT_EQ(slurp(path("bom.vxm")), slurp(path("plain.vxm")));
    EXPECT_EQ(slurp(path("bom.txt")), slurp(path("plain.txt")));
    EXPECT_EQ(slurp(path("bom.sym")), slurp(path("plain.sym")));
}

// Third-party Intel HEX readers must read our file back to the object file's bytes.
TEST_F(Vexmasm, HexFileReadsBackWithObjcopyAndSrecord) {
    // Uses ORG, a label, a relative JMP and DB, so the HEX file has more than a few bytes to
    // carry.
    spit(path("p.asm"), "ORG 10H\nX: LDA X\nADD #0FFH\nSTA 0F0H\nJMP X,R\nDB #1,#2,#-1\nHLT\n");
    ASSERT_EQ(vexmasm({"p.asm", "p.vxm", "-H", "p.hex"}).status, 0);
    const std::string object = slurp(path("p.vxm"));
    // The expected reader output is the object file minus its last byte, padded with zero bytes to
    // 256.
    std::string image = object.substr(0, object.size() - 1);
    image.resize(256, '\0');

#ifdef _WIN32
    // The skip comes before any std::system call, so no shell command runs on Windows.
    GTEST_SKIP() << "the HEX readers are Linux tools; the Linux build runs them on the same bytes";
#endif
    // Each tool is checked on its own; with srec_cat missing the test skips only after the objcopy
    // check has run.
    if (std::system("command -v objcopy >/dev/null 2>&1") != 0) GTEST_SKIP() << "objcopy not installed";
    // Single quotes keep blanks in the temporary path from splitting the cd argument.
    const std::string cd = "cd '" + dir_.string() + "' && ";
    ASSERT_EQ(std::system((cd + "objcopy -I ihex -O binary p.hex objcopy.bin").c_str()), 0);
    EXPECT_EQ(slurp(path("objcopy.bin")), image);

    if (std::system("command -v srec_cat >/dev/null 2>&1") != 0) GTEST_SKIP() << "srecord not installed";
    // srec_cat's standard error goes to srec.err, which must stay empty: no warnings about the
    // file.
    ASSERT_EQ(std::system((cd + "srec_cat p.hex -Intel -o srec.bin -Binary 2>srec.err").c_str()), 0);
    EXPECT_EQ(slurp(path("srec.bin")), image);
    EXPECT_EQ(slurp(path("srec.err")), "");
}

}  // namespace

// The board link's files on bytes: load.bat, the download tool's directory, HARD.MEM both ways, and the
// read-back into the machine's data section; where the board's programs are found, how they are started
// and what a failed download tells.
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#endif

#include "board/board_files.h"
#include "board/board_programs.h"
#include "board/process/windows_start.h"
#include "sim/simulator.h"

namespace vexm::board {
namespace {

using common::OutputTail;

// The expected text shows the rule: the first line sets XSTOOLS_BIN_DIR to the tool's directory.
// The second line runs the tool unquoted, then the quoted .bit path, then the quoted source path
// with ".asm" turned into ".hex". Both lines end in CR LF, the last one too.
TEST(LoadBat, TwoLinesEndedByCrLf) {
    EXPECT_EQ(load_bat_text("c:\\xstools\\bin\\xsload.exe", "c:\\viredu40.bit", "C:\\cursos\\soma.asm"),
              "set XSTOOLS_BIN_DIR=c:\\xstools\\bin\r\n"
              "c:\\xstools\\bin\\xsload.exe \"c:\\viredu40.bit\" \"C:\\cursos\\soma.hex\"\r\n");
    EXPECT_EQ(load_bat_text("D:\\tools\\XSLOAD.EXE", "D:\\b\\v.bit", "D:\\p\\x.asm"),
              "set XSTOOLS_BIN_DIR=D:\\tools\r\nD:\\tools\\XSLOAD.EXE \"D:\\b\\v.bit\" \"D:\\p\\x.hex\"\r\n");
    // Forward slashes and spaces pass through unchanged. The directory is cut at the last '/', and
    // the tool's path stays unquoted even though it holds a space.
    EXPECT_EQ(
        load_bat_text("/opt/xs tools/bin/xsload", "/home/ana/placa.bit", "/home/ana/meus programas/soma.asm"),
        "set XSTOOLS_BIN_DIR=/opt/xs tools/bin\r\n"
        "/opt/xs tools/bin/xsload \"/home/ana/placa.bit\" \"/home/ana/meus programas/soma.hex\"\r\n");
}

// Per the cases, only the final name decides, with case ignored and ".exe" optional: "XSLoad"
// counts as the tool and "xsload2" does not. tool_directory works whatever the answer is.
TEST(LoadBat, TheToolIsKnownByItsFileName) {
    struct Case {
        const char* path;
        bool is_tool;
        const char* directory;
    };
    // The directory is everything before the last separator of either kind, without that
    // separator. A bare name with no separator gives an empty directory.
    const Case cases[] = {
        {"c:\\xstools\\bin\\xsload.exe", true, "c:\\xstools\\bin"},
        {"D:\\tools\\XSLOAD.EXE", true, "D:\\tools"},
        {"/usr/local/bin/xsload", true, "/usr/local/bin"},
        {"/a/very/long/directory/name/XSLoad", true, "/a/very/long/directory/name"},
        {"/usr/bin/xsload2", false, "/usr/bin"},
        {"C:\\tools\\notepad.exe", false, "C:\\tools"},
        {"xsload", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_xsload_path(c.path), c.is_tool) << c.path;
        EXPECT_EQ(tool_directory(c.path), c.directory) << c.path;
    }
}

// One row of the table: the file's bytes, whether its writer has finished, the values expected,
// and the 1-based line of the first bad field (0 when there is none).
struct HardMemCase {
    const char* name;
    std::string bytes;
    bool complete;
    std::vector<std::uint8_t> values;
    int bad_line;
};

class HardMemReading : public ::testing::TestWithParam<HardMemCase> {};

// A bad field anywhere yields no values at all, not even the ones read before it. The cases
// "Garbage" and "TooBig" show this.
TEST_P(HardMemReading, ReadsDecimalBytes) {
    const HardMemCase& c = GetParam();
    const HardMem got = read_hard_mem(c.bytes, c.complete);
    EXPECT_EQ(got.values, c.values);
    EXPECT_EQ(got.bad_line, c.bad_line);
}

// Fields are split by commas and line ends, and blanks and empty fields are skipped. Each field
// must be a decimal from 0 to 255, and leading zeros are allowed only up to some length: 17
// characters are refused even though the value is 1. With complete false, a last field not closed
// by a comma or line end is held back, since the writer may be in the middle of it: "10,20,2"
// gives 10,20.
INSTANTIATE_TEST_SUITE_P(
    Files, HardMemReading,
    ::testing::Values(HardMemCase{"Commas", "10,20", true, {10, 20}, 0},
                      HardMemCase{"LineEnds", "10\r\n20\n255\n", true, {10, 20, 255}, 0},
                      HardMemCase{"BlanksAndEmptyFields", " 1 , 2,,\n\n3,\n", true, {1, 2, 3}, 0},
                      HardMemCase{"Garbage", "10,20\nab,1\n", true, {}, 2},
                      HardMemCase{"TooBig", "1,2,300", true, {}, 1},
                      HardMemCase{"Negative", "-1", true, {}, 1},
                      HardMemCase{"HalfWritten", "10,20,2", false, {10, 20}, 0},
                      HardMemCase{"HalfWrittenEndsAtComma", "10,20,", false, {10, 20}, 0},
                      HardMemCase{"SettledLastNumber", "10,20,2", true, {10, 20, 2}, 0},
                      HardMemCase{"LeadingZeros", "0010,000255\n00,0\n", true, {10, 255, 0, 0}, 0},
                      HardMemCase{"LeadingZerosStillNoByte", "7\n0256\n", true, {}, 2},
                      HardMemCase{"ZerosWithoutEnd", "00000000000000001\n", true, {}, 1},
                      HardMemCase{"Empty", "", true, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// v*7 wraps in a byte, so v=37 gives 259-256=3. The round trip is read with complete=false and
// still gets all 40 values, so the written text must close its last number with a separator;
// otherwise that number would be held back.
TEST(HardMem, WrittenTextReadsBack) {
    std::vector<std::uint8_t> values;
    for (int v = 0; v < 40; ++v)
        values.push_back(static_cast<std::uint8_t>(v * 7));
    const std::string text = hard_mem_text(values);
    EXPECT_EQ(text.substr(0, 12), "0,7,14,21,28");
    EXPECT_EQ(read_hard_mem(text, false).values, values);
}

// Values go in from bounds.data_start: 10 lands at 0x80 as 0x0A and 20 at 0x81 as 0x14. PC and Z
// are checked afterwards to show that loading the board's results leaves the registers alone.
TEST(HardMem, TenAndTwentyAt80h) {
    sim::Simulator sim;
    sim.bounds.data_start = 0x80;
    sim.state.PC = 0x05;
    sim.state.Z = 1;
    sim.write_hardware_values(read_hard_mem("10,20\n", false).values);
    EXPECT_EQ(sim.state.memory[0x80], 0x0A);
    EXPECT_EQ(sim.state.memory[0x81], 0x14);
    EXPECT_EQ(sim.state.PC, 0x05);
    EXPECT_EQ(sim.state.Z, 1);
}

// The data section has only 0xFE and 0xFF, so 10 and 20 fill it. 30 and 40 are dropped rather than
// written to 0x00, and AC is untouched.
TEST(HardMem, ValuesGoFromTheDataSectionOnAndNeverPastTheLastCell) {
    sim::Simulator sim;
    sim.bounds.data_start = 0xFE;
    sim.bounds.data_end = 0xFF;
    sim.state.AC = 0x12;
    sim.state.memory[0x00] = 0x77;
    sim.write_hardware_values({10, 20, 30, 40});  // more numbers than cells
    EXPECT_EQ(sim.state.memory[0xFE], 10);
    EXPECT_EQ(sim.state.memory[0xFF], 20);
    EXPECT_EQ(sim.state.memory[0x00], 0x77);  // no wrap-around
    EXPECT_EQ(sim.state.AC, 0x12);
}

// Per the expected lists, the user's directory comes first, then (off Windows)
// /usr/local/lib/vexmira, then the program's directory, then that directory's ../libexec/vexmira.
// The pieces are joined as text, with no ".." folded away.
TEST(BoardPrograms, TheRunnerIsLookedForInTheUsersThenTheLabsThenThePracticeBoards) {
#ifdef _WIN32
    EXPECT_EQ(runner_dirs("C:\\Users\\ana\\vexmsim", "C:\\vexmira"),
              (std::vector<std::string>{"C:\\Users\\ana\\vexmsim", "C:\\vexmira",
                                        "C:\\vexmira\\..\\libexec\\vexmira"}));
#else
    EXPECT_EQ(runner_dirs("/home/ana/.local/share/vexmsim", "/usr/bin"),
              (std::vector<std::string>{"/home/ana/.local/share/vexmsim", "/usr/local/lib/vexmira",
                                        "/usr/bin", "/usr/bin/../libexec/vexmira"}));
#endif
}

// The runner's path is the program directory plus ZUDIZ40I.exe, unquoted. The HARD.MEM path always
// follows in quotes, even when it holds no space.
TEST(BoardPrograms, TheRunnersCommandLineQuotesHardMemAlways) {
#ifdef _WIN32
    // Qt writes paths with "/": the line has the platform's own.
    EXPECT_EQ(runner_command_line("C:/Program Files/vexmira", "C:/Users/ana/vexmsim/HARD.MEM"),
              "C:\\Program Files\\vexmira\\ZUDIZ40I.exe \"C:\\Users\\ana\\vexmsim\\HARD.MEM\"");
    // Backslash input passes as it is. native_separators turns '/' into '\' on Windows and leaves
    // paths untouched elsewhere.
    EXPECT_EQ(runner_command_line("C:\\T", "C:\\T\\HARD.MEM"), "C:\\T\\ZUDIZ40I.exe \"C:\\T\\HARD.MEM\"");
    EXPECT_EQ(native_separators("C:/xstools/bin/xsload.exe"), "C:\\xstools\\bin\\xsload.exe");
#else
    EXPECT_EQ(runner_command_line("/opt/vexmira", "/home/ana/HARD.MEM"),
              "/opt/vexmira/ZUDIZ40I.exe \"/home/ana/HARD.MEM\"");
    EXPECT_EQ(native_separators("/usr/bin/xsload"), "/usr/bin/xsload");
#endif
}

TEST(BoardPrograms, OnlyTheUntouchedDefaultGoesToThePracticeBoard) {
#ifdef _WIN32
    // There the default is where a lab keeps the real tool.
    EXPECT_FALSE(uses_practice_xsload("c:\\xstools\\bin\\xsload.exe"));
    EXPECT_EQ(practice_xsload_candidates("C:\\vexmira").front(), "C:\\vexmira\\xsload.exe");
#else
    // Off Windows, only this exact default spelling sends the download to the practice board. An
    // uppercase spelling counts as a path the user chose, since the comparison here is
    // case-sensitive.
    EXPECT_TRUE(uses_practice_xsload("c:\\xstools\\bin\\xsload.exe"));
    EXPECT_FALSE(uses_practice_xsload("/opt/xstools/bin/xsload"));
    EXPECT_FALSE(uses_practice_xsload("C:\\XSTOOLS\\BIN\\XSLOAD.EXE"));  // chosen: used as chosen
    // The practice tool is looked for beside the program first, then in ../libexec/vexmira
    // relative to it.
    EXPECT_EQ(practice_xsload_candidates("/usr/bin"),
              (std::vector<std::string>{"/usr/bin/xsload", "/usr/bin/../libexec/vexmira/xsload"}));
#endif
}

// The 5000 CRLF-ended lines run past the byte cap, so only the newest bytes are kept. last_lines
// skips trailing lines that hold only blanks, drops the CR and joins lines with "\n", with no
// newline after the last.
TEST(DownloadOutput, KeepsTheNewestBytesAndTheLastLines) {
    OutputTail tail;
    for (int k = 1; k <= 5000; ++k)
        tail.append("linha " + std::to_string(k) + "\r\n");
    tail.append("\n   \n");
    EXPECT_EQ(tail.last_lines(3), "linha 4998\nlinha 4999\nlinha 5000");

    OutputTail one;
    // A single line twice the byte cap, with no line end, comes back cut to kMaxLineChars
    // characters. An empty tail gives an empty string.
    one.append(std::string(OutputTail::kMaxBytes * 2, 'x'));  // one line without end
    EXPECT_EQ(one.last_lines(10), std::string(OutputTail::kMaxLineChars, 'x'));
    EXPECT_EQ(OutputTail{}.last_lines(10), "");
}

// Exit code 0 is the only case that is not a failure. The details are one sentence on how the tool
// ended, a blank line, then the tool's last lines from the tail.
TEST(DownloadOutput, AFailureTellsHowTheToolEndedAndWhatItSaid) {
    OutputTail said;
    said.append("xsload: carregando\nxsload: arquivo HEX ilegivel: /tmp/x.hex\n");
    struct Case {
        DownloadEnd::Kind kind;
        int exit_code;
        const char* details;  // nullptr: no failure
    };
    // The Crashed row keeps exit code 0 to show that the kind, not the code, makes it a failure.
    const Case cases[] = {
        {DownloadEnd::Kind::Exited, 0, nullptr},
        {DownloadEnd::Kind::Exited, 1,
         "O xsload terminou com o código 1.\n\nxsload: carregando\nxsload: arquivo HEX ilegivel: /tmp/x.hex"},
        {DownloadEnd::Kind::Crashed, 0,
         "O xsload terminou de forma anormal.\n\nxsload: carregando\nxsload: arquivo HEX ilegivel: "
         "/tmp/x.hex"},
    };
    for (const Case& c : cases) {
        DownloadEnd end;
        end.kind = c.kind;
        end.exit_code = c.exit_code;
        EXPECT_EQ(download_failed(end), c.details != nullptr);
        if (c.details) {
            EXPECT_EQ(download_failure_details(end, said), c.details);
        }
    }
    // NotStarted names the program that would not start. With an empty tail, nothing follows the
    // sentence.
    DownloadEnd not_started;
    not_started.kind = DownloadEnd::Kind::NotStarted;
    not_started.program = "/opt/xs/xsload";
    EXPECT_TRUE(download_failed(not_started));
    EXPECT_EQ(download_failure_details(not_started, OutputTail{}),
              "Não foi possível iniciar o xsload: /opt/xs/xsload");
}

#ifdef _WIN32

// What Windows itself does with load.bat and the runner's command line, under Wine in the cross build: the
// probe program stands in for xsload.exe and ZUDIZ40I.exe and reports how it was started.
namespace fs = std::filesystem;

std::string utf8(const std::wstring& wide) {
    // The first call only measures the UTF-8 size and the second fills the buffer of that size.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// A path as the program holds it (the ANSI code page); empty when that code page cannot hold it.
std::string ansi(const fs::path& p) {
    const std::wstring wide = p.wstring();
    BOOL defaulted = FALSE;
    // WC_NO_BEST_FIT_CHARS, together with the defaulted flag, catches any character the code page
    // has no exact place for. That case returns empty so the test can skip instead of running on a
    // look-alike path.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                      static_cast<int>(wide.size()), nullptr, 0, nullptr, &defaulted);
    if (n <= 0 || defaulted) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(),
                        n, nullptr, nullptr);
    return out;
}

fs::path from_utf8(const std::string& bytes) {
    // This reverses the probe's UTF-8 lines into a path so fs::equivalent can compare actual
    // files.
    const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return fs::path(wide);
}

fs::path from_ansi(const std::string& bytes) {
    // This reads back bytes meant for the ANSI code page, such as what recode returns when going
    // from OEM to ACP.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return fs::path(wide);
}

// recode maps bytes from one code page to another. It gives nullopt when any character has no
// exact counterpart, and never substitutes a near one.
TEST(WindowsConsole, RecodesBetweenCodePagesExactly) {
    EXPECT_EQ(recode("A\xE7\xE3o \xED", 1252, 850), std::optional<std::string>("A\x87\xC6o \xA1"));
    EXPECT_EQ(recode("plain", 1252, 437), std::optional<std::string>("plain"));
    EXPECT_EQ(recode("\xE3", 1252, 437), std::nullopt);  // no "a" in place of "ã"
}

// With only ASCII in the paths, the Windows bytes of load.bat equal load_bat_text's text, line
// ends included.
TEST(WindowsConsole, PlainPathsGiveTheSameTwoLines) {
    EXPECT_EQ(load_bat_bytes("c:\\xstools\\bin\\xsload.exe", "c:\\viredu40.bit", "C:\\cursos\\soma.asm"),
              "set XSTOOLS_BIN_DIR=c:\\xstools\\bin\r\n"
              "c:\\xstools\\bin\\xsload.exe \"c:\\viredu40.bit\" \"C:\\cursos\\soma.hex\"\r\n");
}

// Each test gets its own temporary directory, named by process id and test name, whose leaf holds
// accented letters. VEXM_PROBE_OUT is set in this process's environment so the probe, once
// started, knows where to write its report.
class WindowsStart : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vexm-start-" + std::to_string(GetCurrentProcessId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
               L"Pr\u00e1tica \u00e7\u00e3o";
        // Clears what a previous run with the same id and test name left behind.
        fs::remove_all(dir_.parent_path());
        fs::create_directories(dir_);
        // start_detached and load_bat_bytes take ANSI strings, so a directory the ANSI code page
        // cannot hold cannot be tested here.
        if (ansi(dir_).empty()) GTEST_SKIP() << "the ANSI code page here cannot hold the test's paths";
        _wputenv_s(L"VEXM_PROBE_OUT", (dir_ / L"probe.txt").wstring().c_str());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_.parent_path(), ec);
    }
    // PROBE_PATH is copied under the name the code under test starts, such as ZUDIZ40I.exe or
    // xsload.exe.
    void put_probe(const fs::path& as) {
        fs::create_directories(as.parent_path());
        fs::copy_file(PROBE_PATH, as, fs::copy_options::overwrite_existing);
    }
    // The probe's report: command line, window state asked for, XSTOOLS_BIN_DIR.
    std::vector<std::string> report() {
        const fs::path file = dir_ / L"probe.txt";
        std::string text;
        // start_detached does not wait for the program. The probe creates the file before writing
        // to it, so the file can be seen empty at first. This loop polls up to 300 times, 100 ms
        // apart (about 30 s), until the text ends with "end\n".
        for (int i = 0; i < 300; ++i) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
            if (text.size() >= 4 && text.compare(text.size() - 4, 4, "end\n") == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    static std::string interpreter() {
        const char* comspec = std::getenv("ComSpec");
        // Falls back to a fixed cmd.exe path when ComSpec is not set.
        return comspec ? comspec : "C:\\windows\\system32\\cmd.exe";
    }
    fs::path dir_;
};

TEST_F(WindowsStart, TheRunnerGetsTheExactLineInANormalWindow) {
    put_probe(dir_ / "ZUDIZ40I.exe");
    const std::string dir = ansi(dir_);
    const std::string hard_mem = ansi(dir_ / "HARD.MEM");
    // The runner is started directly, not through the interpreter, with a normal window.
    ASSERT_TRUE(start_detached(runner_path(dir), runner_command_line(dir, hard_mem), WindowShow::Normal));
    const auto lines = report();
    // There are four lines: the command line, the window state, XSTOOLS_BIN_DIR (empty here) and
    // "end".
    ASSERT_EQ(lines.size(), 4u);
    // The probe sees the line exactly as built: the runner's path unquoted, then HARD.MEM in
    // quotes.
    EXPECT_EQ(lines[0],
              utf8(dir_.wstring()) + "\\ZUDIZ40I.exe \"" + utf8((dir_ / "HARD.MEM").wstring()) + "\"");
    EXPECT_EQ(lines[1], std::to_string(SW_SHOWNORMAL));
}

TEST_F(WindowsStart, LoadBatRunsMinimisedAndItsAccentedPathsReachXsloadIntact) {
    const fs::path tools = dir_ / L"ferramentas \u00ed";
    put_probe(tools / "xsload.exe");
    // "ç" and "í" are in every OEM code page a Portuguese console uses (and in 437); "ã" is not in 437.
    const fs::path bit = dir_.parent_path() / L"Pra\u00e7a \u00ed" / "placa.bit";
    // The .bit lies in a sibling folder with its own accents, so the tool, .bit and .hex paths
    // each carry non-ASCII letters.
    fs::create_directories(bit.parent_path());
    std::ofstream(bit) << "bit";
    const fs::path source = dir_ / L"soma \u00e3.asm";
    const fs::path hex = dir_ / L"soma \u00e3.hex";  // the assembler has just written it
    // The .hex must exist: fs::equivalent below needs a real file, and only an existing file can
    // be named by its short name.
    std::ofstream(hex) << ":00000001FF\n";
    const std::string bytes = load_bat_bytes(ansi(tools / "xsload.exe"), ansi(bit), ansi(source));
    ASSERT_EQ(bytes.find("set XSTOOLS_BIN_DIR="), 0u);
    // The second CR LF, searched for after the first, sits at size-2, so the bytes are exactly two
    // lines, each ended by CR LF.
    ASSERT_EQ(bytes.size() - 2,
              bytes.find("\r\n", bytes.find("\r\n") + 2));  // two lines, each ended by CR LF
    const fs::path bat = dir_ / "load.bat";
    // The file is written in binary so the CR LF bytes reach the disk unchanged.
    std::ofstream(bat, std::ios::binary) << bytes;

    ASSERT_TRUE(start_detached(interpreter(), load_bat_command_line(interpreter(), ansi(bat)),
                               WindowShow::Minimized));
    const auto lines = report();
    ASSERT_EQ(lines.size(), 4u);
    // Where the console's code page holds ç, ã and í they arrive as they are; elsewhere as the files'
    // short names: either way the tool gets the very files.
    const std::string& line = lines[0];
    // For a line of the form X "B" "H", bit_at falls just after the first space and quote. The hex
    // field begins after the quote that opens the third quoted part.
    const std::size_t bit_at = line.find(" \"") + 2;
    const std::size_t bit_end = line.find('"', bit_at);
    const std::size_t hex_at = line.find('"', bit_end + 1) + 1;
    const std::size_t hex_end = line.find('"', hex_at);
    ASSERT_NE(hex_end, std::string::npos) << line;
    // fs::equivalent compares files, not spellings, so both the accented names and the short names
    // pass.
    EXPECT_TRUE(fs::equivalent(from_utf8(line.substr(0, bit_at - 2)), tools / "xsload.exe")) << line;
    EXPECT_TRUE(fs::equivalent(from_utf8(line.substr(bit_at, bit_end - bit_at)), bit)) << line;
    EXPECT_TRUE(fs::equivalent(from_utf8(line.substr(hex_at, hex_end - hex_at)), hex)) << line;
    // The third line is XSTOOLS_BIN_DIR as the batch file's set line left it for the tool.
    EXPECT_TRUE(fs::equivalent(from_utf8(lines[2]), tools)) << lines[2];
    // Only when the .bit path survives the ANSI-to-OEM recoding must it also arrive spelt out in
    // full.
    if (recode(ansi(bit), CP_ACP, CP_OEMCP)) {
        EXPECT_NE(line.find("\"" + utf8(bit.wstring()) + "\""), std::string::npos) << line;
    }

    // The minimised window: the interpreter is asked for it, as the probe shows when started the same way.
    std::error_code ec;
    // The old report already ends in "end", so it is removed first; otherwise report() would
    // return it at once.
    fs::remove(dir_ / L"probe.txt", ec);
    // The probe is started directly with Minimized, to show which window state that request
    // delivers.
    ASSERT_TRUE(start_detached(ansi(tools / "xsload.exe"), "xsload.exe", WindowShow::Minimized));
    EXPECT_EQ(report().at(1), std::to_string(SW_SHOWMINIMIZED));
}

TEST_F(WindowsStart, APathTheConsoleCannotHoldIsWrittenAsAName) {
    // "€" has a place in the ANSI code page 1252, none in the OEM code pages of a Portuguese console.
    const fs::path bit = dir_ / L"placa \u20ac.bit";
    std::ofstream(bit) << "bit";
    // The test applies only when ANSI holds the path and the console's OEM page does not.
    if (ansi(bit).empty() || recode(ansi(bit), CP_ACP, CP_OEMCP))
        GTEST_SKIP() << "the code pages here differ";
    // The tool's path is unquoted, so the first quote in the bytes opens the .bit path.
    const std::string bytes = load_bat_bytes("C:\\xs\\xsload.exe", ansi(bit), ansi(dir_ / "soma.asm"));
    const std::size_t open = bytes.find('"') + 1;
    const std::string written = bytes.substr(open, bytes.find('"', open) - open);
    // Read back as the console reads it, it names the same file.
    const auto back = recode(written, CP_OEMCP, CP_ACP);
    ASSERT_TRUE(back.has_value()) << written;
    // Read back through the console's code page, the spelling load_bat_bytes wrote still names the
    // .bit file.
    EXPECT_TRUE(fs::equivalent(from_ansi(*back), bit)) << written;
}

#endif

}  // namespace
}  // namespace vexm::board

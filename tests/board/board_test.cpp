// The board link's files on bytes: load.bat, the download tool's directory, HARD.MEM both ways, and the
// read-back into the machine's data section; where the board's programs are found, how they are started
// and what a failed download tells.
#include <gtest/gtest.h>

#include <string>

#include "board/board_files.h"
#include "board/board_programs.h"
#include "sim/simulator.h"

namespace vexm::board {
namespace {

TEST(LoadBat, TwoLinesEndedByCrLf) {
    EXPECT_EQ(load_bat_text("c:\\xstools\\bin\\xsload.exe", "c:\\viredu40.bit", "C:\\cursos\\soma.asm"),
              "set XSTOOLS_BIN_DIR=c:\\xstools\\bin\r\n"
              "c:\\xstools\\bin\\xsload.exe \"c:\\viredu40.bit\" \"C:\\cursos\\soma.hex\"\r\n");
    EXPECT_EQ(load_bat_text("D:\\tools\\XSLOAD.EXE", "D:\\b\\v.bit", "D:\\p\\x.asm"),
              "set XSTOOLS_BIN_DIR=D:\\tools\r\nD:\\tools\\XSLOAD.EXE \"D:\\b\\v.bit\" \"D:\\p\\x.hex\"\r\n");
    EXPECT_EQ(
        load_bat_text("/opt/xs tools/bin/xsload", "/home/ana/placa.bit", "/home/ana/meus programas/soma.asm"),
        "set XSTOOLS_BIN_DIR=/opt/xs tools/bin\r\n"
        "/opt/xs tools/bin/xsload \"/home/ana/placa.bit\" \"/home/ana/meus programas/soma.hex\"\r\n");
}

TEST(LoadBat, TheToolIsKnownByItsFileName) {
    struct Case {
        const char* path;
        bool is_tool;
        const char* directory;
    };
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

struct HardMemCase {
    const char* name;
    std::string bytes;
    bool complete;
    std::vector<std::uint8_t> values;
    int bad_line;
};

class HardMemReading : public ::testing::TestWithParam<HardMemCase> {};

TEST_P(HardMemReading, ReadsDecimalBytes) {
    const HardMemCase& c = GetParam();
    const HardMem got = read_hard_mem(c.bytes, c.complete);
    EXPECT_EQ(got.values, c.values);
    EXPECT_EQ(got.bad_line, c.bad_line);
}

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

TEST(HardMem, WrittenTextReadsBack) {
    std::vector<std::uint8_t> values;
    for (int v = 0; v < 40; ++v)
        values.push_back(static_cast<std::uint8_t>(v * 7));
    const std::string text = hard_mem_text(values);
    EXPECT_EQ(text.substr(0, 12), "0,7,14,21,28");
    EXPECT_EQ(read_hard_mem(text, false).values, values);
}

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

TEST(BoardPrograms, TheRunnerIsLookedForInTheUsersThenTheLabsThenThePracticeBoards) {
#ifdef _WIN32
    EXPECT_EQ(runner_dirs("C:\\Users\\ana\\vexmsim", "C:\\vexmira"),
              (std::vector<std::string>{"C:\\Users\\ana\\vexmsim", "C:\\vexmira", "C:\\vexmira\\..\\libexec\\vexmira"}));
#else
    EXPECT_EQ(runner_dirs("/home/ana/.local/share/vexmsim", "/usr/bin"),
              (std::vector<std::string>{"/home/ana/.local/share/vexmsim", "/usr/local/lib/vexmira", "/usr/bin",
                                        "/usr/bin/../libexec/vexmira"}));
#endif
}

TEST(BoardPrograms, TheRunnersCommandLineQuotesHardMemAlways) {
#ifdef _WIN32
    // Qt writes paths with "/": the line has the platform's own.
    EXPECT_EQ(runner_command_line("C:/Program Files/vexmira", "C:/Users/ana/vexmsim/HARD.MEM"),
              "C:\\Program Files\\vexmira\\ZUDIZ40I.exe \"C:\\Users\\ana\\vexmsim\\HARD.MEM\"");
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
    EXPECT_TRUE(uses_practice_xsload("c:\\xstools\\bin\\xsload.exe"));
    EXPECT_FALSE(uses_practice_xsload("/opt/xstools/bin/xsload"));
    EXPECT_FALSE(uses_practice_xsload("C:\\XSTOOLS\\BIN\\XSLOAD.EXE"));  // chosen: used as chosen
    EXPECT_EQ(practice_xsload_candidates("/usr/bin"),
              (std::vector<std::string>{"/usr/bin/xsload", "/usr/bin/../libexec/vexmira/xsload"}));
#endif
}

TEST(DownloadOutput, KeepsTheNewestBytesAndTheLastLines) {
    OutputTail tail;
    for (int k = 1; k <= 5000; ++k)
        tail.append("linha " + std::to_string(k) + "\r\n");
    tail.append("\n   \n");
    EXPECT_EQ(tail.last_lines(3), "linha 4998\nlinha 4999\nlinha 5000");

    OutputTail one;
    one.append(std::string(OutputTail::kMaxBytes * 2, 'x'));  // one line without end
    EXPECT_EQ(one.last_lines(10), std::string(OutputTail::kMaxLineChars, 'x'));
    EXPECT_EQ(OutputTail{}.last_lines(10), "");
}

TEST(DownloadOutput, AFailureTellsHowTheToolEndedAndWhatItSaid) {
    OutputTail said;
    said.append("xsload: carregando\nxsload: arquivo HEX ilegivel: /tmp/x.hex\n");
    struct Case {
        DownloadEnd end;
        bool failed;
        std::string details;
    };
    const Case cases[] = {
        {{DownloadEnd::Kind::Exited, 0, ""}, false, ""},
        {{DownloadEnd::Kind::Exited, 1, ""},
         true,
         "O xsload terminou com o código 1.\n\nxsload: carregando\nxsload: arquivo HEX ilegivel: /tmp/x.hex"},
        {{DownloadEnd::Kind::Crashed, 0, ""}, true, "O xsload terminou de forma anormal.\n\nxsload: carregando\n"
                                                    "xsload: arquivo HEX ilegivel: /tmp/x.hex"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(download_failed(c.end), c.failed);
        if (c.failed) {
            EXPECT_EQ(download_failure_details(c.end, said), c.details);
        }
    }
    const DownloadEnd not_started{DownloadEnd::Kind::NotStarted, 0, "/opt/xs/xsload"};
    EXPECT_TRUE(download_failed(not_started));
    EXPECT_EQ(download_failure_details(not_started, OutputTail{}),
              "Não foi possível iniciar o xsload: /opt/xs/xsload");
}

}  // namespace
}  // namespace vexm::board

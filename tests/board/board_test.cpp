// The board link's files on bytes: load.bat, the download tool's directory, HARD.MEM both ways, and the
// read-back into the machine's data section.
#include <gtest/gtest.h>

#include "board/board_files.h"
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

}  // namespace
}  // namespace vexm::board

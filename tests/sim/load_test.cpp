// Loading a program: the object file into memory, the symbol file into the tables, good files and bad.
#include <sys/stat.h>

#include "sim/program_files.h"
#include "sim_test_util.h"

namespace vexm::sim {
namespace {

using testing::bytes_of;
using testing::Recorder;
using testing::ScratchDir;

// Describes a symbol file for symbol_text; the defaults write the four bounds 0, -1, 0, -1, a line
// map of all zeros and a count of 0, and eol lets a case write CRLF endings.
struct SymbolSpec {
    std::vector<int> bounds{0, -1, 0, -1};
    std::vector<std::pair<int, int>> lines{};  // address, source line
    std::vector<std::pair<std::string, int>> symbols{};
    const char* eol = "\n";
};

// Writes the four bounds, then exactly 256 line-map lines with 0 for each address not listed, then
// the symbol count, then a name line and an address line per symbol.
std::string symbol_text(const SymbolSpec& s) {
    std::string t;
    for (const int b : s.bounds)
        t += std::to_string(b) + s.eol;
    std::array<int, 256> map{};
    for (const auto& [a, l] : s.lines)
        map[static_cast<std::size_t>(a)] = l;
    for (const int l : map)
        t += std::to_string(l) + s.eol;
    t += std::to_string(s.symbols.size()) + s.eol;
    for (const auto& [name, address] : s.symbols)
        t += name + s.eol + std::to_string(address) + s.eol;
    return t;
}

class LoadTest : public ::testing::Test {
  protected:
    // The display is the recorder from construction on, so each test sees every display call that
    // open and the view make.
    LoadTest() { sim.set_display(&rec); }

    ScratchDir dir;
    Simulator sim;
    Recorder rec;
};

TEST_F(LoadTest, LoadsMemorySymbolsAndShowsTheProgram) {
    const std::string path = dir.write("soma.vxm", bytes_of({0x44, 0x20, 0xF0, 0x00}));
    dir.write("soma.sym", symbol_text({.bounds = {0, 2, 0x20, 0x21},
                                       .lines = {{0, 2}, {1, 2}, {2, 3}},
                                       .symbols = {{"A", 0x20}, {"B", 0x21}}}));
    // Leftover AC, halted and stop state from a previous run, so the checks below show that a load
    // clears them.
    sim.state.AC = 0x55;
    sim.halted = true;
    sim.stop();

    EXPECT_EQ(sim.open(path), LoadStatus::Loaded);

    EXPECT_EQ(sim.object_file_name, path);
    EXPECT_EQ(sim.state.memory[0x00], 0x44);
    EXPECT_EQ(sim.state.memory[0x02], 0xF0);
    EXPECT_EQ(sim.bounds, (SectionBounds{0, 2, 0x20, 0x21}));
    EXPECT_EQ(sim.line_map[0x02], 3);
    EXPECT_EQ(sim.variables, (VariableList{{"A", 0x20}, {"B", 0x21}}));
    EXPECT_EQ(sim.state.AC, 0x00);
    EXPECT_FALSE(sim.halted);
    EXPECT_FALSE(sim.stop_requested);
    EXPECT_EQ(sim.view().mem_line(0), "00  LDA 20H");
    EXPECT_EQ(sim.view().mem_line(0x1F), "20  DADOS");
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"show_variables 2", "atualiza_mem", "reseta",
                                                   "select_mem_line 0", "select_source_line 1"}));
}

TEST_F(LoadTest, LoadClearsStoreMarksAndTablesOfThePreviousProgram) {
    // LDA #07h, STA 01h, HLT: the store writes over the LDA's own operand byte, which sets the
    // store mark at 01h.
    const std::string path = dir.write("p.vxm", bytes_of({0x40, 0x07, 0x24, 0x01, 0xF0}));
    ASSERT_EQ(sim.open(path), LoadStatus::Loaded);
    sim.run_max();
    ASSERT_EQ(sim.store_mark[0x01], 1);

    // The dialog dismissed: the current file is loaded again.
    EXPECT_EQ(sim.open(std::nullopt), LoadStatus::Loaded);
    // Loading the same file again clears the marks and puts back the file's bytes and PC 00h.
    EXPECT_EQ(sim.store_mark[0x01], 0);
    EXPECT_EQ(sim.state.memory[0x01], 0x07);
    EXPECT_EQ(sim.state.PC, 0x00);
    EXPECT_EQ(sim.view().memhex_line(0), " 40  07 ");
}

TEST_F(LoadTest, DismissedFirstDialogClearsMemoryButNotTheView) {
    // An earlier edit makes the view show HLT at 00h; the dismissed dialog with no current file
    // zeroes memory but makes no display call, so that line stays.
    sim.edit_memory("0", "F0");
    rec.calls.clear();
    sim.state.AC = 0x12;
    EXPECT_EQ(sim.open(std::nullopt), LoadStatus::NoFile);
    EXPECT_EQ(sim.state.memory, Memory{});
    EXPECT_EQ(sim.state.AC, 0x12);
    EXPECT_EQ(sim.view().mem_line(0), "00  HLT");
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(LoadTest, UnreadableObjectFileLeavesTheCurrentProgram) {
    const std::string good = dir.write("good.vxm", bytes_of({0x40, 0x07, 0xF0}));
    ASSERT_EQ(sim.open(good), LoadStatus::Loaded);
    sim.step();
    const MachineState before = sim.state;
    rec.calls.clear();

    // Each bad path fails in its own way: a missing file, a directory, a FIFO and /dev/zero, a
    // device that never ends; none of them may change the state, the file name or the display.
    std::filesystem::create_directory(dir.file("dir.vxm"));
    std::vector<std::string> bad_paths = {dir.file("missing.vxm"), dir.file("dir.vxm")};
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(dir.file("fifo.vxm").c_str(), 0600), 0);
    bad_paths.push_back(dir.file("fifo.vxm"));
    bad_paths.push_back("/dev/zero");
#endif
    for (const std::string& bad : bad_paths) {
        EXPECT_EQ(sim.open(bad), LoadStatus::Unreadable) << bad;
    }
    EXPECT_EQ(sim.state, before);
    EXPECT_EQ(sim.object_file_name, good);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(LoadTest, ObjectFileSizes) {
    struct Case {
        const char* name;
        std::size_t size;
    };
    for (const Case c : {Case{"empty", 0}, Case{"short", 3}, Case{"exact", 256}, Case{"oversized", 300}}) {
        std::string bytes;
        // Every byte has its high bit set, so no file byte can be mistaken for the zero fill
        // beyond the file's end.
        for (std::size_t i = 0; i < c.size; ++i)
            bytes += static_cast<char>(0x80 | (i & 0x7F));
        const std::string path = dir.write(std::string(c.name) + ".vxm", bytes);
        const auto image = read_object_file(path);
        ASSERT_TRUE(image) << c.name;
        // The image size is the file size capped at 256: 0, 3, 256 and 256 for the four cases; an
        // empty or short file still loads.
        EXPECT_EQ(image->size, static_cast<int>(std::min<std::size_t>(c.size, 256))) << c.name;
        for (std::size_t a = 0; a < 256; ++a) {
            const int expected = a < c.size ? (0x80 | (a & 0x7F)) : 0;
            ASSERT_EQ(image->memory[a], expected) << c.name << " at " << a;
        }
        EXPECT_EQ(sim.open(path), LoadStatus::Loaded) << c.name;
    }
}

TEST_F(LoadTest, MissingSymbolFileGivesNoSectionsNoLinesNoVariables) {
    const std::string with = dir.write("with.vxm", bytes_of({0xF0}));
    dir.write("with.sym", symbol_text({.bounds = {0, 0, 5, 6}, .lines = {{0, 4}}, .symbols = {{"X", 5}}}));
    const std::string without = dir.write("without.vxm", bytes_of({0x40, 0x01}));
    ASSERT_EQ(sim.open(with), LoadStatus::Loaded);
    // Opening a file with no .sym beside it must drop the previous program's bounds, lines and
    // variables, not keep them.
    ASSERT_EQ(sim.open(without), LoadStatus::Loaded);
    EXPECT_EQ(sim.bounds, SectionBounds{});
    EXPECT_EQ(sim.line_map, LineMap{});
    EXPECT_TRUE(sim.variables.empty());
    EXPECT_EQ(sim.view().mem_line(0), "00  LDA #01H");
}

TEST_F(LoadTest, SymbolFileBesideTheObjectFileEvenWithADotInADirectory) {
    std::filesystem::create_directory(dir.file("a.b"));
    const std::string path = dir.write("a.b/prog.vxm", bytes_of({0xF0}));
    dir.write("a.b/prog.sym", symbol_text({.symbols = {{"Q", 1}}}));
    ASSERT_EQ(sim.open(path), LoadStatus::Loaded);
    EXPECT_EQ(sim.variables, (VariableList{{"Q", 1}}));
    // Only the extension of the file name is replaced, so the dot in the directory a.b is kept,
    // with backslash separators as well.
    EXPECT_EQ(symbol_path_of("C:\\a.b\\prog.vxm"), "C:\\a.b\\prog.sym");
    EXPECT_EQ(symbol_path_of("x.v"), "");
}

struct SymbolCase {
    const char* name;
    std::string text;
    SectionBounds bounds;
    std::vector<std::pair<int, int>> lines;  // address, expected source line
    VariableList variables;
};

void PrintTo(const SymbolCase& c, std::ostream* os) {
    *os << c.name;
}

class SymbolText : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(SymbolText, Reads) {
    const SymbolCase& c = GetParam();
    const SymbolData data = parse_symbol_text(c.text);
    EXPECT_EQ(data.bounds, c.bounds);
    for (const auto& [a, l] : c.lines)
        EXPECT_EQ(data.line_map[static_cast<std::size_t>(a)], l) << a;
    EXPECT_EQ(data.variables, c.variables);
}

std::string full_then(const std::string& tail) {
    std::string t = symbol_text({.bounds = {1, 2, 3, 4}, .lines = {{0, 9}, {255, 8}}});
    // With no symbols the last "0\n" in the text is the count line, since the line map ends in
    // "8\n"; cutting there leaves bounds 1 to 4 and the map, ready for a new count and symbols.
    t.resize(t.rfind("0\n"));  // drop the count line
    return t + tail;
}

// Garbage shows the number rule: lines with no digits read as 0, and "  12z" reads as 12. Huge
// numbers clamp to 2147483647, a missing address drops its name, a count past the file's end reads
// what is there, and a negative count reads nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, SymbolText,
    ::testing::Values(
        SymbolCase{"Empty", "", {}, {{0, 0}}, {}},
        SymbolCase{"OnlyTwoBounds", "7\n9\n", {7, 9, 0, -1}, {{0, 0}}, {}},
        SymbolCase{"EndsInTheLineMap", "0\n-1\n0\n-1\n5\n6", {0, -1, 0, -1}, {{0, 5}, {1, 6}, {2, 0}}, {}},
        SymbolCase{"CrLf",
                   symbol_text({.bounds = {0, 8, 9, 9},
                                .lines = {{0, 2}},
                                .symbols = {{"INICIO", 0}, {"X", 9}},
                                .eol = "\r\n"}),
                   {0, 8, 9, 9},
                   {{0, 2}},
                   {{"INICIO", 0}, {"X", 9}}},
        SymbolCase{"Garbage", "abc\n\x01\xff\n-x\n  12z\n", {0, 0, 0, 12}, {{0, 0}}, {}},
        SymbolCase{"NameWithBlanksAndHugeNumbers",
                   full_then("1\n A B \n99999999999\n"),
                   {1, 2, 3, 4},
                   {{0, 9}, {255, 8}},
                   {{" A B ", 2147483647}}},
        SymbolCase{"NameWithoutAddressIsDropped", full_then("2\nA\n1\nB\n"), {1, 2, 3, 4}, {}, {{"A", 1}}},
        SymbolCase{"CountLargerThanTheFile", full_then("1000000000\nA\n1\n"), {1, 2, 3, 4}, {}, {{"A", 1}}},
        SymbolCase{"NegativeCount", full_then("-3\nA\n1\n"), {1, 2, 3, 4}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Of 700 declared variables only the first 601 are kept, V0 through V600.
TEST(SymbolFile, KeepsAtMost601Variables) {
    std::string tail = "700\n";
    for (int i = 0; i < 700; ++i) {
        tail += 'V';
        tail += std::to_string(i) + "\n" + std::to_string(i % 256) + "\n";
    }
    const SymbolData data = parse_symbol_text(full_then(tail));
    ASSERT_EQ(data.variables.size(), 601u);
    EXPECT_EQ(data.variables.back().name, "V600");
}

TEST_F(LoadTest, DamagedSymbolFileNeitherCrashesNorSelectsImpossibleLines) {
    const std::string path = dir.write("p.vxm", bytes_of({0xF0}));
    std::string sym = full_then("1\nFAR\n-300\n");
    // Overwrites the first bound's "1" so the file starts with the lowest int, and FAR's address
    // is negative.
    sym.replace(0, 1, std::string("-2147483648"));
    dir.write("p.sym", sym);
    ASSERT_EQ(sim.open(path), LoadStatus::Loaded);
    // Written as a subtraction because 2147483648 does not fit in an int, so the negated literal
    // would not be an int.
    sim.line_map[0] = -2147483647 - 1;
    rec.calls.clear();
    sim.show_pc();
    // An impossible source line gives only the memory selection and no select_source_line call.
    EXPECT_EQ(rec.calls, std::vector<std::string>{"select_mem_line 0"});
    ASSERT_EQ(sim.variables.size(), 1u);
    // The address -300 reads as byte D4h, so the value comes from there.
    sim.state.memory[0xD4] = 0x3C;  // -300 modulo 256
    EXPECT_EQ(variable_value(sim.state.memory, sim.variables[0]), 0x3C);
    EXPECT_EQ(hex(sim.variables[0].address), "D4");
}

TEST(SymbolFile, ReadsRealFilesWithABound) {
    ScratchDir dir;
    EXPECT_EQ(read_symbol_file(dir.file("missing.sym")).variables.size(), 0u);
    // /dev/zero has no digits and no end; its read still returns, with the default bounds.
    EXPECT_EQ(read_symbol_file("/dev/zero").bounds, SectionBounds{});
    // A single line of digits larger than kMaxSymbolFileBytes still reads, and its value clamps to
    // 2147483647 as code_start.
    std::string big(kMaxSymbolFileBytes + 100, '7');
    const SymbolData data = read_symbol_file(dir.write("big.sym", big));
    EXPECT_EQ(data.bounds.code_start, 2147483647);
}

}  // namespace
}  // namespace vexm::sim

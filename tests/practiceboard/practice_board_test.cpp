// The practice board: what its download tool accepts and records, what a run computes and keeps, and its
// two programs as a student's Download and Hardware Run start them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "asm/assembler.h"
#include "asm/writers.h"
#include "common/file_ops.h"
#include "common/program_values.h"
#include "practiceboard/board_state.h"
#include "practiceboard/hex_load.h"
#include "practiceboard/practice_run.h"
#include "process_util.h"
#include "sim/program_files.h"
#include "test_programs.h"

namespace vexm::practice {
namespace {

namespace fs = std::filesystem;

void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// A scratch directory that is also the practice board's state directory.
class PracticeBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vexm-practice-" + std::to_string(testing::process_id()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
#ifdef _WIN32
        set_env("LOCALAPPDATA", dir_.string());
#else
        set_env("XDG_STATE_HOME", dir_.string());
#endif
        common::write_file_replacing(path("placa.bit"), "configuracao");
    }
    void TearDown() override {
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const {
        return (dir_ / name).string();
    }

    // The assembler's HEX and symbol files for `source`, as a Download leaves them beside the source.
    std::string assemble(const std::string& name, const char* source) {
        const auto a = assembler::assemble(source);
        EXPECT_TRUE(common::write_file_replacing(path(name + ".hex"), assembler::hex_file_text(a)));
        EXPECT_TRUE(common::write_file_replacing(path(name + ".sym"), assembler::symbol_file_text(a)));
        return path(name + ".hex");
    }

    BoardState loaded(const std::string& hex) {
        const Download d = download(path("placa.bit"), hex);
        EXPECT_TRUE(d.board.has_value()) << d.error;
        return d.board.value_or(BoardState{});
    }

    fs::path dir_;
};

TEST_F(PracticeBoard, TheConfigurationIsAnyFileOrTheEditorsDefault) {
    std::string error;
    EXPECT_TRUE(configuration_accepted(path("placa.bit"), error));
    // The default names no file on this machine: practising needs no set-up.
    EXPECT_TRUE(configuration_accepted(std::string(common::kDefaultBitPath), error));
    EXPECT_TRUE(configuration_accepted("C:\\VIREDU40.BIT", error));
    EXPECT_FALSE(configuration_accepted(path("falta.bit"), error));
    EXPECT_NE(error.find("falta.bit"), std::string::npos);
    common::write_file_replacing(path("vazio.bit"), "");
    EXPECT_FALSE(configuration_accepted(path("vazio.bit"), error));
}

TEST_F(PracticeBoard, DownloadRecordsTheSectionsOfTheProgramItLoads) {
    const std::string hex = assemble("mult", testing::kMultiplica);
    const BoardState board = loaded(hex);
    const auto a = assembler::assemble(testing::kMultiplica);
    ASSERT_TRUE(board.sections.has_value());
    EXPECT_EQ(*board.sections, sim::parse_symbol_text(assembler::symbol_file_text(a)).bounds);
    EXPECT_EQ(board.memory, a.memory);

    // The symbol file is part of what is downloaded: without it there is nothing a run could report.
    fs::remove(path("mult.sym"));
    const Download without = download(path("placa.bit"), hex);
    EXPECT_FALSE(without.board.has_value());
    EXPECT_NE(without.error.find("mult.sym"), std::string::npos);
}

TEST_F(PracticeBoard, ARunReportsTheDownloadedProgramWhateverWasAssembledSince) {
    BoardState board = loaded(assemble("prog", testing::kMultiplica));
    // Assembled again without a new Download: another program's symbol file now lies beside the HEX.
    assemble("prog", ".code\nHLT\n.endcode\n.data\nORG 0F0H\nZ: DB #9\n.enddata\n");
    const RunResult run = run_board(board);
    ASSERT_EQ(run.kind, RunResult::Kind::Halted);
    EXPECT_EQ(run.data, (std::vector<std::uint8_t>{6, 7, 42, 0}));  // X, Y, P = 6 * 7, CONT
}

TEST_F(PracticeBoard, TheBoardKeepsItsMemoryFromRunToRunUntilTheNextDownload) {
    const std::string hex = assemble("conta", testing::kContador);
    BoardState board = loaded(hex);
    for (const int expected : {6, 7, 8}) {
        const RunResult run = run_board(board);
        ASSERT_EQ(run.kind, RunResult::Kind::Halted);
        EXPECT_EQ(run.data, std::vector<std::uint8_t>{static_cast<std::uint8_t>(expected)});
    }
    board = loaded(hex);
    EXPECT_EQ(run_board(board).data, std::vector<std::uint8_t>{6});
}

TEST_F(PracticeBoard, RunsThatCannotReport) {
    BoardState looping = loaded(assemble("laco", ".code\nL: JMP L\n.endcode\n.data\nA: DB #1\n.enddata\n"));
    const auto before = looping.memory;
    EXPECT_EQ(run_board(looping, 1000).kind, RunResult::Kind::NoHalt);
    EXPECT_EQ(looping.memory, before);

    BoardState unknown = loaded(assemble("conta", testing::kContador));
    unknown.sections.reset();  // loaded by a download tool that did not record them
    EXPECT_EQ(run_board(unknown).kind, RunResult::Kind::NoSections);
}

TEST(BoardStateText, SectionsReadBackAndOddLinesGiveNone) {
    BoardState board;
    board.hex_path = "/home/ana/soma.hex";
    board.sections = sim::SectionBounds{0, 6, 7, 9};
    BoardState back;
    read_program_text(program_text(board), back);
    EXPECT_EQ(back.hex_path, board.hex_path);
    EXPECT_EQ(back.sections, board.sections);
    for (const char* text : {"/a.hex\n", "/a.hex\n1 2 3\n", "/a.hex\n0 6 7 900\n", "/a.hex\nx y z w\n"}) {
        read_program_text(text, back);
        EXPECT_FALSE(back.sections.has_value()) << text;
    }
}

TEST(ProgramHex, RefusesWhatIsNoWholeProgram) {
    const auto a = assembler::assemble(testing::kSoma);
    const std::string good = assembler::hex_file_text(a);
    EXPECT_EQ(parse_program_hex(good).error, "");
    EXPECT_EQ(parse_program_hex(good).memory, a.memory);
    std::string bad_sum = good;
    bad_sum[bad_sum.find('\n') - 1] ^= 1;
    EXPECT_NE(parse_program_hex(bad_sum).error.find("checksum"), std::string::npos);
    EXPECT_NE(parse_program_hex(good.substr(0, good.find('\n') + 1)).error, "");
    EXPECT_NE(parse_program_hex("").error, "");
}

// The two programs as the board link starts them: xsload BIT HEX, then ZUDIZ40I.exe HARD.MEM.
TEST_F(PracticeBoard, DownloadThenThreeRunsThroughTheTwoPrograms) {
    const std::string hex = assemble("conta", testing::kContador);
    const auto load = testing::run_process(XSLOAD_PATH, {std::string(common::kDefaultBitPath), hex}, dir_);
    ASSERT_EQ(load.status, 0) << load.err;
    for (const char* expected : {"6\n", "7\n", "8\n"}) {
        fs::remove(path("HARD.MEM"));
        const auto run = testing::run_process(RUNNER_PATH, {path("HARD.MEM")}, dir_);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(testing::slurp_file(path("HARD.MEM")), common::platform_line_ends(expected));
    }
}

TEST_F(PracticeBoard, TheProgramsTellWhatWentWrong) {
    const std::string hex = assemble("conta", testing::kContador);
    const auto no_bit = testing::run_process(XSLOAD_PATH, {path("falta.bit"), hex}, dir_);
    EXPECT_EQ(no_bit.status, 1);
    EXPECT_NE(no_bit.err.find("falta.bit"), std::string::npos);

    // A board loaded by a download tool that recorded no sections: the runner says so and writes nothing.
    ASSERT_EQ(testing::run_process(XSLOAD_PATH, {path("placa.bit"), hex}, dir_).status, 0);
    const std::string program = (fs::path(board_state_dir()) / "program.txt").string();
    ASSERT_TRUE(common::write_file_replacing(program, hex + "\n"));
    const auto run = testing::run_process(RUNNER_PATH, {path("HARD.MEM")}, dir_);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Download"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("HARD.MEM")));
}

}  // namespace
}  // namespace vexm::practice

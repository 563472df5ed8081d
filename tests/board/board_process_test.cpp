// Starting and watching the board's programs without a window: the download tool's end as the user is
// told it, the runner's argument list, and the wait for HARD.MEM. The stand-ins are small shell scripts,
// so those cases are skipped on Windows (where load.bat's console window and the exact command line of
// board_test.cpp's start tests take their place).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "board/process/board_start.h"
#include "board/process/download_process.h"
#include "board/process/hard_mem_wait.h"
#include "process_util.h"

namespace vexm::board {
namespace {

namespace fs = std::filesystem;

// Waits (events handled) until `done` holds or a few seconds have passed.
template <typename F>
bool wait_until(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(10);
    }
    return done();
}

void write_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A stand-in program: a shell script, executable unless asked otherwise.
void write_script(const fs::path& p, const std::string& script, bool executable = true) {
    write_file(p, script);
    if (executable) fs::permissions(p, fs::perms::owner_all);
}

class BoardProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        // Blanks in every path, as in a student's "Meus Documentos".
        dir_ = fs::temp_directory_path() /
               ("vexm-board process-" + std::to_string(vexm::testing::process_id()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// --- The download tool ---

struct DownloadCase {
    const char* name;
    std::string script;  // the stand-in for xsload; empty: there is no such file
    bool executable;
    std::string details;  // what `failed` tells ("%1": the tool's path); empty: nothing is told
};

class DownloadEnds : public BoardProcess, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadEnds, OnlyAFailureIsToldWithTheToolsLastWords) {
    const DownloadCase& c = GetParam();
#ifdef _WIN32
    if (!c.script.empty()) GTEST_SKIP() << "the stand-in here is a shell script";
#endif
    const std::string tool = at("xs tools/xsload");
    if (!c.script.empty()) write_script(tool, c.script, c.executable);
    QObject owner;
    QPointer<DownloadProcess> download = new DownloadProcess(&owner);
    EXPECT_EQ(download->objectName(), QStringLiteral("xsload"));
    std::vector<QString> told;
    QObject::connect(download, &DownloadProcess::failed, &owner,
                     [&](const QString& details) { told.push_back(details); });
    download->start_download(tool, at("placa.bit"), at("meu programa.hex"), at("xs tools"));
    // It deletes itself once the tool has ended, however that was.
    ASSERT_TRUE(wait_until([&] { return download.isNull(); }));
    QCoreApplication::processEvents();
    if (c.details.empty()) {
        EXPECT_EQ(told.size(), 0u);
    } else {
        std::string details = c.details;
        if (const auto p = details.find("%1"); p != std::string::npos) details.replace(p, 2, tool);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.front().toStdString(), details);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, DownloadEnds,
    ::testing::Values(
        DownloadCase{"LoadsTheBoard", "#!/bin/sh\necho 'xsload: placa carregada'\nexit 0\n", true, ""},
        DownloadCase{"ExitsWithAStatus",
                     "#!/bin/sh\necho 'xsload: abrindo a placa'\n"
                     "echo 'xsload: placa nao encontrada na LPT1' >&2\nexit 3\n",
                     true,
                     "O xsload terminou com o código 3.\n\nxsload: abrindo a placa\n"
                     "xsload: placa nao encontrada na LPT1"},
        DownloadCase{"Crashes", "#!/bin/sh\necho 'xsload: carregando'\nkill -KILL $$\n", true,
                     "O xsload terminou de forma anormal.\n\nxsload: carregando"},
        DownloadCase{"IsMissing", "", true, "Não foi possível iniciar o xsload: %1"},
        DownloadCase{"CannotRun", "#!/bin/sh\nexit 0\n", false, "Não foi possível iniciar o xsload: %1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool gets the BIT and HEX files as two arguments (blanks and all), the tool directory in its
// environment as load.bat would set it, and an empty standard input: a tool that asks a question gets
// no answer rather than waiting for one forever.
TEST_F(BoardProcess, TheToolGetsTheFilesTheToolDirectoryAndNoInput) {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-in here is a shell script";
#endif
    const std::string tool = at("xs tools/xsload");
    write_script(tool, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$XSTOOLS_BIN_DIR\" > \"$0.args\"\ncat\n");
    QObject owner;
    QPointer<DownloadProcess> download = new DownloadProcess(&owner);
    download->start_download(tool, at("placa.bit"), at("meu programa.hex"), "C:\\xs tools\\bin");
    ASSERT_TRUE(wait_until([&] { return download.isNull(); }));
    EXPECT_EQ(vexm::testing::slurp_file(tool + ".args"),
              "2\n" + at("placa.bit") + "\n" + at("meu programa.hex") + "\nC:\\xs tools\\bin\n");
}

// The window goes while the tool still loads the board: the tool is let finish, and its failure is told
// to nobody.
TEST_F(BoardProcess, ADownloadUnderWayIsLetFinishAndTellsNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-in here is a shell script";
#endif
    const std::string tool = at("xs tools/xsload");
    write_script(tool, "#!/bin/sh\nsleep 0.3\ntouch \"$2.carregado\"\nexit 1\n");
    int told = 0;
    {
        QObject owner;
        auto* download = new DownloadProcess(&owner);
        QObject::connect(download, &DownloadProcess::failed, &owner, [&] { ++told; });
        download->start_download(tool, at("placa.bit"), at("meu programa.hex"), at("xs tools"));
        DownloadProcess::let_finish(&owner);
        EXPECT_TRUE(fs::exists(at("meu programa.hex.carregado")));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
}

// --- The runner ---

TEST_F(BoardProcess, TheRunnerGetsTheHardMemPathAsOneArgument) {
#ifdef _WIN32
    GTEST_SKIP() << "the stand-in here is a shell script; the exact command line is board_test.cpp's";
#endif
    const fs::path runner_dir = dir_ / "placa de treino";
    write_script(runner_dir / "ZUDIZ40I.exe", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n");
    const std::string hard_mem = at("meus arquivos/HARD.MEM");
    ASSERT_TRUE(start_runner(runner_dir.string(), hard_mem));
    const fs::path args = runner_dir / "ZUDIZ40I.exe.args";
    const std::string expected = "1\n" + hard_mem + "\n";
    wait_until([&] { return vexm::testing::slurp_file(args) == expected; });
    EXPECT_EQ(vexm::testing::slurp_file(args), expected);
}

TEST_F(BoardProcess, AMissingRunnerDoesNotStart) {
    EXPECT_FALSE(start_runner(at("sem placa"), at("HARD.MEM")));
}

// --- The wait for HARD.MEM ---

struct WaitCase {
    const char* name;
    std::optional<std::string> at_start;                  // HARD.MEM before the first poll; nothing: none
    std::vector<std::optional<std::string>> after_pause;  // what each pause leaves in it; nothing: as it was
    int abandoned_after;  // the pause after which the window is gone; 0: never
    HardMemAnswer::Kind kind;
    std::vector<std::uint8_t> values;
    int bad_line;
    int pauses;  // pauses taken
};

class HardMemWaits : public BoardProcess, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(HardMemWaits, PollsThenReadsWhatTheRunnerWrote) {
    const WaitCase& c = GetParam();
    const std::string hard_mem = at("HARD.MEM");
    if (c.at_start) write_file(hard_mem, *c.at_start);
    int pauses = 0;
    const auto pause = [&] {
        const std::size_t k = static_cast<std::size_t>(pauses++);
        if (k < c.after_pause.size() && c.after_pause[k]) write_file(hard_mem, *c.after_pause[k]);
    };
    const auto abandoned = [&] { return c.abandoned_after != 0 && pauses >= c.abandoned_after; };
    const HardMemAnswer answer = wait_for_hard_mem(hard_mem, 6, pause, abandoned);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.values.values, c.values);
    EXPECT_EQ(answer.values.bad_line, c.bad_line);
    EXPECT_EQ(pauses, c.pauses);
}

using Kind = HardMemAnswer::Kind;
INSTANTIATE_TEST_SUITE_P(
    Runners, HardMemWaits,
    ::testing::Values(
        WaitCase{"ThereAtOnce", "10,20\n", {}, 0, Kind::Read, {10, 20}, 0, 0},
        WaitCase{"WrittenDuringTheSecondPause",
                 std::nullopt,
                 {std::nullopt, "7,8\n"},
                 0,
                 Kind::Read,
                 {7, 8},
                 0,
                 2},
        // A runner creates the file before it writes it.
        WaitCase{"EmptyIsNotThereYet", "", {}, 0, Kind::NoAnswer, {}, 0, 6},
        WaitCase{"NeverWritten", std::nullopt, {}, 0, Kind::NoAnswer, {}, 0, 6},
        // A last number without an end is taken once the file keeps its size over a pause.
        WaitCase{"LastNumberSettles", "10,20", {}, 0, Kind::Read, {10, 20}, 0, 1},
        WaitCase{"LastNumberWasHalfWritten", "10,2", {"10,20,30\n"}, 0, Kind::Read, {10, 20, 30}, 0, 1},
        WaitCase{"LastNumberStillGrowing", "10,2", {"10,20,3"}, 0, Kind::Read, {10, 20}, 0, 1},
        WaitCase{"ABadValue", "10,20\n300\n", {}, 0, Kind::Read, {}, 2, 0},
        WaitCase{"WindowGoneWhileWaiting", std::nullopt, {}, 1, Kind::Abandoned, {}, 0, 1},
        WaitCase{"WindowGoneBeforeTheLastNumber", "10,2", {"10,20\n"}, 1, Kind::Abandoned, {}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexm::board

int main(int argc, char** argv) {
    // The download tool's end reaches the program through Qt's events.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

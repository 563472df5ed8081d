// What a grading run writes for others to read: a results file written through the path the teacher
// gives (a link, a FIFO or terminal standing for standard output, a folder refused), and the autograder's
// file, which must show a student nothing of a hidden case before the due date.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "process_util.h"
#include "scratch_dir.h"
#include "test_programs.h"

namespace vexm::grading {
namespace {

namespace fs = std::filesystem;
using vexm::testing::ScratchDir;
using vexm::testing::slurp_file;

// Where a results option points, and what stands there beforehand.
enum class Target {
    File,            // an old file, replaced
    Link,            // a relative link to an old file in another folder: the file replaced, the link kept
    DanglingLink,    // a link to a file not yet there: created, as a shell's ">" would
    FifoBehindLink,  // as /dev/stdout on a pipe: a link to a FIFO, read from the other end
    PtyBehindLink,   // as /dev/stdout on a terminal: a link to a pseudo-terminal
    StandardOutput,  // the process's own standard output by another name (/proc/self/fd/1)
    CharDevice,      // a device node made here (as root): written, never replaced
    Folder,          // refused, untouched
    TooBig,          // the file-size limit cuts the write short: the old file stays whole
};

struct Row {
    const char* name;
    Target target;
    int status;
};

class ResultsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.file("turma"));
        dir.write("turma/ana.asm", vexm::testing::kMultiplica);
        dir.write("turma/bia.asm", ".code\nL: JMP L\n.endcode\n");
        cases = dir.write("casos.txt", "X=6 Y=7 -> P=42\nX=0 Y=9 -> P=0\nX=1 Y=1 -> P=1 | oculto\n");
    }

    vexm::testing::ProcessResult run(const std::vector<std::string>& args) const {
        return vexm::testing::run_process(VEXMRUN_PATH, args, dir.file("."));
    }

    // The option's arguments writing to `path`: the class's CSV, or one submission's results file.
    std::vector<std::string> args_for(bool csv, const std::string& path) const {
        if (csv) return {"--class", "turma", "--cases", cases, "--max-steps", "100", "--csv", path};
        return {"--cases", cases, "--max-steps", "100", "--gradescope", path, "turma/ana.asm"};
    }

    // What a correct write leaves: the whole table, or a whole results file.
    void expect_whole(bool csv, const std::string& text, const char* row) const {
        if (csv) {
            // A file takes the platform's line ends; standard output was read back with LF.
            std::string lf;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
            }
            EXPECT_EQ(lf, expected_csv) << row;
        } else {
            const auto j = nlohmann::json::parse(text, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << row << ": " << text;
            EXPECT_EQ(j["tests"].size(), 3u) << row;
            EXPECT_EQ(j["score"], 3) << row;
        }
    }

    ScratchDir dir;
    std::string cases;
    std::string expected_csv;
};

#ifndef _WIN32
// Everything that can be read now from a descriptor opened without blocking.
std::string drain(int fd) {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    return out;
}
#endif

bool is_link_to(const fs::path& link, const fs::path& target) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(link, ec)) && fs::read_symlink(link, ec) == target;
}

// Left beside a target by a write that did not finish: a temporary file.
bool leftovers(const fs::path& folder, const std::string& name) {
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n != name && n.starts_with(name)) return true;
    }
    return false;
}

TEST_F(ResultsFile, WrittenThroughWhateverThePathNames) {
    expected_csv = run({"--class", "turma", "--cases", cases, "--max-steps", "100"}).out;
    ASSERT_NE(expected_csv.find("ana.asm,3,3,ok"), std::string::npos) << expected_csv;
    const Row rows[] = {
        {"a file", Target::File, 0},
        {"a link", Target::Link, 0},
        {"a dangling link", Target::DanglingLink, 0},
        {"a FIFO behind a link", Target::FifoBehindLink, 0},
        {"a terminal behind a link", Target::PtyBehindLink, 0},
        {"standard output", Target::StandardOutput, 0},
        {"a character device", Target::CharDevice, 0},
        {"a folder", Target::Folder, 1},
        {"a write cut short", Target::TooBig, 1},
    };
    for (const bool csv : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (csv ? " (--csv)" : " (--gradescope)"));
            const fs::path work = dir.file(csv ? "csv" : "gradescope");
            fs::remove_all(work);
            fs::create_directories(work / "alvo");
            const std::string old = "conteúdo antigo\n";
            switch (row.target) {
                case Target::File: {
                    std::ofstream(work / "notas.out") << old;
                    const auto r = run(args_for(csv, (work / "notas.out").string()));
                    EXPECT_EQ(r.status, row.status) << r.err;
                    expect_whole(csv, slurp_file(work / "notas.out"), row.name);
                    EXPECT_FALSE(leftovers(work, "notas.out"));
                    break;
                }
                case Target::Link:
                case Target::DanglingLink: {
                    const bool dangling = row.target == Target::DanglingLink;
                    if (!dangling) std::ofstream(work / "alvo" / "notas.out") << old;
                    std::error_code ec;
                    fs::create_symlink(fs::path("alvo") / "notas.out", work / "notas.out", ec);
                    if (ec) {
                        std::printf("%s: no symbolic links here (%s), row skipped\n", row.name,
                                    ec.message().c_str());
                        continue;
                    }
                    const auto r = run(args_for(csv, (work / "notas.out").string()));
                    EXPECT_EQ(r.status, row.status) << r.err;
                    EXPECT_TRUE(is_link_to(work / "notas.out", fs::path("alvo") / "notas.out"));
                    expect_whole(csv, slurp_file(work / "alvo" / "notas.out"), row.name);
                    EXPECT_FALSE(leftovers(work / "alvo", "notas.out"));
                    EXPECT_FALSE(leftovers(work, "notas.out"));
                    break;
                }
#ifndef _WIN32
                case Target::FifoBehindLink: {
                    // Never the system's /dev/stdout: a link of the scratch folder stands for it.
                    const fs::path fifo = work / "fila";
                    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                    fs::create_symlink(fifo, work / "stdout");
                    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                    ASSERT_GE(reader, 0);
                    const auto r = run(args_for(csv, (work / "stdout").string()));
                    const std::string got = drain(reader);
                    ::close(reader);
                    EXPECT_EQ(r.status, row.status) << r.err;
                    expect_whole(csv, got, row.name);
                    EXPECT_TRUE(is_link_to(work / "stdout", fifo));
                    EXPECT_TRUE(fs::is_fifo(fifo));
                    break;
                }
                case Target::PtyBehindLink: {
                    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
                    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
                        if (master >= 0) ::close(master);
                        std::printf("%s: no pseudo-terminals here, row skipped\n", row.name);
                        continue;
                    }
                    const std::string terminal = ::ptsname(master);
                    // Held open here too, raw, so that the text arrives as written and stays readable
                    // after vexmrun closes its end.
                    const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
                    ASSERT_GE(held, 0);
                    termios raw{};
                    ::tcgetattr(held, &raw);
                    ::cfmakeraw(&raw);
                    ::tcsetattr(held, TCSANOW, &raw);
                    ::fcntl(master, F_SETFL, O_NONBLOCK);
                    fs::create_symlink(terminal, work / "stdout");
                    const auto r = run(args_for(csv, (work / "stdout").string()));
                    const std::string got = drain(master);
                    EXPECT_TRUE(fs::is_character_file(terminal));  // while it exists: until its master closes
                    ::close(held);
                    ::close(master);
                    EXPECT_EQ(r.status, row.status) << r.err;
                    expect_whole(csv, got, row.name);
                    EXPECT_TRUE(is_link_to(work / "stdout", terminal));
                    break;
                }
                case Target::StandardOutput: {
                    if (!fs::exists("/proc/self/fd/1")) {
                        std::printf("%s: no /proc here, row skipped\n", row.name);
                        continue;
                    }
                    const auto r = run(args_for(csv, "/proc/self/fd/1"));
                    EXPECT_EQ(r.status, row.status) << r.err;
                    // The CSV is written to standard output; a results file comes before the result lines.
                    if (csv) {
                        expect_whole(csv, r.out, row.name);
                    } else {
                        expect_whole(csv, r.out.substr(0, r.out.find('\n') + 1), row.name);
                    }
                    break;
                }
                case Target::CharDevice: {
                    // A node of the null device: only root may make one.
                    const fs::path node = work / "nulo";
                    if (::geteuid() != 0 || ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
                        std::printf("%s: no device node without root, row skipped\n", row.name);
                        continue;
                    }
                    const auto r = run(args_for(csv, node.string()));
                    EXPECT_EQ(r.status, row.status) << r.err;
                    EXPECT_TRUE(fs::is_character_file(node));
                    EXPECT_FALSE(leftovers(work, "nulo"));
                    break;
                }
                case Target::TooBig: {
                    std::ofstream(work / "notas.out") << old;
                    // A file-size limit of nothing, set by the shell for vexmrun alone; SIGXFSZ ignored, so
                    // the write fails instead of killing it (the outputs go to a device, which has no size).
                    std::string command = "cd '" + dir.file(".") +
                                          "' && trap '' XFSZ && ulimit -f 0 && exec '" + VEXMRUN_PATH + "'";
                    for (const std::string& a : args_for(csv, (work / "notas.out").string()))
                        command += " '" + a + "'";
                    command += " > /dev/null 2>&1";
                    const int status = std::system(command.c_str());
                    ASSERT_TRUE(WIFEXITED(status));
                    EXPECT_EQ(WEXITSTATUS(status), row.status);
                    EXPECT_EQ(slurp_file(work / "notas.out"), old);
                    EXPECT_FALSE(leftovers(work, "notas.out"));
                    break;
                }
#else
                case Target::FifoBehindLink:
                case Target::PtyBehindLink:
                case Target::StandardOutput:
                case Target::CharDevice:
                case Target::TooBig:
                    continue;  // none of these on Windows
#endif
                case Target::Folder: {
                    fs::create_directories(work / "notas.out");
                    const auto r = run(args_for(csv, (work / "notas.out").string()));
                    EXPECT_EQ(r.status, row.status);
                    EXPECT_NE(r.err.find("notas.out é uma pasta: nada foi gravado"), std::string::npos)
                        << r.err;
                    EXPECT_TRUE(fs::is_directory(work / "notas.out"));
                    EXPECT_TRUE(fs::is_empty(work / "notas.out"));
                    break;
                }
            }
        }
    }
}

// Before the due date a student sees the summary and the visible tests: a submission that fails only the
// hidden case must show there exactly what it shows when it passes that case. (This one counts X down: it
// passes X=1 Y=255 and reaches the step limit on X=255 Y=1.)
TEST_F(ResultsFile, AHiddenCaseShowsNothingInAnyVisibleField) {
    const std::string counts_x_down =
        ".code\nLDA #0\nSTA P\nLDA X\nSTA K\nL: LDA K\nJZ F\nADD #-1\nSTA K\nLDA P\nADD Y\nSTA P\nJMP L\n"
        "F: HLT\n.endcode\n.data\nX: DB #0\nY: DB #0\nP: DB #0\nK: DB #0\n.enddata\n";
    const std::string submission = dir.write("conta_x.asm", counts_x_down);
    const std::string visible = "X=6 Y=7 -> P=42\nX=0 Y=9 -> P=0 | peso=2\n";
    const std::string fails = dir.write("falha.txt", visible + "X=255 Y=1 -> P=0FFH | peso=3 oculto\n");
    const std::string passes = dir.write("passa.txt", visible + "X=1 Y=255 -> P=0FFH | peso=3 oculto\n");
    auto results_for = [&](const std::string& cases_file) {
        const auto r =
            run({"--cases", cases_file, "--max-steps", "1000", "--gradescope", "r.json", submission});
        EXPECT_EQ(r.err, "");
        return nlohmann::json::parse(slurp_file(dir.file("r.json")));
    };
    const auto failed = results_for(fails);
    const auto passed = results_for(passes);
    ASSERT_EQ(failed["tests"].size(), 3u);
    EXPECT_EQ(failed["tests"][2]["status"], "failed");
    EXPECT_EQ(passed["tests"][2]["status"], "passed");
    // The total counts every case; the platform shows none while a test is hidden.
    EXPECT_EQ(failed["score"], 3);
    EXPECT_EQ(passed["score"], 6);
    EXPECT_EQ(failed["max_score"], 6);

    EXPECT_EQ(failed["output"], "2/2 casos visíveis ok, 3 de 3 pontos visíveis");
    EXPECT_EQ(failed["output"], passed["output"]);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(failed["tests"][k]["visibility"], "visible");
        EXPECT_EQ(failed["tests"][k], passed["tests"][k]) << k;
    }
    // Its own result stays in its own hidden test.
    EXPECT_EQ(failed["tests"][2]["visibility"], "after_due_date");
    EXPECT_NE(failed["tests"][2]["output"].get<std::string>().find("limite de 1000 passos sem HLT"),
              std::string::npos);
}

}  // namespace
}  // namespace vexm::grading

// The batch runner as a process: its command line, output lines and exit statuses.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "process_util.h"
#include "scratch_dir.h"

namespace vexm::grading {
namespace {

using testing::bytes_of;
using testing::ScratchDir;

// The result of one run, with standard output already split into lines so that tests can compare
// or index whole lines.
struct Outcome {
    // Stays -1 when run_process could not start the program or the program did not exit normally,
    // so such a run fails every status check.
    int status = -1;
    std::vector<std::string> out;
    std::string err;
};

class Vexmrun : public ::testing::Test {
  protected:
    // Runs vexmrun with `args` (an argument list, no shell) and collects its output.
    Outcome run(const std::vector<std::string>& args) const {
        // The scratch directory is the working directory, so run_process's capture files are
        // created there and removed after the run.
        const auto r = vexm::testing::run_process(VEXMRUN_PATH, args, dir.file("."));
        Outcome o;
        o.status = r.status;
        // getline drops each newline, and a final newline adds no empty element, so a one-line
        // report compares equal to a one-element vector.
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            o.out.push_back(line);
        o.err = r.err;
        return o;
    }

    // 00 LDA #07, 02 ADD X, 04 STA X, 06 HLT, 07 X = 03
    std::string halting() const {
        // The symbol file is written as h.sym beside h.vxm; ObjectWithoutItsSymbolFile deletes it
        // by that name.
        std::string sym = "0\n6\n7\n7\n";
        const int lines[7] = {2, 2, 3, 3, 4, 4, 5};
        // Writes one number for each of the 256 addresses: the first seven take the values in
        // lines, and every later address takes 0.
        for (int a = 0; a < 256; ++a)
            sym += std::to_string(a < 7 ? lines[a] : 0) + "\n";
        // Names X and FIM, which --vars reports as "X=0A @07" and "FIM=F0 @06".
        sym += "2\nX\n7\nFIM\n6\n";
        dir.write("h.sym", sym);
        // The run loads 7, adds X (3) to get 0A, and stores it at 07. It halts after four steps
        // with PC left at 06.
        return dir.write("h.vxm", bytes_of({0x40, 0x07, 0x54, 0x07, 0x24, 0x07, 0xF0, 0x03, 0x00}));
    }

    // gtest builds a fresh fixture for each test, so each test gets its own directory, named after
    // the test and removed with the fixture.
    ScratchDir dir;
};

TEST_F(Vexmrun, HaltingProgramPrintsTheSummaryAndExitsZero) {
    const Outcome o = run({halting()});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, std::vector<std::string>{
                         "AC=0A PC=06 RS=00 MAR=06 MDR=F0 IR=F0 C=0 N=0 Z=0 V=0 STEPS=4 HALTED=1"});
    EXPECT_EQ(o.err, "");
}

TEST_F(Vexmrun, TraceDumpAndVars) {
    const Outcome o = run({"--trace", "--dump", "--vars", halting()});
    EXPECT_EQ(o.status, 0);
    // There are four trace lines (one per step), the summary, sixteen dump rows of sixteen bytes
    // (256 addresses) and two variable lines.
    ASSERT_EQ(o.out.size(), 4u + 1u + 16u + 2u);
    EXPECT_EQ(o.out[0], "AC=07 PC=02 RS=00 MAR=01 MDR=07 IR=40 C=0 N=0 Z=0 V=0");
    EXPECT_EQ(o.out[2], "AC=0A PC=06 RS=00 MAR=07 MDR=0A IR=24 C=0 N=0 Z=0 V=0");
    EXPECT_EQ(o.out[3], "AC=0A PC=06 RS=00 MAR=06 MDR=F0 IR=F0 C=0 N=0 Z=0 V=0");
    EXPECT_EQ(o.out[4], "AC=0A PC=06 RS=00 MAR=06 MDR=F0 IR=F0 C=0 N=0 Z=0 V=0 STEPS=4 HALTED=1");
    // The dump shows memory after the run: address 07 holds the stored 0A instead of the original
    // 03.
    EXPECT_EQ(o.out[5], "00: 40 07 54 07 24 07 F0 0A 00 00 00 00 00 00 00 00");
    EXPECT_EQ(o.out[6], "10: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(o.out[20], "F0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(o.out[21], "X=0A @07");
    EXPECT_EQ(o.out[22], "FIM=F0 @06");
}

TEST_F(Vexmrun, StepLimitEndsTheRunWithStatusThree) {
    const std::string path = dir.write("loop.vxm", bytes_of({0x80, 0x00}));  // JMP 00, no symbol file
    // JMP 00 never halts, so the step limit ends the run: HALTED=0 with exit status 3.
    Outcome o = run({"--max-steps", "5", path});
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.out, std::vector<std::string>{
                         "AC=00 PC=00 RS=00 MAR=01 MDR=00 IR=80 C=0 N=0 Z=0 V=0 STEPS=5 HALTED=0"});
    // Without --max-steps the run stops at 100000 steps.
    o = run({path});
    EXPECT_EQ(o.status, 3);
    ASSERT_EQ(o.out.size(), 1u);
    EXPECT_NE(o.out[0].find(" STEPS=100000 HALTED=0"), std::string::npos);
    // With a limit of zero no step runs, so --trace adds no line and only the summary is printed.
    o = run({"--max-steps", "0", "--trace", path});
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.out.size(), 1u);
}

TEST_F(Vexmrun, UpdateAllRunsTheRebuiltDecoding) {
    // 00 LDA #0, 02 STA 06, 04 NOT, 05 NOT, 06 LDA #33h, 08 HLT
    const std::string path =
        dir.write("s.vxm", bytes_of({0x40, 0x00, 0x24, 0x06, 0x00, 0x00, 0x40, 0x33, 0xF0}));
    // STA 06 overwrites the first byte of LDA #33h with 00. The default run still executes LDA
    // #33h and halts at 08.
    const Outcome only_address = run({path});
    EXPECT_EQ(only_address.status, 0);
    EXPECT_EQ(only_address.out.at(0).substr(0, 11), "AC=33 PC=08");
    // With --update-all the overwritten byte is decoded again, so the run ends in a different
    // state.
    const Outcome update_all = run({"--update-all", path});
    EXPECT_EQ(update_all.status, 0);
    EXPECT_EQ(update_all.out.at(0).substr(0, 11), "AC=00 PC=F0");
}

// A source saved as "UTF-8 with BOM" whose first line is a comment assembles and runs.
TEST_F(Vexmrun, SourceWithAByteOrderMarkRuns) {
    // A BOM and CRLF line ends precede the comment. After LDA #7 and ADD #3, AC is 0A, and HLT
    // sits at 04.
    const std::string path = dir.write("bom.asm", "\xEF\xBB\xBF; soma\r\nLDA #7\r\nADD #3\r\nHLT\r\n");
    const Outcome o = run({path});
    EXPECT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(o.out.size(), 1u);
    EXPECT_EQ(o.out[0].substr(0, 11), "AC=0A PC=04");
}

TEST_F(Vexmrun, LastWriteNamesTheStepAndTheInstructionThatStoredLast) {
    const std::string path = halting();
    const std::string end = "AC=0A PC=06 RS=00 MAR=06 MDR=F0 IR=F0 C=0 N=0 Z=0 V=0 STEPS=4 HALTED=1";
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"--last-write", "X", path}, "ULTIMA ESCRITA EM 07: PASSO=3 PC=04"},
        {{"--last-write", "7", "--set", "X=1", path}, "ULTIMA ESCRITA EM 07: PASSO=3 PC=04"},
        {{"--last-write", "30H", path}, "ULTIMA ESCRITA EM 30: NENHUMA"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 0) << c.line;
        ASSERT_EQ(o.out.size(), 2u) << c.line;
        // Only the three-argument cases check the summary: --set X=1 makes AC end at 08 instead of
        // 0A.
        if (c.args.size() == 3) {
            EXPECT_EQ(o.out[0], end);
        }
        EXPECT_EQ(o.out[1], c.line);
    }
    // A name is always a variable of the program: one it does not declare fails the run.
    const Outcome unknown = run({"--last-write", "NADA", path});
    EXPECT_EQ(unknown.status, 4);
    EXPECT_NE(unknown.out.back().find("NADA"), std::string::npos);
    // Only the single run looks back: a results file or a class would drop the option silently.
    for (const auto& with :
         std::vector<std::vector<std::string>>{{"--gradescope", dir.file("r.json"), "--expect", "X=10", path},
                                               {"--class", dir.file(""), "--expect", "X=10"}}) {
        // Pairing --last-write with --gradescope or --class is a usage error, status 2.
        std::vector<std::string> args = {"--last-write", "X"};
        args.insert(args.end(), with.begin(), with.end());
        EXPECT_EQ(run(args).status, 2) << with[0];
    }
}

// The Simulator runs an object file without its symbol file; grading one says that file is missing
// rather than that the program declares no variable.
TEST_F(Vexmrun, ObjectWithoutItsSymbolFile) {
    const std::string path = halting();
    std::filesystem::remove(dir.file("h.sym"));
    const Outcome plain = run({path});
    EXPECT_EQ(plain.status, 0);
    ASSERT_EQ(plain.out.size(), 1u);
    EXPECT_NE(plain.out[0].find("HALTED=1"), std::string::npos);
    const Outcome by_name = run({"--set", "X=1", "--expect", "X=8", path});
    EXPECT_EQ(by_name.status, 4);
    EXPECT_EQ(by_name.out.back(), "FALHOU arquivo de símbolos não encontrado: h.sym");
    // Address 07 ends at 0A, which is 10, so the expectation holds.
    EXPECT_EQ(run({"--expect", "7=10", path}).status, 0);  // an address needs no symbols
}

TEST_F(Vexmrun, UnreadableProgramExitsOne) {
    // Both a missing file and the scratch directory itself fail to load as a program.
    for (const std::string& path : {dir.file("missing.vxm"), dir.file("")}) {
        const Outcome o = run({path});
        EXPECT_EQ(o.status, 1) << path;
        EXPECT_TRUE(o.out.empty());
        EXPECT_NE(o.err.find("não foi possível ler"), std::string::npos);
    }
}

TEST_F(Vexmrun, BadCommandLinesExitTwoWithUsage) {
    const std::string path = halting();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--frobnicate", path},
        {"--max-steps"},
        {"--max-steps", "abc", path},
        {"--max-steps", "-1", path},
        {"--max-steps", "12x", path},
        {path, path},
        {"--last-write"},
        {"--last-write", "X", "--trace", path},
    };
    for (const auto& args : cases) {
        const Outcome o = run(args);
        // PrintToString shows which argument list failed.
        EXPECT_EQ(o.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(o.out.empty());
        EXPECT_NE(o.err.find("uso: vexmrun"), std::string::npos);
    }
}

}  // namespace
}  // namespace vexm::grading

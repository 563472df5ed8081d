// Feeds arbitrary bytes to vexmrun as a cases file (--cases): read as it reads one (byte-order marks,
// UTF-16, Windows-1252) and parsed. Every file is either cases to grade or the teacher's mistake with a
// message in UTF-8 (exit 2); sound cases are then graded on a small program and written out as the
// reports write them (results file, JSON, CSV row).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "grading/cases.h"
#include "grading/report.h"
#include "grading/submission.h"

namespace {

namespace grading = vexm::grading;

// X, Y, P and K declared, so that names meet a program: P = X + Y, then a loop on K.
const grading::LoadedProgram& program() {
    static const grading::LoadedProgram p = std::get<grading::LoadedProgram>(grading::assemble_program(
        ".code\nLDA X\nADD Y\nSTA P\nL: LDA K\nJZ F\nADD #-1\nSTA K\nJMP L\nF: HLT\n.endcode\n"
        ".data\nX: DB #1\nY: DB #2\nP: DB #0\nK: DB #3\n.enddata\n",
        "fuzz.asm"));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parsed = grading::read_cases(bytes);
    if (const auto* error = std::get_if<grading::CasesError>(&parsed)) {
        // The teacher is told what is wrong, where, in text a JSON report can carry.
        if (error->message.empty() || error->line < 0 || grading::to_utf8(error->message) != error->message)
            __builtin_trap();
        return 0;
    }
    const auto& cases = std::get<std::vector<grading::Case>>(parsed);
    if (cases.empty()) __builtin_trap();
    for (const auto& c : cases) {
        if (c.expectations.empty() || c.line < 1 || grading::contradiction(c)) __builtin_trap();
    }
    const grading::Submission s = grading::grade(program(), cases, 200);
    volatile std::size_t sink = 0;
    sink = sink + grading::dump(grading::results_file_json(cases, s, 200, 0)).size();
    sink = sink + grading::dump(grading::submission_json("fuzz.asm", cases, s, 200, 4)).size();
    sink = sink + grading::csv_row("fuzz.asm", s, cases.size()).size();
    return 0;
}

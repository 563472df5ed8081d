// One run of vexmasm for the Editor's Montar: started with an argument list, waited for (bounded, the
// windows handling their events meanwhile), stopped when it hangs, and its outcome file read once it has
// ended. The Editor keeps what comes before (the arguments, the old outcome file) and what is shown.
//
// How to use:
//     AssemblerRun run(assembler_path, editor::assembler_arguments(...));
//     run.start();
//     ... what may be done while it works ...
//     const AssemblerRun::Result result = run.wait_for_outcome(outcome_path);
// `result.outcome` is how the assembly went; without one, `result.details` says why, for the message.
// A command handled while it waits runs to its end before the wait goes on.
#pragma once

#include <QProcess>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "common/output_tail.h"
#include "editor/assembly.h"

namespace vexm::editorwin {

class AssemblerRun {
  public:
    // Long enough for any source the line store takes; a stuck assembler cannot hang the program.
    static constexpr int kWaitLimitMs = 10000;

    struct Result {
        std::optional<editor::Outcome> outcome;
        // Without an outcome: the last lines the assembler printed (they name a file it could not write), or,
        // when it printed nothing because it never ran, the system's reason.
        QString details;
    };

    AssemblerRun(const QString& program, const std::vector<std::string>& arguments,
                 int wait_limit_ms = kWaitLimitMs);

    void start();
    // Waits for the end, then reads the outcome file at `outcome_path`. An assembler that was stopped,
    // crashed or never ran has no outcome, whatever the file holds.
    Result wait_for_outcome(const std::string& outcome_path);

  private:
    void take_printed();

    QProcess process_;
    // Its tail only: the console lists every line it reads.
    common::OutputTail printed_;
    int wait_limit_ms_;
};

}  // namespace vexm::editorwin

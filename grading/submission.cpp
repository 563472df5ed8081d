/*
 * Turns a loaded program, or its load failure, into a graded Submission. grade runs each case
 * through a Grader, counts passes and the slowest case's steps, and for the first failing case
 * only builds a one-line description from case_label, case_inputs and case_faults. The verdict
 * starts as Ok and changes only on a load failure or on that first failed case, so later failures
 * never alter it. verdict_text gives the words a table shows for each verdict.
 */
#include "grading/submission.h"

#include <algorithm>

#include "grading/text.h"

namespace vexm::grading {

std::string_view verdict_text(Verdict v) {
    switch (v) {
        case Verdict::Ok:
            return "ok";
        case Verdict::Failed:
            return "falhou";
        case Verdict::StepLimit:
            return "limite de passos";
        case Verdict::DoesNotAssemble:
            return "nao monta";
        case Verdict::Unreadable:
            return "ilegivel";
        case Verdict::Internal:
            return "erro interno";
    }
    // Reached only for a value outside the six enumerators, such as one cast from an integer; it
    // reads as an internal error.
    return "erro interno";
}

std::vector<std::string> case_faults(const CaseResult& r, long long max_steps) {
    std::vector<std::string> faults = r.errors;
    // When the case could not run, its errors are the whole story: halting and expectation results
    // are not added on top.
    if (!r.errors.empty()) return faults;  // it did not run: nothing else to say
    // A case that ran without errors but never halted reports the step limit first; for example, a
    // max_steps of 50 gives "limite de 50 passos sem HLT".
    if (!r.halted) faults.push_back("limite de " + count_of(max_steps, "passo", "passos") + " sem HLT");
    for (const auto& e : r.results) {
        if (e.pass) continue;
        // An expectation that could not be checked carries its own error text instead of an
        // expected/obtained pair.
        if (!e.error.empty()) {
            faults.push_back(e.error);
        } else {
            faults.push_back(e.expectation.what + ": esperado " + describe_value(e.expectation.expected) +
                             ", obtido " + describe_value(e.obtained));
        }
    }
    return faults;
}

std::string case_label(std::size_t k, const Case& c) {
    std::string s = "caso ";
    s += std::to_string(k + 1);
    // A line of 0 or less marks the case built from the command line rather than from a line of a
    // cases file.
    if (c.line > 0) {
        s += " (linha ";
        s += std::to_string(c.line);
        s += ')';
    } else {
        s += " (linha de comando)";
    }
    return s;
}

std::string case_inputs(const Case& c) {
    std::string s;
    for (const Setting& set : c.sets) {
        // Settings are joined by single spaces with none leading, so "X=255" and "Y=1" give "X=255
        // Y=1".
        if (!s.empty()) s += ' ';
        s += set.text;
    }
    return s;
}

Submission grade(std::variant<LoadedProgram, LoadFailure> loaded, const std::vector<Case>& cases,
                 long long max_steps, bool update_all) {
    Submission s;
    // A load failure ends grading before any case runs, so results stay empty and passed and
    // slowest stay 0.
    if (auto* failure = std::get_if<LoadFailure>(&loaded)) {
        switch (failure->problem) {
            case LoadProblem::AssemblyError:
                s.verdict = Verdict::DoesNotAssemble;
                break;
            case LoadProblem::Unreadable:
            case LoadProblem::NotAProgram:
            case LoadProblem::NotAnObject:
                s.verdict = Verdict::Unreadable;
                break;
            // An empty program is graded as a failure rather than as unreadable.
            case LoadProblem::Empty:
                s.verdict = Verdict::Failed;
                break;
        }
        // The text is taken from the failure before it is moved into the submission.
        s.first_failure = to_utf8(load_failure_text(*failure));
        s.failure = std::move(*failure);
        return s;
    }
    sim::Simulator& program = std::get<LoadedProgram>(loaded).sim;
    // The option picks how stores are shown (and whether they rebuild the decoding) just as the menu does
    // before a run.
    program.sta_update_all = update_all;
    const Grader grader(program, max_steps, std::get<LoadedProgram>(loaded).missing_symbol_file);
    s.results.reserve(cases.size());
    for (const Case& c : cases) {
        CaseResult r = grader.run(c);
        // The slowest count covers every case, whether it passed or failed.
        s.slowest = std::max(s.slowest, r.steps);
        if (r.pass) {
            ++s.passed;
        } else if (s.first_failure.empty()) {
            // The verdict is StepLimit only when the first failing case ran without errors and did
            // not halt; errors or a wrong value give Failed.
            s.verdict = r.errors.empty() && !r.halted ? Verdict::StepLimit : Verdict::Failed;
            // Appended piece by piece: a literal in front of a temporary string draws a false -Wrestrict
            // from the cross compiler.
            std::string words = case_label(s.results.size(), c);
            if (!c.sets.empty()) {
                words += ' ';
                words += case_inputs(c);
            }
            words += ':';
            const auto faults = case_faults(r, max_steps);
            for (std::size_t k = 0; k < faults.size(); ++k) {
                words += k == 0 ? " " : "; ";
                words += faults[k];
            }
            // Only the first failure is kept; later failing cases leave this text as it is.
            s.first_failure = to_utf8(words);
        }
        s.results.push_back(std::move(r));
    }
    return s;
}

}  // namespace vexm::grading

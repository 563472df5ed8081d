/*
 * Turns a graded submission into its three outward forms: a JSON object for vexmrun's JSON mode
 * (`submission_json`, built case by case with `case_json`), a CSV row for the class table
 * (`csv_row`, each cell passed through `csv_field`), and a results-file object
 * (`results_file_json`) with a score and one test entry per case. `exit_status` turns the same
 * Submission into the process's exit code. The caller is expected to pass the `Case` list in the
 * order the results were produced, because results are paired with cases by index.
 */
#include "grading/report.h"

#include "grading/text.h"

namespace vexm::grading {
namespace {

// The machine-readable reason for a load failure; a value outside the enum falls through to
// "unreadable".
std::string_view problem_reason(LoadProblem p) {
    switch (p) {
        case LoadProblem::Unreadable:
            return "unreadable";
        case LoadProblem::NotAProgram:
            return "not_a_program";
        case LoadProblem::NotAnObject:
            return "not_an_object";
        case LoadProblem::AssemblyError:
            return "assembly";
        case LoadProblem::Empty:
            return "empty";
    }
    return "unreadable";
}

// Only what differs from the default is written: "line" when positive, "weight" when not 1,
// "hidden" only when true.
nlohmann::json case_json(const Case& c, const CaseResult& r) {
    nlohmann::json j;
    if (c.line > 0) j["line"] = c.line;
    j["sets"] = nlohmann::json::array();
    for (std::size_t k = 0; k < c.sets.size(); ++k) {
        const Setting& s = c.sets[k];
        // `set_addresses` is indexed like `c.sets`, so index k pairs each set with the address
        // bind gave it; a shorter vector just leaves "address" off.
        nlohmann::json x = {{"where", to_utf8(s.where)}, {"value", s.value}};
        // Where this program placed the variable; nothing for one it does not declare.
        if (k < r.set_addresses.size() && r.set_addresses[k] >= 0) x["address"] = r.set_addresses[k];
        j["sets"].push_back(std::move(x));
    }
    j["expectations"] = nlohmann::json::array();
    for (const auto& e : r.results) {
        nlohmann::json x = {
            {"what", to_utf8(e.expectation.what)}, {"expected", e.expectation.expected}, {"pass", e.pass}};
        // An expectation has either "obtained" or "error", never both: an undeclared variable
        // obtained nothing.
        if (e.error.empty()) {
            x["obtained"] = e.obtained;
        } else {
            x["error"] = e.error;
        }
        j["expectations"].push_back(std::move(x));
    }
    if (!r.errors.empty()) {
        j["errors"] = nlohmann::json::array();
        for (const auto& e : r.errors)
            j["errors"].push_back(to_utf8(e));
    }
    if (c.weight != 1) j["weight"] = c.weight;
    if (c.hidden) j["hidden"] = true;
    j["pass"] = r.pass;
    j["steps"] = r.steps;
    j["halted"] = r.halted;
    return j;
}

// A whole number prints without a fraction, so a weight of 3.0 shows as "3"; 2.5 goes through the
// JSON writer and shows as "2.5".
std::string format_number(double v) {
    if (v == static_cast<double>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
    nlohmann::json j = v;
    return j.dump();
}

}  // namespace

std::string csv_field(std::string_view text) {
    // A spreadsheet takes a cell that starts with one of these for a formula and runs it: a submission
    // named "=HYPERLINK(...).asm" would act in the teacher's sheet. An apostrophe first keeps it text.
    std::string safe;
    // The apostrophe is prepended before the quoting test, so a field starting with "\r" is both
    // prefixed and then quoted.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        safe = "'";
        safe += text;
        text = safe;
    }
    // Quoting doubles every inner quote: a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string q = "\"";
    for (const char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

// Six columns: name, passed, total cases, verdict, first failure, slowest.
std::string csv_row(std::string_view name, const Submission& s, std::size_t cases) {
    std::string row = csv_field(name);
    row += ',' + std::to_string(s.passed) + ',' + std::to_string(cases) + ',';
    row += csv_field(verdict_text(s.verdict));
    row += ',' + csv_field(s.first_failure) + ',';
    // A submission that never loaded or failed internally leaves the last column empty rather than
    // a step count.
    if (!s.failure && s.verdict != Verdict::Internal) row += std::to_string(s.slowest);
    return row;
}

// Load failures come first, so their codes hold even when results exist; an empty program shares 4
// with failed grading.
int exit_status(const Submission& s, bool graded) {
    if (s.failure) {
        switch (s.failure->problem) {
            case LoadProblem::AssemblyError:
                return 5;
            case LoadProblem::Unreadable:
            case LoadProblem::NotAProgram:
            case LoadProblem::NotAnObject:
                return 1;
            case LoadProblem::Empty:
                return 4;
        }
    }
    if (s.verdict == Verdict::Internal) return 6;
    // Graded, 0 needs every result to have passed; with three results and two passes it returns 4.
    if (graded) return s.passed == static_cast<int>(s.results.size()) ? 0 : 4;
    // Without cases only the last run matters: 0 if it halted within the step limit, otherwise 3.
    return !s.results.empty() && s.results.back().halted ? 0 : 3;
}

nlohmann::json submission_json(std::string_view name, const std::vector<Case>& cases, const Submission& s,
                               long long max_steps, int status) {
    nlohmann::json j;
    j["program"] = to_utf8(name);
    j["max_steps"] = max_steps;
    j["result"] = verdict_text(s.verdict);
    j["cases"] = nlohmann::json::array();
    // Cases and results are paired up to the shorter of the two lists.
    for (std::size_t k = 0; k < s.results.size() && k < cases.size(); ++k)
        j["cases"].push_back(case_json(cases[k], s.results[k]));
    j["passed"] = s.passed;
    // The total counts all cases, even those with no result, such as after a load failure.
    j["total"] = cases.size();
    if (!s.first_failure.empty()) j["first_failure"] = s.first_failure;
    if (s.failure) {
        const LoadFailure& f = *s.failure;
        nlohmann::json e = {
            {"kind", "submission"}, {"reason", problem_reason(f.problem)}, {"message", to_utf8(f.message)}};
        if (f.line > 0) e["line"] = f.line;
        if (!f.console.empty()) e["console"] = to_utf8(f.console);
        j["error"] = std::move(e);
    }
    j["status"] = status;
    return j;
}

nlohmann::json results_file_json(const std::vector<Case>& cases, const Submission& s, long long max_steps,
                                 double seconds) {
    // Before the due date a student sees the summary and the visible tests only: they count visible cases
    // alone, so that no hidden result shows through them. The total score counts every case; the platform
    // shows no total while a test is still hidden.
    double score = 0, max_score = 0, visible_score = 0, visible_max = 0;
    long long visible = 0, visible_passed = 0;
    bool any_hidden = false;
    nlohmann::json tests = nlohmann::json::array();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        // A missing result (the submission never ran) counts as a failed case with no output
        // beyond the load failure.
        const CaseResult* r = k < s.results.size() ? &s.results[k] : nullptr;
        const bool pass = r && r->pass;
        std::string output;
        if (s.failure) {
            output = s.first_failure;
        } else if (pass) {
            output = "ok (" + count_of(r->steps, "passo", "passos") + ")";
        } else if (r) {
            const std::string inputs = case_inputs(c);
            if (!inputs.empty()) output = "entradas: " + to_utf8(inputs) + "\n";
            for (const auto& fault : case_faults(*r, max_steps))
                output += to_utf8(fault) + "\n";
        }
        std::string name = case_label(k, c);
        if (!c.text.empty()) name += ": " + to_utf8(c.text);
        max_score += c.weight;
        if (pass) score += c.weight;
        if (c.hidden) {
            any_hidden = true;
        } else {
            ++visible;
            visible_max += c.weight;
            if (pass) {
                ++visible_passed;
                visible_score += c.weight;
            }
        }
        tests.push_back({{"name", name},
                         {"score", pass ? c.weight : 0.0},
                         {"max_score", c.weight},
                         {"status", pass ? "passed" : "failed"},
                         {"output", output},
                         {"visibility", c.hidden ? "after_due_date" : "visible"}});
    }
    // The summary line picks one of four forms: the load failure with any assembler console text,
    // a full count when nothing is hidden, a fixed notice when every case is hidden, otherwise a
    // count over visible cases only.
    std::string output;
    if (s.failure) {
        output = s.first_failure;
        if (!s.failure->console.empty()) output += "\n" + to_utf8(s.failure->console);
    } else if (!any_hidden) {
        // Two cases weighing 1 and 2 with only the first passing give "1/2 casos ok, 1 de 3
        // pontos"; the singular noun is used only for exactly one point.
        output = std::to_string(s.passed) + "/" + std::to_string(cases.size()) + " " +
                 std::string(noun_for(static_cast<long long>(cases.size()), "caso", "casos")) + " ok, " +
                 format_number(score) + " de " + format_number(max_score) + " " +
                 std::string(noun_for(max_score == 1 ? 1 : 2, "ponto", "pontos"));
    } else if (visible == 0) {
        output = "nenhum caso visível antes do prazo";
    } else {
        output = std::to_string(visible_passed) + "/" + std::to_string(visible) + " " +
                 std::string(noun_for(visible, "caso visível", "casos visíveis")) + " ok, " +
                 format_number(visible_score) + " de " + format_number(visible_max) + " " +
                 std::string(noun_for(visible_max == 1 ? 1 : 2, "ponto visível", "pontos visíveis"));
    }
    // The score and maximum always count hidden cases too, whatever the summary line shows.
    return {{"score", score},
            {"max_score", max_score},
            {"execution_time", seconds},
            {"output", output},
            {"tests", std::move(tests)}};
}

// Compact output; invalid UTF-8 in a submission's bytes is replaced instead of making the dump
// throw.
std::string dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vexm::grading

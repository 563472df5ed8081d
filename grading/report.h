// What a grading run writes: the CSV row of a class's table, the JSON of one submission, and the results
// file of a learning platform's autograder. Every text goes out as UTF-8 (see `to_utf8`).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "grading/submission.h"

namespace vexm::grading {

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled. A field that a
// spreadsheet would run as a formula (starting with "=", "+", "-", "@", a tab or a carriage return) gets an
// apostrophe first.
std::string csv_field(std::string_view text);
inline constexpr std::string_view kCsvHeader = "entrega,casos_ok,casos,resultado,primeira_falha,passos_max";
// One row, without its line end: the slowest case's steps are empty for a submission that did not run.
std::string csv_row(std::string_view name, const Submission& s, std::size_t cases);

// vexmrun's exit status for one submission: 0 passed (or, ungraded, halted), 3 the step limit (ungraded),
// 4 a case failed, 5 it does not assemble, 1 it cannot be read.
int exit_status(const Submission& s, bool graded);

// The submission's JSON object: program, result, per case its inputs, expectations and outcome, totals,
// status; a submission that could not run has an "error" whose "kind" is "submission".
nlohmann::json submission_json(std::string_view name, const std::vector<Case>& cases, const Submission& s,
                               long long max_steps, int status);

// The autograder's results file: one test per case, scored by its weight, hidden ones shown after the due
// date.
nlohmann::json results_file_json(const std::vector<Case>& cases, const Submission& s, long long max_steps,
                                 double seconds);

// JSON text that cannot fail: any byte that slipped past `to_utf8` becomes U+FFFD rather than an abort.
std::string dump(const nlohmann::json& j);

}  // namespace vexm::grading

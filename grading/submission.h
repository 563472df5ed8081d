// One submission graded against a table of cases: the verdict a class's table shows, the same whether the
// submission is graded alone or with its whole class.
//
// How to use:
//     auto cases = std::get<std::vector<grading::Case>>(grading::parse_cases(text));
//     grading::Submission s = grading::grade(grading::load_program(path, name), cases, max_steps);
//     s.verdict, s.passed, s.first_failure ...
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "grading/grader.h"
#include "grading/program.h"
#include "grading/text.h"

namespace vexm::grading {

enum class Verdict { Ok, Failed, StepLimit, DoesNotAssemble, Unreadable, Internal };

// "ok", "falhou", "limite de passos", "nao monta", "ilegivel", "erro interno".
std::string_view verdict_text(Verdict v);

struct Submission {
    std::optional<LoadFailure> failure;  // it could not be run at all
    std::vector<CaseResult> results;     // one per case, when it ran
    int passed = 0;
    long long slowest = 0;  // the steps of its slowest case
    Verdict verdict = Verdict::Ok;
    std::string first_failure;  // in words, UTF-8; empty when every case passed
};

// Runs every case on the loaded program (`update_all`: stores rebuild the decoding, as "Atualiza Tudo").
// The first failed case decides between "falhou" and "limite de passos".
Submission grade(std::variant<LoadedProgram, LoadFailure> loaded, const std::vector<Case>& cases,
                 long long max_steps, bool update_all = false);

// What failed in a case, one piece per fault ("P: esperado 5 (05H), obtido 4 (04H)", "limite de 50 passos
// sem HLT", "variável X não declarada no programa"), in the bytes the case was written in.
std::vector<std::string> case_faults(const CaseResult& r, long long max_steps);

// The inputs of a case as written: "X=255 Y=1".
std::string case_inputs(const Case& c);

// "caso 3 (linha 4)", or "caso 1 (linha de comando)" for the case of --set and --expect alone; `k` counts
// from 0.
std::string case_label(std::size_t k, const Case& c);

}  // namespace vexm::grading

#include "grading/commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "grading/class_grading.h"
#include "grading/command_line.h"
#include "grading/grader.h"
#include "grading/output_file.h"
#include "grading/program.h"
#include "grading/report.h"
#include "grading/submission.h"
#include "grading/text.h"
#include "sim/simulator.h"

namespace vexm::grading {
namespace {

using vexm::sim::hex_digits;
using vexm::sim::Simulator;

constexpr std::size_t kMaxCasesBytes = 1 << 20;

constexpr int kInternalFailure = 6;

// A path from the command line: arguments are UTF-8 here (see main), and Windows opens them by their wide
// spelling, so a name that the code page cannot hold still opens.
std::filesystem::path path_of(const std::string& arg) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(arg.begin(), arg.end()));
#else
    return std::filesystem::path(arg);
#endif
}

bool stderr_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

void put_line(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
}

void append_hex(std::string& s, std::uint8_t b) {
    const auto d = hex_digits(b);
    s += d.high;
    s += d.low;
}

// Errors in JSON mode are JSON too: nothing else may reach either output.
struct Reporter {
    bool json = false;
    std::string program;

    int error(int status, std::string_view kind, const std::string& message, int line = 0) const {
        if (json) {
            nlohmann::json j;
            j["program"] = to_utf8(program);
            j["status"] = status;
            j["error"] = {{"kind", kind}, {"message", to_utf8(message)}};
            if (line > 0) j["error"]["line"] = line;
            put_line(dump(j));
        } else if (status == 2 && kind == "command_line") {
            std::fprintf(stderr, "vexmrun: %s\n%.*s", message.c_str(), static_cast<int>(kUsage.size()),
                         kUsage.data());
        } else {
            std::fprintf(stderr, "vexmrun: %s\n", message.c_str());
        }
        std::fflush(stdout);
        return status;
    }
};

// A results file written where the teacher points (output_file.h); 0, or its failure reported.
int write_output(const std::string& arg, const std::string& text, std::string_view kind,
                 const Reporter& report) {
    switch (write_results_file(path_of(arg), text)) {
        case WriteOutcome::Written:
            return 0;
        case WriteOutcome::IsAFolder:
            return report.error(1, kind, to_utf8(arg) + " é uma pasta: nada foi gravado");
        case WriteOutcome::Failed:
            break;
    }
    return report.error(1, kind, "não foi possível gravar " + to_utf8(arg));
}

// "3 casos ok" after the count passed and its slash: the noun agrees with the whole.
std::string cases_ok(std::size_t total) {
    return std::to_string(total) + " " +
           std::string(noun_for(static_cast<long long>(total), "caso", "casos")) + " ok";
}

// The lines of a graded case, as the console shows them: a failed case with its inputs, so that a
// student can see what went wrong without the teacher's file.
void print_case(std::size_t k, const Case& c, const CaseResult& r, long long max_steps) {
    std::string line = case_label(k, c) + ": ";
    if (r.pass) {
        put_line(line + "ok (" + count_of(r.steps, "passo", "passos") + ")");
        return;
    }
    line += "FALHOU";
    if (!c.sets.empty()) line += "  " + case_inputs(c);
    put_line(line);
    for (const std::string& fault : case_faults(r, max_steps))
        put_line("  " + fault);
}

// --dump and --vars, after the end-state line.
void print_memory(const Simulator& machine, const Options& options) {
    if (options.dump) {
        for (int row = 0; row < vexm::sim::kMemorySize; row += 16) {
            std::string line;
            append_hex(line, static_cast<std::uint8_t>(row));
            line += ':';
            for (int i = 0; i < 16; ++i) {
                line += ' ';
                append_hex(line, machine.state.memory[static_cast<std::size_t>(row + i)]);
            }
            put_line(line);
        }
    }
    if (options.vars) {
        for (const auto& v : machine.variables) {
            std::string line = v.name + "=";
            append_hex(line, vexm::sim::variable_value(machine.state.memory, v));
            line += " @";
            line += vexm::sim::hex(v.address);
            put_line(line);
        }
    }
}

// "ULTIMA ESCRITA EM hh: PASSO=n PC=hh", the step (1-based) that last wrote the cell and the address of its
// instruction, or "... NENHUMA" when no step did. Upper case and unaccented like the register line beside
// it: a line that scripts read, not one of vexmrun's messages. The run is made again with its history kept
// from just after the sets, which are the starting state and no write of the program.
std::string last_write_line(const Simulator& loaded, const Case& c, const Options& options, int address) {
    Simulator m = loaded;
    for (const auto& s : c.sets)
        m.state.memory[static_cast<std::size_t>(s.address)] = s.value;
    if (!c.sets.empty()) m.atualiza_mem();
    m.restart_history();
    while (m.step_count() < options.max_steps && !m.halted) {
        m.run_quiet(static_cast<long>(std::min<long long>(options.max_steps - m.step_count(), 1LL << 30)));
    }
    const auto cell = static_cast<std::uint8_t>(address);
    std::string line = "ULTIMA ESCRITA EM ";
    append_hex(line, cell);
    line += ':';
    const auto write = m.last_write(cell);
    if (!write) return line + " NENHUMA";
    m.go_to(write->before);
    line += " PASSO=" + std::to_string(write->step) + " PC=";
    append_hex(line, m.state.PC);
    return line;
}

// The class: every source under a folder, one CSV row each, a summary on standard error.
int grade_class_command(const Options& options, const std::vector<Case>& cases, const Reporter& report) {
    const auto listed = find_submissions(path_of(options.class_folder));
    if (const auto* problem = std::get_if<FolderProblem>(&listed)) {
        // Each a folder that cannot be read (status 1, as before): the words say which.
        const std::string folder = to_utf8(options.class_folder);
        switch (*problem) {
            case FolderProblem::Missing:
                return report.error(1, "class", "a pasta " + folder + " não existe");
            case FolderProblem::NotAFolder:
                return report.error(1, "class", folder + " não é uma pasta");
            case FolderProblem::Unreadable:
                break;
        }
        return report.error(1, "class", "não foi possível ler a pasta " + folder);
    }
    const ClassFolder* found = &std::get<ClassFolder>(listed);
    // A table of no rows would read as a class graded: the folder given is the teacher's mistake.
    if (found->submissions.empty())
        return report.error(2, "class", "nenhuma entrega (.asm) em " + to_utf8(options.class_folder));
    const bool progress_line = !options.json && stderr_is_terminal();
    auto last_shown = std::chrono::steady_clock::now();
    const std::size_t total = found->submissions.size();
    const auto verdicts = grade_class(
        found->submissions, cases, options.max_steps, options.update_all,
        options.jobs ? options.jobs : default_jobs(), [&](std::size_t done) {
            const auto now = std::chrono::steady_clock::now();
            if (!progress_line || now - last_shown < std::chrono::milliseconds(250)) return;
            last_shown = now;
            std::fprintf(stderr, "\rvexmrun: %zu/%zu %s", done, total, total == 1 ? "entrega" : "entregas");
            std::fflush(stderr);
        });
    if (progress_line) std::fprintf(stderr, "\r%*s\r", 40, "");

    std::string csv = std::string(kCsvHeader) + "\n";
    std::map<std::string_view, int> counts;
    bool internal = false;
    for (std::size_t k = 0; k < total; ++k) {
        csv += csv_row(found->submissions[k].name, verdicts[k], cases.size()) + "\n";
        ++counts[verdict_text(verdicts[k].verdict)];
        internal = internal || verdicts[k].verdict == Verdict::Internal;
    }
    std::string summary = count_of(static_cast<long long>(total), "entrega:", "entregas:");
    for (const auto v : {Verdict::Ok, Verdict::Failed, Verdict::StepLimit, Verdict::DoesNotAssemble,
                         Verdict::Unreadable, Verdict::Internal}) {
        const auto text = verdict_text(v);
        if (v != Verdict::Internal || counts[text] > 0)
            summary += " " + std::to_string(counts[text]) + " " + std::string(text) + ",";
    }
    summary.pop_back();
    if (found->other_files > 0)
        summary += "; " + (found->other_files == 1 ? std::string("1 arquivo que não é .asm ficou de fora")
                                                   : std::to_string(found->other_files) +
                                                         " arquivos que não são .asm ficaram de fora");
    if (found->archive_debris > 0) {
        summary += "; " + count_of(found->archive_debris, "resto", "restos") +
                   " de compactação no Mac (._*, __MACOSX/) " +
                   (found->archive_debris == 1 ? "ignorado" : "ignorados");
    }

    if (options.have_csv) {
        if (const int failed = write_output(options.csv_file, csv, "class", report)) return failed;
    }
    if (options.json) {
        nlohmann::json j;
        j["class"] = to_utf8(options.class_folder);
        j["max_steps"] = options.max_steps;
        j["total_cases"] = cases.size();
        j["submissions"] = nlohmann::json::array();
        for (std::size_t k = 0; k < total; ++k) {
            const auto& s = verdicts[k];
            j["submissions"].push_back(submission_json(found->submissions[k].name, cases, s,
                                                       options.max_steps, exit_status(s, true)));
        }
        j["summary"] = to_utf8(summary);
        j["status"] = internal ? kInternalFailure : 0;
        put_line(dump(j));
    } else {
        if (!options.have_csv) std::fwrite(csv.data(), 1, csv.size(), stdout);
        std::fprintf(stderr, "vexmrun: %s\n", summary.c_str());
    }
    std::fflush(stdout);
    return internal ? kInternalFailure : 0;
}

// --trace: the single run, each step's registers shown as it goes.
int trace_command(const Options& options, const Case& common_case, bool graded,
                  std::variant<LoadedProgram, LoadFailure> loaded, const Reporter& report) {
    if (auto* failure = std::get_if<LoadFailure>(&loaded)) {
        if (failure->problem == LoadProblem::AssemblyError) {
            std::fwrite(failure->console.data(), 1, failure->console.size(), stdout);
            std::fflush(stdout);
            return 5;
        }
        return report.error(failure->problem == LoadProblem::Empty ? 4 : 1, "submission",
                            to_utf8(options.program) + ": " + to_utf8(load_failure_text(*failure)));
    }
    Simulator& program = std::get<LoadedProgram>(loaded).sim;
    program.sta_update_all = options.update_all;
    const Grader grader(program, options.max_steps, std::get<LoadedProgram>(loaded).missing_symbol_file);
    const CaseResult r =
        grader.run(common_case, [](const Simulator& m) { put_line(vexm::sim::registers_line(m.state)); });
    if (!r.errors.empty()) {
        for (const auto& e : r.errors)
            put_line("FALHOU " + e);
        std::fflush(stdout);
        return 4;
    }
    const Simulator& end = grader.last();
    put_line(vexm::sim::registers_line(end.state) + " STEPS=" + std::to_string(r.steps) +
             " HALTED=" + (end.halted ? "1" : "0"));
    print_memory(end, options);
    if (graded) {
        for (const auto& fault : case_faults(r, options.max_steps))
            put_line("FALHOU " + fault);
    }
    std::fflush(stdout);
    if (graded) return r.pass ? 0 : 4;
    return end.halted ? 0 : 3;
}

// The single run shows the machine's end state (and --dump, --vars): it keeps its own grader.
int single_run_command(const Options& options, const Case& common_case, Case last_write_place, bool graded,
                       LoadedProgram& program) {
    program.sim.sta_update_all = options.update_all;
    const Grader grader(program.sim, options.max_steps, program.missing_symbol_file);
    const CaseResult last = grader.run(common_case);
    const Simulator& end = grader.last();
    put_line(vexm::sim::registers_line(end.state) + " STEPS=" + std::to_string(last.steps) +
             " HALTED=" + (end.halted ? "1" : "0"));
    print_memory(end, options);
    // A name is a variable of the program: one it does not declare fails the run, as an expectation
    // would.
    bool place_unknown = false;
    if (!options.last_write.empty()) {
        Case single = common_case;
        const auto set_errors = grading::bind(single, program.sim, program.missing_symbol_file);
        const auto place_errors = grading::bind(last_write_place, program.sim, program.missing_symbol_file);
        place_unknown = !place_errors.empty();
        if (place_unknown) put_line("FALHOU --last-write: " + place_errors.front());
        // A set that cannot be made failed the run above already: there is no run to look back on.
        if (set_errors.empty() && !place_unknown)
            put_line(last_write_line(program.sim, single, options, last_write_place.sets.front().address));
    }
    if (graded) {
        for (const auto& fault : case_faults(last, options.max_steps))
            put_line("FALHOU " + fault);
    }
    std::fflush(stdout);
    if (place_unknown) return 4;
    if (graded) return last.pass ? 0 : 4;
    return last.halted ? 0 : 3;
}

// Cases graded, as a class's table grades each submission: result lines, JSON, an autograder's file.
int graded_command(const Options& options, const std::vector<Case>& cases, bool graded,
                   std::variant<LoadedProgram, LoadFailure> loaded,
                   std::chrono::steady_clock::time_point started, const Reporter& report) {
    const Submission result = grade(std::move(loaded), cases, options.max_steps, options.update_all);
    const int status = exit_status(result, graded);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (options.have_gradescope) {
        if (const int failed =
                write_output(options.gradescope_file,
                             dump(results_file_json(cases, result, options.max_steps, seconds)) + "\n",
                             "results_file", report)) {
            return failed;
        }
    }

    if (options.json) {
        put_line(dump(submission_json(options.program, cases, result, options.max_steps, status)));
        std::fflush(stdout);
        return status;
    }

    if (result.failure) {
        const LoadFailure& failure = *result.failure;
        if (failure.problem == LoadProblem::AssemblyError) {
            std::fwrite(failure.console.data(), 1, failure.console.size(), stdout);
            std::fflush(stdout);
            return status;
        }
        if (failure.problem != LoadProblem::Empty)
            return report.error(status, "submission",
                                to_utf8(load_failure_text(failure)) + ": " + to_utf8(options.program));
        put_line("FALHOU " + failure.message);
        if (options.have_cases) put_line("0/" + cases_ok(cases.size()));
        std::fflush(stdout);
        return status;
    }

    for (std::size_t k = 0; k < cases.size(); ++k)
        print_case(k, cases[k], result.results[k], options.max_steps);
    put_line(std::to_string(result.passed) + "/" + cases_ok(cases.size()));
    std::fflush(stdout);
    return status;
}

}  // namespace

int run_vexmrun(const std::vector<std::string>& args) {
    const CommandLine cl = parse_command_line(args);
    const Options& options = cl.options;
    if (cl.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    if (cl.version) {
        std::fwrite(kVersionLine.data(), 1, kVersionLine.size(), stdout);
        return 0;
    }
    Reporter report;
    report.json = options.json;
    report.program = options.have_class ? options.class_folder : options.program;
    if (!cl.error.empty()) return report.error(2, "command_line", cl.error);

    // The command line's own sets and expectations, for the single run and for every case. They are the
    // teacher's: checked before any program is looked at.
    Case common_case;
    for (const std::string& text : options.sets) {
        auto s = parse_setting(to_utf8(text));
        if (auto* error = std::get_if<std::string>(&s))
            return report.error(2, "command_line", "--set: " + *error);
        common_case.sets.push_back(std::get<Setting>(std::move(s)));
    }
    for (const std::string& text : options.expects) {
        auto e = parse_expectation(to_utf8(text));
        if (auto* error = std::get_if<std::string>(&e))
            return report.error(2, "command_line", "--expect: " + *error);
        common_case.expectations.push_back(std::get<Expectation>(std::move(e)));
    }
    if (auto error = contradiction(common_case)) return report.error(2, "command_line", *error);

    // Named as --set names a place: a variable of the program (bound once the program is loaded), else an
    // address.
    Case last_write_place;
    if (!options.last_write.empty()) {
        auto s = parse_setting(to_utf8(options.last_write) + "=0");
        if (auto* error = std::get_if<std::string>(&s))
            return report.error(2, "command_line", "--last-write: " + *error);
        last_write_place.sets.push_back(std::get<Setting>(std::move(s)));
    }

    std::vector<Case> cases;
    if (options.have_cases) {
        const auto bytes = read_bounded(path_of(options.cases_file), kMaxCasesBytes);
        if (!bytes) return report.error(1, "cases", "não foi possível ler " + to_utf8(options.cases_file));
        auto parsed = read_cases(*bytes);
        if (auto* error = std::get_if<CasesError>(&parsed)) {
            // Line 0: the file as a whole (it holds no case, which would pass every submission).
            const std::string where =
                error->line > 0 ? ", linha " + std::to_string(error->line) + ": " : ": ";
            return report.error(2, "cases", to_utf8(options.cases_file) + where + error->message,
                                error->line);
        }
        for (Case& c : std::get<std::vector<Case>>(parsed)) {
            c.sets.insert(c.sets.begin(), common_case.sets.begin(), common_case.sets.end());
            c.expectations.insert(c.expectations.begin(), common_case.expectations.begin(),
                                  common_case.expectations.end());
            // The command line's X=1 and a case's X=6 would leave one of them unused, unseen.
            if (auto error = contradiction(c)) {
                return report.error(2, "cases",
                                    to_utf8(options.cases_file) + ", linha " + std::to_string(c.line) + ": " +
                                        *error + " (um deles de --set ou --expect)",
                                    c.line);
            }
            cases.push_back(std::move(c));
        }
    } else {
        cases.push_back(common_case);
    }
    const bool graded = options.have_cases || !common_case.expectations.empty();

    if (options.have_class) return grade_class_command(options, cases, report);

    const auto started = std::chrono::steady_clock::now();
    auto loaded = load_program(path_of(options.program), options.program);
    if (options.trace) return trace_command(options, common_case, graded, std::move(loaded), report);
    if (auto* program = std::get_if<LoadedProgram>(&loaded);
        program && !options.have_cases && !options.json && !options.have_gradescope) {
        return single_run_command(options, common_case, std::move(last_write_place), graded, *program);
    }
    return graded_command(options, cases, graded, std::move(loaded), started, report);
}

int report_internal_failure(bool json, const std::string& message) {
    Reporter report;
    report.json = json;
    return report.error(kInternalFailure, "internal", message);
}

}  // namespace vexm::grading

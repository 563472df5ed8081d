#include "grading/grader.h"

#include <algorithm>

namespace vexm::grading {
namespace {

// The address of a variable of the program with this name (names are upper case in the symbol file). A
// damaged symbol file may hold any number: the address wraps into the memory as the Simulator's grid does.
std::optional<int> variable_address(const std::string& name, const sim::Simulator& program) {
    for (const auto& v : program.variables) {
        if (v.name == name) return static_cast<std::uint8_t>(v.address);
    }
    return std::nullopt;
}

std::string undeclared_text(const std::string& variable, std::string_view missing_symbol_file) {
    // Without its symbol file an object declares nothing: that file is what the student must hand in.
    if (!missing_symbol_file.empty())
        return "arquivo de símbolos não encontrado: " + std::string(missing_symbol_file);
    return "variável " + variable + " não declarada no programa";
}

int obtained_value(const sim::Simulator& m, const Expectation& e) {
    const sim::MachineState& s = m.state;
    switch (e.kind) {
        case TargetKind::Memory:
            return s.memory[static_cast<std::uint8_t>(e.address)];
        case TargetKind::AC:
            return s.AC;
        case TargetKind::PC:
            return s.PC;
        case TargetKind::RS:
            return s.RS;
        case TargetKind::MAR:
            return s.MAR;
        case TargetKind::MDR:
            return s.MDR;
        case TargetKind::IR:
            return s.IR;
        case TargetKind::C:
            return s.C;
        case TargetKind::N:
            return s.N;
        case TargetKind::Z:
            return s.Z;
        case TargetKind::V:
            return s.V;
        case TargetKind::Halted:
            return m.halted ? 1 : 0;
    }
    return 0;
}

}  // namespace

std::vector<std::string> bind(Case& c, const sim::Simulator& program, std::string_view missing_symbol_file) {
    std::vector<std::string> errors;
    for (Setting& s : c.sets) {
        if (s.variable.empty()) continue;
        if (const auto a = variable_address(s.variable, program)) {
            s.address = *a;
        } else {
            s.address = -1;
            std::string text = undeclared_text(s.variable, missing_symbol_file);
            // A missing symbol file is said once, however many inputs it leaves without a place.
            if (errors.empty() || errors.back() != text) errors.push_back(std::move(text));
        }
    }
    for (Expectation& e : c.expectations) {
        if (e.variable.empty()) continue;
        if (const auto a = variable_address(e.variable, program)) e.address = *a;
    }
    return errors;
}

CaseResult Grader::run(const Case& unbound, const StepHook& after_step) const {
    Case c = unbound;
    CaseResult r;
    last_ = program_;  // the freshly loaded program
    r.errors = grading::bind(c, program_, missing_symbol_file_);
    r.set_addresses.reserve(c.sets.size());
    for (const Setting& s : c.sets)
        r.set_addresses.push_back(s.address);
    // An input with nowhere to go: running without it would grade a different exercise.
    if (!r.errors.empty()) return r;
    sim::Simulator& m = last_;
    for (const Setting& s : c.sets)
        m.state.memory[static_cast<std::uint8_t>(s.address)] = s.value;
    if (!c.sets.empty()) m.atualiza_mem();  // as the memory edit: the decoding follows the new bytes

    if (after_step) {
        while (r.steps < max_steps_ && !m.halted) {
            r.steps += m.run_quiet(1);
            after_step(m);
        }
    } else {
        // In chunks, so a limit beyond the range of long still counts exactly.
        while (r.steps < max_steps_ && !m.halted) {
            const long long chunk = std::min<long long>(max_steps_ - r.steps, 1LL << 30);
            r.steps += m.run_quiet(static_cast<long>(chunk));
        }
    }
    r.halted = m.halted;
    r.pass = r.halted;
    r.results.reserve(c.expectations.size());
    for (const Expectation& e : c.expectations) {
        r.results.push_back(check(m, e, missing_symbol_file_));
        if (!r.results.back().pass) r.pass = false;
    }
    return r;
}

ExpectationResult check(const sim::Simulator& machine, const Expectation& e,
                        std::string_view missing_symbol_file) {
    if (!e.variable.empty() && !variable_address(e.variable, machine))
        return {e, 0, false, undeclared_text(e.variable, missing_symbol_file)};
    const int obtained = obtained_value(machine, e);
    return {e, obtained, obtained == e.expected, {}};
}

std::string describe_value(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s = std::to_string(value) + " (";
    s += kDigits[(value >> 4) & 15];
    s += kDigits[value & 15];
    s += "H)";
    return s;
}

}  // namespace vexm::grading

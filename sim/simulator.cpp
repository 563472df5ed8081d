#include "sim/simulator.h"

#include <algorithm>
#include <type_traits>

#include "isa/isa.h"
#include "sim/program_files.h"

namespace vexm::sim {
namespace {

using isa::Mode;
using isa::Op;

inline std::uint8_t byte(int v) {
    return static_cast<std::uint8_t>(v);
}

// The registers and flags without the memory. The quiet run loops work on a local copy: a store into
// memory (a byte write, which may alias anything reachable) cannot touch it, so it stays in host registers
// instead of being reloaded after every store.
struct LocalRegisters {
    std::uint8_t AC, PC, IR, MAR, MDR, RS, N, Z, C, V;
    long budget;  // replay cost left before the history's next mark
};

LocalRegisters registers_of(const MachineState& m, long budget = 0) {
    return {m.AC, m.PC, m.IR, m.MAR, m.MDR, m.RS, m.N, m.Z, m.C, m.V, budget};
}

void write_registers(MachineState& m, const LocalRegisters& r) {
    m.AC = r.AC, m.PC = r.PC, m.IR = r.IR, m.MAR = r.MAR, m.MDR = r.MDR, m.RS = r.RS;
    m.N = r.N, m.Z = r.Z, m.C = r.C, m.V = r.V;
}

template <class R>
inline void set_nz(R& m) {
    m.Z = m.AC == 0;
    m.N = m.AC > 127;
}

// The operand of LDA, ADD, OR and AND, through MAR and MDR. Adding a relative operand byte modulo 256 is
// the same as adding its signed displacement.
template <class R>
inline std::uint8_t fetch_operand(R& m, const Memory& memory, Mode mode) {
    m.MAR = m.PC;
    m.MDR = memory[m.MAR];
    ++m.PC;
    switch (mode) {
        case Mode::Immediate:
            break;
        case Mode::Direct:
            m.MAR = m.MDR;
            m.MDR = memory[m.MAR];
            break;
        case Mode::Indirect:
            m.MAR = m.MDR;
            m.MDR = memory[m.MAR];
            m.MAR = m.MDR;
            m.MDR = memory[m.MAR];
            break;
        case Mode::Relative:
            m.MAR = byte(m.PC + m.MDR);
            m.MDR = memory[m.MAR];
            break;
    }
    return m.MDR;
}

// Where a store goes: immediate and direct alike name the address in the operand byte.
template <class R>
inline void store_address(R& m, const Memory& memory, Mode mode) {
    m.MAR = m.PC;
    m.MDR = memory[m.MAR];
    ++m.PC;
    switch (mode) {
        case Mode::Immediate:
        case Mode::Direct:
            m.MAR = m.MDR;
            break;
        case Mode::Indirect:
            m.MAR = m.MDR;
            m.MDR = memory[m.MAR];
            m.MAR = m.MDR;
            break;
        case Mode::Relative:
            m.MAR = byte(m.PC + m.MDR);
            break;
    }
}

// The target of every jump; PC still points at the operand byte afterwards.
template <class R>
inline std::uint8_t jump_target(R& m, const Memory& memory, Mode mode) {
    m.MAR = m.PC;
    m.MDR = memory[m.MAR];
    switch (mode) {
        case Mode::Immediate:
        case Mode::Direct:
            return m.MDR;
        case Mode::Indirect:
            m.MAR = m.MDR;
            m.MDR = memory[m.MAR];
            return m.MDR;
        case Mode::Relative:
            return byte(m.PC + 1 + m.MDR);
    }
    return m.MDR;
}

template <class R>
inline void jump_if(R& m, const Memory& memory, Mode mode, std::uint8_t flag) {
    const std::uint8_t target = jump_target(m, memory, mode);
    m.PC = flag ? target : byte(m.PC + 1);
}

template <class R>
inline void add(R& m, std::uint8_t operand) {
    const int sa = m.AC > 127 ? m.AC - 256 : m.AC;
    const int sb = operand > 127 ? operand - 256 : operand;
    m.V = sa + sb < -128 || sa + sb > 127;
    const int sum = m.AC + operand;
    m.C = sum > 255;
    m.AC = byte(sum);
    set_nz(m);
}

}  // namespace

// One instruction on the registers `m` (the state itself, or the quiet loops' local copy of its registers)
// and the state's memory.
template <bool Quiet, class R>
inline void Simulator::execute(R& m) {
    static_assert(Quiet || std::is_same_v<R, MachineState>, "a shown step works on the state itself");
    Memory& memory = state.memory;
    if (m.PC == 0xFF) return;  // a program that reaches FFh stands still there

    m.MAR = m.PC;
    m.MDR = memory[m.MAR];
    ++m.PC;
    m.IR = m.MDR;
    if constexpr (!Quiet) {
        if (display_) display_->atualiza_regs(state);
    }

    // Decoding reads the table, not the byte: a byte stored over code runs only after a rebuild.
    const Decoded d = view_.decode_table()[byte(m.PC - 1)];
    const auto mode = static_cast<Mode>(d.mode);
    switch (isa::kOpOfCode[d.code & 0x0F]) {
        case Op::NOT:
            m.AC = byte(~m.AC);
            set_nz(m);
            m.MAR = 0;
            break;
        case Op::LDA:
            m.AC = fetch_operand(m, memory, mode);
            set_nz(m);
            break;
        case Op::ADD:
            add(m, fetch_operand(m, memory, mode));
            break;
        case Op::OR:
            m.AC = m.AC | fetch_operand(m, memory, mode);
            set_nz(m);
            break;
        case Op::AND:
            m.AC = m.AC & fetch_operand(m, memory, mode);
            set_nz(m);
            break;
        case Op::STA:
            store_address(m, memory, mode);
            m.MDR = m.AC;
            memory[m.MAR] = m.MDR;
            store_mark[m.MAR] = 1;
            note_store(stores_, m.MAR);
            // Shown even in a quiet run: the byte list is the one display Run MAX keeps up.
            if (sta_update_all) {
                // Executing it again costs a rebuild too: the history marks sooner.
                if constexpr (requires { m.budget; }) {
                    m.budget -= History::kRebuildCost;
                } else {
                    budget_ -= History::kRebuildCost;
                }
                atualiza_mem();
            } else {
                atualiza_end(m.MAR, m.MDR);
            }
            break;
        case Op::JMP:
            m.PC = jump_target(m, memory, mode);
            break;
        case Op::JC:
            jump_if(m, memory, mode, m.C);
            break;
        case Op::JN:
            jump_if(m, memory, mode, m.N);
            break;
        case Op::JZ:
            jump_if(m, memory, mode, m.Z);
            break;
        case Op::JV:
            jump_if(m, memory, mode, m.V);
            break;
        case Op::JSR: {
            const std::uint8_t target = jump_target(m, memory, mode);
            ++m.PC;
            m.RS = m.PC;  // one return address only: a nested JSR overwrites it
            m.PC = target;
            break;
        }
        case Op::RTS:
            m.PC = m.RS;
            break;
        case Op::HLT:
            --m.PC;
            halted = true;
            break;
    }

    if constexpr (!Quiet) refresh_after_step();
}

void Simulator::step() {
    if (quiet_run) {
        execute<true>(state);
    } else {
        execute<false>(state);
    }
    ++steps_;
    if (keep_history_ && --budget_ <= 0) take_mark();
    if (!quiet_run && display_) display_->show_step_count(steps_);
}

// Quiet steps on the local registers `r` until `limit` steps, an executed HLT or (with `Breaks`) a PC that
// holds a breakpoint after the first step.
template <bool Record, bool Breaks, class R>
long Simulator::quiet_loop(R& r, long limit) {
    // A copy on the stack: a store into memory cannot alias it, so it is not read again after each one.
    std::array<std::uint8_t, kMemorySize> breaks{};
    if constexpr (Breaks) breaks = breakpoints_;
    const long long base = steps_;
    long steps = 0;
    while (steps < limit) {
        if constexpr (Breaks) {
            if (steps > 0 && breaks[r.PC]) {
                stopped_at_breakpoint = true;
                break;
            }
        }
        execute<true>(r);
        ++steps;
        if constexpr (Record) {
            if (--r.budget <= 0) {
                write_registers(state, r);
                steps_ = base + steps;
                take_mark();
                r.budget = budget_;
            }
        }
        if (halted) break;
    }
    steps_ = base + steps;
    return steps;
}

long Simulator::quiet_steps(long limit, bool at_breakpoints) {
    LocalRegisters r = registers_of(state, budget_);
    const bool breaks = at_breakpoints && breakpoint_count_ > 0;
    long steps;
    if (keep_history_) {
        steps = breaks ? quiet_loop<true, true>(r, limit) : quiet_loop<true, false>(r, limit);
    } else {
        steps = breaks ? quiet_loop<false, true>(r, limit) : quiet_loop<false, false>(r, limit);
    }
    write_registers(state, r);
    budget_ = r.budget;
    return steps;
}

void Simulator::refresh_after_step() {
    if (!display_) return;
    display_->atualiza_regs(state);
    show_pc();
    display_->show_variables(variables, state.memory);
}

void Simulator::show_pc() {
    if (!display_) return;
    display_->select_mem_line(view_.line_of(state.PC));
    show_source_line();
}

void Simulator::show_source_line() {
    // 0 means no source line; a damaged symbol file may hold negative numbers, which name none either.
    const int line = line_map[state.PC];
    if (display_ && line > 0) display_->select_source_line(line - 1);
}

int Simulator::run(const EventPump& pump) {
    // A Run clicked inside a Run's delay runs inside it. One Stop ends them all: the flag is cleared only
    // when the outermost Run ends.
    struct Depth {
        int& depth;
        bool& stop;
        explicit Depth(int& d, bool& s) : depth(d), stop(s) { ++depth; }
        ~Depth() {
            if (--depth == 0) stop = false;
        }
    } depth{run_depth_, stop_requested};
    stopped_at_breakpoint = false;
    int steps = 0;
    for (int round = 0; round < kRunLimit; ++round) {
        // Read afresh every round: moving the bar during a run takes effect at once.
        const int passes = std::clamp(run_speed, kMinRunSpeed, kMaxRunSpeed) * 10;
        for (int i = 0; i < passes; ++i) {
            if (pump) pump();
        }
        if (halted) {
            stop_requested = false;
            step();  // normally the HLT again, which shows the whole window once more
            ++steps;
            break;
        }
        if (stop_requested) break;
        // Never on the instruction the run starts from, so a Run from a breakpoint moves on.
        if (steps > 0 && breakpoints_[state.PC]) {
            stopped_at_breakpoint = true;
            break;
        }
        step();
        ++steps;
    }
    return steps;
}

long Simulator::run_max() {
    set_sta_update_all(false);  // the cheap store display; the choice stays after the run
    if (display_) display_->sta_update_all_changed(false);
    quiet_run = true;
    stopped_at_breakpoint = false;
    long steps = 0;
    if (!halted) steps = quiet_steps(kRunMaxLimit, true);
    if (halted && steps < kRunMaxLimit) {
        quiet_run = false;
        stop_requested = false;
        step();  // shown in full, so the window ends up refreshed
        ++steps;
    } else if (stopped_at_breakpoint) {
        quiet_run = false;
        show_state();  // as a step that arrived there shows it
    }
    stop_requested = false;
    quiet_run = false;
    if (display_) display_->show_step_count(steps_);
    return steps;
}

long Simulator::run_quiet(long limit) {
    const bool was_quiet = quiet_run;
    quiet_run = true;
    const long steps = limit > 0 ? quiet_steps(limit, false) : 0;
    quiet_run = was_quiet;
    return steps;
}

void Simulator::reseta() {
    MachineState& m = state;
    m.AC = m.PC = m.RS = m.MDR = m.MAR = m.IR = 0;
    m.C = m.Z = m.N = m.V = 0;
    halted = false;
    if (display_) display_->reseta(m);
}

void Simulator::set_register_text(Register reg, std::string_view text) {
    const std::uint8_t value = read_hex(text);
    const std::uint8_t* const registers[] = {&state.AC,  &state.PC,  &state.RS,
                                             &state.MAR, &state.MDR, &state.IR};
    if (*registers[static_cast<int>(reg)] != value) {
        record_change(
            {.kind = OutsideChange::Kind::Register, .which = static_cast<std::uint8_t>(reg), .value = value});
    }
    if (reg == Register::PC) show_pc();
}

void Simulator::set_flag(Flag flag, bool on) {
    const std::uint8_t v = on ? 1 : 0;
    const std::uint8_t* const flags[] = {&state.C, &state.N, &state.Z, &state.V};
    if (*flags[static_cast<int>(flag)] != v) {
        record_change(
            {.kind = OutsideChange::Kind::Flag, .which = static_cast<std::uint8_t>(flag), .value = v});
    }
}

void Simulator::set_sta_update_all(bool all) {
    if (sta_update_all != all) {
        record_change({.kind = OutsideChange::Kind::StaUpdateAll, .value = static_cast<std::uint8_t>(all)});
    }
}

void Simulator::edit_memory(std::string_view address_text, std::string_view data_text) {
    if (address_text.empty()) return;
    // Logged even when the byte keeps its value: the edit rebuilds the view, and it is a write.
    record_change(
        {.kind = OutsideChange::Kind::Memory, .which = read_hex(address_text), .value = read_hex(data_text)});
    show_pc();  // the rebuilt lists select PC's line again, as after a step
}

void Simulator::write_hardware_values(const std::vector<std::uint8_t>& values) {
    if (values.empty()) return;
    record_change({.kind = OutsideChange::Kind::Hardware, .values = values});
}

// Logs a change at the current step count and applies it.
void Simulator::record_change(OutsideChange change) {
    change.step = steps_;
    if (keep_history_) {
        budget_ -= change.kind == OutsideChange::Kind::Memory ? History::kRebuildCost : 1;
        history_.changes.push_back(std::move(change));
        apply(history_.changes.back());
        if (budget_ <= 0) take_mark();
    } else {
        apply(change);
    }
}

void Simulator::apply(const OutsideChange& change) {
    MachineState& m = state;
    switch (change.kind) {
        case OutsideChange::Kind::Register: {
            std::uint8_t* const registers[] = {&m.AC, &m.PC, &m.RS, &m.MAR, &m.MDR, &m.IR};
            *registers[change.which % 6] = change.value;
            break;
        }
        case OutsideChange::Kind::Flag: {
            std::uint8_t* const flags[] = {&m.C, &m.N, &m.Z, &m.V};
            *flags[change.which % 4] = change.value;
            break;
        }
        case OutsideChange::Kind::Memory:
            m.memory[change.which] = change.value;
            atualiza_mem();
            break;
        case OutsideChange::Kind::StaUpdateAll:
            sta_update_all = change.value != 0;
            break;
        case OutsideChange::Kind::Hardware:
            for (std::size_t k = 0; k < change.values.size(); ++k) {
                const long address = static_cast<long>(bounds.data_start) + static_cast<long>(k);
                if (address < 0 || address > 0xFF) break;
                m.memory[static_cast<std::size_t>(address)] = change.values[k];
                atualiza_end(static_cast<int>(address), change.values[k]);
            }
            break;
    }
}

void Simulator::atualiza_mem() {
    view_.atualiza_mem(state.memory, store_mark, bounds);
    if (display_) display_->atualiza_mem(view_);
}

void Simulator::atualiza_end(int mar2, int mdr2) {
    const int line = view_.atualiza_end(mar2, mdr2);
    if (display_ && line >= 0) display_->atualiza_end(view_, line);
}

void Simulator::clear_program_tables() {
    state.memory = {};
    store_mark = {};
    view_.clear_tables();
}

LoadStatus Simulator::open(std::optional<std::string> chosen) {
    stop_requested = false;
    const std::string path = chosen ? std::move(*chosen) : object_file_name;
    if (path.empty()) {
        clear_program_tables();
        restart_history();
        return LoadStatus::NoFile;
    }
    // Read before clearing anything: a file that cannot be read leaves the current program in place.
    const auto image = read_object_file(path);
    if (!image) return LoadStatus::Unreadable;

    load_program(path, image->memory, read_symbol_file(symbol_path_of(path)));
    return LoadStatus::Loaded;
}

void Simulator::load_program(std::string name, const Memory& memory, SymbolData symbols) {
    stop_requested = false;
    clear_program_tables();
    object_file_name = std::move(name);
    state.memory = memory;
    bounds = symbols.bounds;
    line_map = symbols.line_map;
    variables = std::move(symbols.variables);
    if (display_) display_->show_variables(variables, state.memory);
    clear_breakpoints();  // they belong to the program's addresses

    atualiza_mem();
    reseta();
    if (display_) display_->select_mem_line(0);
    show_source_line();
    restart_history();
}

LoadStatus Simulator::reload() {
    stop_requested = false;
    clear_program_tables();
    if (object_file_name.empty()) {
        restart_history();
        return LoadStatus::NoFile;
    }

    // A file that has gone since the load reloads as an empty one: the user asked for a cleared machine.
    const auto image = read_object_file(object_file_name);
    if (image) state.memory = image->memory;
    if (display_) display_->show_variables(variables, state.memory);  // the values as memory now holds them

    atualiza_mem();
    reseta();
    if (display_) display_->select_mem_line(0);
    show_source_line();
    restart_history();
    return image ? LoadStatus::Loaded : LoadStatus::Unreadable;
}

// --- History ---

Snapshot Simulator::snapshot() const {
    return {state, store_mark, view_, halted, sta_update_all};
}

void Simulator::load_snapshot(const Snapshot& s) {
    state = s.state;
    store_mark = s.store_mark;
    view_ = s.view;
    halted = s.halted;
    sta_update_all = s.sta_update_all;
}

void Simulator::set_history_enabled(bool on) {
    keep_history_ = on;
    restart_history();
}

void Simulator::set_history_spacing(long interval, std::size_t max_marks) {
    history_.first_interval = std::max(1L, interval);
    history_.max_marks = std::max<std::size_t>(2, max_marks);
    restart_history();
}

void Simulator::restart_history() {
    history_.marks.clear();
    history_.changes.clear();
    history_.interval = history_.first_interval;
    if (keep_history_) history_.marks.push_back({{}, snapshot(), {}});
    steps_ = 0;
    budget_ = history_.interval;
    stores_ = {};
    if (display_) display_->show_step_count(steps_);
}

void Simulator::take_mark() {
    // The stores since the last mark are kept in `stores_` until the next mark takes them over.
    history_.marks.back().stores = stores_;
    stores_ = {};
    history_.marks.push_back({position(), snapshot(), {}});
    if (history_.marks.size() > history_.max_marks) {
        history_.thin();
        // The newest mark may have gone: the steps since the last one left count against the budget.
        stores_ = history_.marks.back().stores;
    }
    budget_ = history_.interval - static_cast<long>(steps_ - history_.marks.back().at.steps);
}

// The end of the steps that follow mark `mark`: the next mark, or the current position.
Position Simulator::segment_end(std::size_t mark) const {
    return mark + 1 < history_.marks.size() ? history_.marks[mark + 1].at : position();
}

namespace {

// What a replay watches. Without `kPerStep` it only executes.
struct NoHook {
    static constexpr bool kPerStep = false;
    void before(long long, std::uint8_t) {}
    void after(long long, bool, std::uint8_t) {}
};

// The last state before a step whose PC holds a breakpoint.
struct FindBreakpoint {
    static constexpr bool kPerStep = true;
    const std::array<std::uint8_t, kMemorySize>& breaks;
    long long found = -1;
    void before(long long n, std::uint8_t pc) {
        if (breaks[pc]) found = n;
    }
    void after(long long, bool, std::uint8_t) {}
};

// The last step that stored into `address`.
struct FindStore {
    static constexpr bool kPerStep = true;
    std::uint8_t address;
    long long found = -1;
    void before(long long, std::uint8_t) {}
    void after(long long n, bool store, std::uint8_t mar) {
        if (store && mar == address) found = n;
    }
};

}  // namespace

// Executes again, from mark `mark` up to `to`, the steps and changes of the history, showing nothing and
// recording nothing. `hook.before(n, pc)` sees the PC from which step n + 1 starts (every change logged
// at n applied); `hook.after(n, stored, mar)` sees step n end, `stored` when it was a store to `mar`.
template <class Hook>
void Simulator::replay(std::size_t mark, Position to, Hook& hook) {
    struct Quiet {
        Simulator& sim;
        Display* display;
        bool quiet;
        StoreBits stores;
        ~Quiet() {
            sim.display_ = display;
            sim.quiet_run = quiet;
            sim.stores_ = stores;
        }
    } restore{*this, display_, quiet_run, stores_};
    display_ = nullptr;
    quiet_run = true;

    const History::Mark& from = history_.marks[mark];
    load_snapshot(from.snapshot);
    Position at = from.at;
    while (at < to) {
        if (at.changes < to.changes && history_.changes[at.changes].step == at.steps) {
            apply(history_.changes[at.changes]);
            ++at.changes;
            continue;
        }
        long long next = to.steps;
        if (at.changes < to.changes) next = std::min(next, history_.changes[at.changes].step);
        LocalRegisters r = registers_of(state);
        if constexpr (Hook::kPerStep) {
            for (long long n = at.steps; n < next; ++n) {
                hook.before(n, r.PC);
                const bool store =
                    r.PC != 0xFF && isa::kOpOfCode[view_.decode_table()[r.PC].code & 0x0F] == Op::STA;
                execute<true>(r);
                hook.after(n + 1, store, r.MAR);
            }
        } else {
            for (long long n = at.steps; n < next; ++n)
                execute<true>(r);
        }
        write_registers(state, r);
        at.steps = next;
    }
}

void Simulator::go_to(Position p) {
    if (!keep_history_ || position() < p) return;
    const std::size_t mark = history_.mark_before(p);
    NoHook none;
    replay(mark, p, none);

    const std::size_t marks_before = history_.marks.size();
    history_.truncate(p);
    // What the last mark left noted now comes after it again (a superset: a search checks it).
    if (history_.marks.size() < marks_before) stores_ = history_.marks.back().stores;
    steps_ = p.steps;
    budget_ = history_.interval - static_cast<long>(p.steps - history_.marks.back().at.steps);
    show_state();
}

void Simulator::show_state() {
    if (!display_) return;
    display_->atualiza_mem(view_);  // the lists as they stood then, not rebuilt
    display_->atualiza_regs(state);
    show_pc();
    display_->show_variables(variables, state.memory);
    display_->show_step_count(steps_);
    display_->sta_update_all_changed(sta_update_all);
}

bool Simulator::step_back() {
    if (!keep_history_ || steps_ == 0) return false;
    const long long n = steps_ - 1;
    go_to({n, history_.changes_up_to(n)});
    return true;
}

bool Simulator::back_to_breakpoint() {
    if (!keep_history_ || position() == Position{}) return false;
    FindBreakpoint find{breakpoints_, -1};
    if (breakpoint_count_ > 0) {
        // Every state before a step is visited in the segment that executes that step; the current state
        // never is.
        const Snapshot now = snapshot();
        for (std::size_t mark = history_.marks.size(); mark-- > 0 && find.found < 0;) {
            if (history_.marks[mark].at.steps == segment_end(mark).steps) continue;
            replay(mark, segment_end(mark), find);
        }
        load_snapshot(now);
    }
    const long long n = std::max(find.found, 0LL);
    go_to(find.found < 0 ? Position{} : Position{n, history_.changes_up_to(n)});
    return true;
}

std::optional<Simulator::LastWrite> Simulator::last_write(std::uint8_t address) {
    if (!keep_history_) return std::nullopt;
    std::optional<LastWrite> result;
    for (std::size_t i = history_.changes.size(); i-- > 0;) {
        const OutsideChange& c = history_.changes[i];
        if (c.writes(address, bounds.data_start)) {
            result = LastWrite{{c.step, i}, c.step, false};
            break;
        }
    }
    FindStore find{address, -1};
    const Snapshot now = snapshot();
    for (std::size_t mark = history_.marks.size(); mark-- > 0;) {
        const Position end = segment_end(mark);
        // A change at step s comes after every step up to s: no store before it can be later.
        if (result && end.steps <= result->step) break;
        const StoreBits& bits = mark + 1 == history_.marks.size() ? stores_ : history_.marks[mark].stores;
        if (!stored(bits, address)) continue;
        replay(mark, end, find);
        if (find.found >= 0) break;
    }
    load_snapshot(now);
    if (find.found >= 0 && !(result && result->step >= find.found)) {
        const long long k = find.found;
        result = LastWrite{{k - 1, history_.changes_up_to(k - 1)}, k, true};
    }
    return result;
}

bool Simulator::back_to_last_write(std::uint8_t address) {
    const auto write = last_write(address);
    if (!write) return false;
    go_to(write->before);
    return true;
}

// --- Breakpoints ---

void Simulator::toggle_breakpoint(std::uint8_t address) {
    breakpoints_[address] ^= 1;
    breakpoint_count_ += breakpoints_[address] ? 1 : -1;
}

void Simulator::clear_breakpoints() {
    breakpoints_ = {};
    breakpoint_count_ = 0;
}

}  // namespace vexm::sim

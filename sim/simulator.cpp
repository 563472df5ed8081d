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
};

LocalRegisters registers_of(const MachineState& m) {
    return {m.AC, m.PC, m.IR, m.MAR, m.MDR, m.RS, m.N, m.Z, m.C, m.V};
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
            // Shown even in a quiet run: the byte list is the one display Run MAX keeps up.
            if (sta_update_all) {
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
        step();
        ++steps;
    }
    return steps;
}

long Simulator::run_max() {
    sta_update_all = false;  // the cheap store display; the choice stays after the run
    if (display_) display_->sta_update_all_changed(false);
    quiet_run = true;
    long steps = 0;
    LocalRegisters r = registers_of(state);
    for (long i = 0; i < kRunMaxLimit; ++i) {
        if (halted) break;
        execute<true>(r);
        ++steps;
    }
    write_registers(state, r);
    if (halted && steps < kRunMaxLimit) {
        quiet_run = false;
        stop_requested = false;
        step();  // shown in full, so the window ends up refreshed
        ++steps;
    }
    stop_requested = false;
    quiet_run = false;
    return steps;
}

long Simulator::run_quiet(long limit) {
    const bool was_quiet = quiet_run;
    quiet_run = true;
    long steps = 0;
    LocalRegisters r = registers_of(state);
    while (steps < limit) {
        execute<true>(r);
        ++steps;
        if (halted) break;
    }
    write_registers(state, r);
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
    MachineState& m = state;
    switch (reg) {
        case Register::AC:
            m.AC = value;
            break;
        case Register::PC:
            m.PC = value;
            show_pc();
            break;
        case Register::RS:
            m.RS = value;
            break;
        case Register::MAR:
            m.MAR = value;
            break;
        case Register::MDR:
            m.MDR = value;
            break;
        case Register::IR:
            m.IR = value;
            break;
    }
}

void Simulator::set_flag(Flag flag, bool on) {
    const std::uint8_t v = on ? 1 : 0;
    switch (flag) {
        case Flag::C:
            state.C = v;
            break;
        case Flag::N:
            state.N = v;
            break;
        case Flag::Z:
            state.Z = v;
            break;
        case Flag::V:
            state.V = v;
            break;
    }
}

void Simulator::edit_memory(std::string_view address_text, std::string_view data_text) {
    if (address_text.empty()) return;
    state.memory[read_hex(address_text)] = read_hex(data_text);
    atualiza_mem();
    show_pc();  // the rebuilt lists select PC's line again, as after a step
}

void Simulator::write_hardware_values(const std::vector<std::uint8_t>& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        const long address = static_cast<long>(bounds.data_start) + static_cast<long>(k);
        if (address < 0 || address > 0xFF) break;
        state.memory[static_cast<std::size_t>(address)] = values[k];
        atualiza_end(static_cast<int>(address), values[k]);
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

    atualiza_mem();
    reseta();
    if (display_) display_->select_mem_line(0);
    show_source_line();
}

LoadStatus Simulator::reload() {
    stop_requested = false;
    clear_program_tables();
    if (object_file_name.empty()) return LoadStatus::NoFile;

    // A file that has gone since the load reloads as an empty one: the user asked for a cleared machine.
    const auto image = read_object_file(object_file_name);
    if (image) state.memory = image->memory;
    if (display_) display_->show_variables(variables, state.memory);  // the values as memory now holds them

    atualiza_mem();
    reseta();
    if (display_) display_->select_mem_line(0);
    show_source_line();
    return image ? LoadStatus::Loaded : LoadStatus::Unreadable;
}

}  // namespace vexm::sim

// The simulator without its window: the machine, its per-address tables, the memory view, the program's
// symbol data and the run-control flags, with every command the window offers as a plain call.
//
// How to use (the window is a thin layer over this):
//     Simulator sim;
//     sim.set_display(&my_display);                  // optional; nothing is shown without one
//     sim.open(chosen_path_or_nullopt);              // "Abrir cod. objeto"; nullopt = dialog dismissed
//     sim.step();                                    // "Step"
//     sim.run([] { let_the_window_handle_events(); });  // "Run"; call sim.stop() from a handler
//     sim.run_max();                                 // "Run MAX"
//     sim.reload();                                  // "Reseta"
//     sim.set_register_text(Register::AC, box_text); // a register box changed
//     sim.step_back();                               // "Volta um passo"
// The data members are the state itself: read them freely. Changes from outside the machine go through
// the calls below (register and flag boxes, the memory edit, the store display option, the board's
// numbers), so that the history can take them back; the run-speed bar may be written directly. Memory
// written directly shows up in the view after `atualiza_mem()`, and in execution only then; call
// `restart_history()` after such direct writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/display.h"
#include "sim/history.h"
#include "sim/machine.h"
#include "sim/memory_view.h"
#include "sim/program_files.h"

namespace vexm::sim {

enum class Register : std::uint8_t { AC, PC, RS, MAR, MDR, IR };
enum class Flag : std::uint8_t { C, N, Z, V };

enum class LoadStatus : std::uint8_t {
    Loaded,
    NoFile,      // no object file has been chosen yet: memory was cleared and nothing else changed
    Unreadable,  // the object file could not be read (see `open` and `reload` for what changed)
};

class Simulator {
  public:
    using EventPump = std::function<void()>;

    static constexpr int kRunLimit = 10000;       // steps of one Run
    static constexpr long kRunMaxLimit = 100000;  // steps of one Run MAX
    static constexpr int kMinRunSpeed = 1, kMaxRunSpeed = 2000;

    Simulator() { restart_history(); }

    // --- State ---
    MachineState state;
    StoreMark store_mark{};
    LineMap line_map{};
    SectionBounds bounds;
    VariableList variables;
    std::string object_file_name;  // the current object file; empty until one is chosen

    bool halted = false;                 // an HLT has executed since the last reseta
    bool stop_requested = false;         // "Stop" was pressed; ends the current or next Run
    bool quiet_run = false;              // Run MAX is running: steps show nothing but their stores
    bool sta_update_all = false;         // stores rebuild the whole view ("Atualiza Tudo") or show one byte
    int run_speed = kMinRunSpeed;        // the run-speed bar, kMinRunSpeed..kMaxRunSpeed: higher is slower
    bool stopped_at_breakpoint = false;  // the last Run or Run MAX ended before a breakpoint

    void set_display(Display* display) { display_ = display; }
    const MemoryView& view() const { return view_; }

    // --- Execution ---
    // One whole instruction, then (unless `quiet_run`) the refresh of registers, selections and variables.
    void step();

    // "Run": up to kRunLimit steps, each after run_speed * 10 calls of `pump`, until HLT or Stop.
    // `pump` lets the window handle its events; any command may run inside it. Returns the steps done.
    int run(const EventPump& pump);

    // "Run MAX": up to kRunMaxLimit quiet steps with the single-byte store display, until HLT.
    // While a quiet loop runs, the registers live in a local copy and `state` gets them when it ends:
    // a display called for a store must not read them (it has the store's address and byte).
    long run_max();

    // Quiet steps, stores shown as `sta_update_all` says, until an HLT has executed or `limit` steps
    // have run. Returns the steps done. For callers that want the end state only (the batch runner).
    long run_quiet(long limit);

    // "Stop".
    void stop() { stop_requested = true; }

    // --- History ---
    // Steps executed since the load or Reseta: every call of `step` counts, also one that changes nothing.
    long long step_count() const { return steps_; }
    Position position() const { return {steps_, history_.changes.size()}; }
    // The whole state that going back restores.
    Snapshot snapshot() const;
    const History& history() const { return history_; }
    // Recording is on by default; a batch run that never goes back may switch it off. Either way a new
    // history starts at the current state.
    void set_history_enabled(bool on);
    bool history_enabled() const { return keep_history_; }
    // A new history from the current state (the load and Reseta start one).
    void restart_history();
    // How often marks are taken and how many are kept before thinning (see `History`); starts a new
    // history. For tests, which cross many marks in few steps.
    void set_history_spacing(long interval, std::size_t max_marks = History::kMaxMarks);

    // The state at `p` (at or before the current position), shown as a step shows it. What came after it is
    // forgotten: the next step or change continues from here.
    void go_to(Position p);
    // "Volta um passo": the state before the last step. False (nothing moves) when there was none.
    bool step_back();
    // "Volta até o ponto de parada": the latest earlier state before a step whose PC holds a breakpoint,
    // else the start of the history. False when already at the start.
    bool back_to_breakpoint();
    // The last write to a memory cell since the start: by the program (the `step` that stored, 1-based)
    // or from outside (the change logged after `step` steps).
    struct LastWrite {
        Position before;  // the state just before the write
        long long step;
        bool by_program;
    };
    std::optional<LastWrite> last_write(std::uint8_t address);
    // "Última escrita": the state just before the last write to `address`. False when nothing wrote it.
    bool back_to_last_write(std::uint8_t address);

    // --- Breakpoints (kept across Reseta, cleared by a load) ---
    bool breakpoint(std::uint8_t address) const { return breakpoints_[address] != 0; }
    void toggle_breakpoint(std::uint8_t address);
    void clear_breakpoints();
    bool any_breakpoint() const { return breakpoint_count_ > 0; }

    // --- Registers, flags, memory ---
    // Clears all registers and flags and `halted`, and shows the cleared boxes. Part of a load and of
    // Reseta, which then start a new history.
    void reseta();
    // A register box's text changed: the register takes its leading hex digits modulo 256. A change of
    // PC also selects its lines.
    void set_register_text(Register reg, std::string_view text);
    // A flag box was toggled by the user.
    void set_flag(Flag flag, bool on);
    // The memory edit: both answers read as hex; an empty address answer changes nothing. Not a store:
    // no marker is set.
    void edit_memory(std::string_view address_text, std::string_view data_text);

    // The store display option ("&Atualiza Tudo" or "&Só o endereço").
    void set_sta_update_all(bool all);

    // Rebuilds the memory view (and with it the decoding) from memory, and shows it.
    void atualiza_mem();
    // Shows byte `mdr2` at `mar2` in the byte list only; the decoding is left as it was.
    void atualiza_end(int mar2, int mdr2);
    // Selects PC's line in the memory list and its source line in the Editor.
    void show_pc();
    // The board's data memory read back: values[k] into the cell data_start + k (none past FFh), each
    // shown in the byte list. Registers, flags, the decoding and the store markers stay as they are.
    void write_hardware_values(const std::vector<std::uint8_t>& values);

    // --- Programs ---
    // "Abrir cod. objeto": `chosen` is the file picked in the open dialog, nullopt when the dialog was
    // dismissed or skipped (the current `object_file_name` is loaded again). Loads the object file and the
    // symbol file beside it, rebuilds the view, clears the machine and shows it all.
    // Unreadable: nothing changes, `object_file_name` included.
    LoadStatus open(std::optional<std::string> chosen);
    // The load itself, of a program already in hand (`name` becomes `object_file_name`).
    void load_program(std::string name, const Memory& memory, SymbolData symbols);
    // "Reseta": reloads memory from `object_file_name` (the symbol data stay) and clears the machine.
    // Unreadable: the machine is cleared as with an empty object file.
    LoadStatus reload();

  private:
    template <bool Quiet, class Registers>
    void execute(Registers& m);
    template <bool Record, bool Breaks, class Registers>
    long quiet_loop(Registers& r, long limit);
    long quiet_steps(long limit, bool at_breakpoints);
    void refresh_after_step();
    void show_source_line();
    void clear_program_tables();

    void record_change(OutsideChange change);
    void apply(const OutsideChange& change);
    void take_mark();
    void load_snapshot(const Snapshot& s);
    template <class Hook>
    void replay(std::size_t mark, Position to, Hook& hook);
    Position segment_end(std::size_t mark) const;
    void show_state();

    MemoryView view_;
    Display* display_ = nullptr;
    int run_depth_ = 0;  // Runs in progress, one inside another's delay

    History history_;
    bool keep_history_ = true;
    long long steps_ = 0;
    long budget_ = History::kInterval;  // replay cost left before the next mark
    StoreBits stores_{};                // cells stored into since the last mark
    std::array<std::uint8_t, kMemorySize> breakpoints_{};
    int breakpoint_count_ = 0;
};

}  // namespace vexm::sim

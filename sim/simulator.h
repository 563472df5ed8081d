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
// The data members are the state itself: read them freely; write them between commands (a flag box,
// the run-speed bar, the store display option). Memory written directly shows up in the view after
// `atualiza_mem()`, and in execution only then.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/display.h"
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

    // --- State ---
    MachineState state;
    StoreMark store_mark{};
    LineMap line_map{};
    SectionBounds bounds;
    VariableList variables;
    std::string object_file_name;  // the current object file; empty until one is chosen

    bool halted = false;           // an HLT has executed since the last reseta
    bool stop_requested = false;   // "Stop" was pressed; ends the current or next Run
    bool quiet_run = false;        // Run MAX is running: steps show nothing but their stores
    bool sta_update_all = false;   // stores rebuild the whole view ("Atualiza Tudo") or show one byte
    int run_speed = kMinRunSpeed;  // the run-speed bar, kMinRunSpeed..kMaxRunSpeed: higher is slower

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

    // --- Registers, flags, memory ---
    // Clears all registers and flags and `halted`, and shows the cleared boxes.
    void reseta();
    // A register box's text changed: the register takes its leading hex digits modulo 256. A change of
    // PC also selects its lines.
    void set_register_text(Register reg, std::string_view text);
    // A flag box was toggled by the user.
    void set_flag(Flag flag, bool on);
    // The memory edit: both answers read as hex; an empty address answer changes nothing. Not a store:
    // no marker is set.
    void edit_memory(std::string_view address_text, std::string_view data_text);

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
    void refresh_after_step();
    void show_source_line();
    void clear_program_tables();

    MemoryView view_;
    Display* display_ = nullptr;
    int run_depth_ = 0;  // Runs in progress, one inside another's delay
};

}  // namespace vexm::sim

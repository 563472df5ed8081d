// What the simulator asks its window to show, as one small interface.
//
// How to use: derive from `Display`, override what you show, and hand it to `Simulator::set_display`.
// Every call comes after the model has changed, so a handler reads the new values from the arguments or
// from the simulator. The window updates its widgets here; tests record the calls; the batch runner has no
// display at all. A handler must not throw.
#pragma once

#include "sim/machine.h"
#include "sim/memory_view.h"

namespace vexm::sim {

class Display {
  public:
    virtual ~Display() = default;

    // All registers and flags into their boxes.
    virtual void atualiza_regs(const MachineState&) {}
    // `reseta` wrote "00" into every register box and cleared every flag box.
    virtual void reseta(const MachineState&) {}
    // Both memory lists were rebuilt: copy all `view.line_count()` lines.
    virtual void atualiza_mem(const MemoryView&) {}
    // One `memhex_l` line was rewritten after a store.
    virtual void atualiza_end(const MemoryView&, int /*line*/) {}
    // Select this line of `mem_l` (and of `memhex_l` beside it); a line that does not exist is skipped.
    virtual void select_mem_line(int) {}
    // Select this 0-based line of the Editor's source list; a line that does not exist is skipped.
    virtual void select_source_line(int) {}
    // Rewrite the variables grid: one row per entry, with the value now in memory (see `variable_value`).
    virtual void show_variables(const VariableList&, const Memory&) {}
    // The store display option changed without the menu ("Run MAX" picks the cheap one, a step back
    // restores the one of its time).
    virtual void sta_update_all_changed(bool) {}
    // The number of steps executed since the load or Reseta.
    virtual void show_step_count(long long) {}
};

}  // namespace vexm::sim

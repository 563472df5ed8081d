// Helpers shared by the simulator tests: a display that records what it is asked to show, a simulator with
// bytes placed in memory, and (from scratch_dir.h) a scratch directory for program files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "sim/simulator.h"

namespace vexm::sim::testing {

// One entry per display call, e.g. "atualiza_regs PC=11 MAR=10 IR=24 AC=05", "atualiza_end 3",
// "select_mem_line 2".
class Recorder : public Display {
  public:
    std::vector<std::string> calls;

    void atualiza_regs(const MachineState& m) override {
        calls.push_back("atualiza_regs PC=" + hex(m.PC) + " MAR=" + hex(m.MAR) + " IR=" + hex(m.IR) +
                        " AC=" + hex(m.AC));
    }
    void reseta(const MachineState&) override { calls.push_back("reseta"); }
    void atualiza_mem(const MemoryView&) override { calls.push_back("atualiza_mem"); }
    void atualiza_end(const MemoryView&, int line) override {
        calls.push_back("atualiza_end " + std::to_string(line));
    }
    void select_mem_line(int line) override { calls.push_back("select_mem_line " + std::to_string(line)); }
    void select_source_line(int line) override {
        calls.push_back("select_source_line " + std::to_string(line));
    }
    void show_variables(const VariableList& vars, const Memory&) override {
        calls.push_back("show_variables " + std::to_string(vars.size()));
    }
    void sta_update_all_changed(bool on) override {
        calls.push_back(std::string("sta_update_all ") + (on ? "1" : "0"));
    }
};

// Places `bytes` from address `at` on.
inline void place(Simulator& sim, int at, std::initializer_list<int> bytes) {
    for (const int b : bytes)
        sim.state.memory[static_cast<std::uint8_t>(at++)] = static_cast<std::uint8_t>(b);
}

using vexm::testing::bytes_of;
using vexm::testing::ScratchDir;

}  // namespace vexm::sim::testing

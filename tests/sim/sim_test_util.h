// Helpers shared by the simulator tests: a display that records what it is asked to show, a simulator with
// bytes placed in memory, and a scratch directory for program files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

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

// A fresh directory under the system's temporary directory, removed with the object.
class ScratchDir {
  public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "vexsim_";
        if (info) name += std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
        return file(name);
    }

  private:
    std::filesystem::path path_;
};

inline std::string bytes_of(std::initializer_list<int> bytes) {
    std::string s;
    for (const int b : bytes)
        s += static_cast<char>(b);
    return s;
}

}  // namespace vexm::sim::testing

// Run, Run MAX, Stop, Reseta and the register, flag and memory edits, driven as the window drives them.
#include <algorithm>

#include "sim/program_files.h"
#include "sim_test_util.h"

namespace vexm::sim {
namespace {

using testing::bytes_of;
using testing::place;
using testing::Recorder;
using testing::ScratchDir;

// The recorder is attached at construction, so every display call the simulator makes is logged in
// order.
class RunControl : public ::testing::Test {
  protected:
    RunControl() { sim.set_display(&rec); }

    // Places a program from 00h and lists it, as a load would.
    void program(std::initializer_list<int> bytes) {
        place(sim, 0x00, bytes);
        sim.atualiza_mem();
        // Clearing the log leaves only the calls made by what the test does next.
        rec.calls.clear();
    }
    int count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(rec.calls.begin(), rec.calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    Simulator::EventPump counting_pump() {
        return [this] { ++pump_calls; };
    }

    Simulator sim;
    Recorder rec;
    int pump_calls = 0;
};

// 00 LDA #01, 02 ADD #01, 04 HLT
constexpr std::initializer_list<int> kHalting = {0x40, 0x01, 0x50, 0x01, 0xF0};
// 00 JMP 00
constexpr std::initializer_list<int> kForever = {0x80, 0x00};

// The loop ends on the round after HLT sets halted, so four steps run. Each step refreshes the
// registers twice, giving 8 atualiza_regs, and the run ends by showing the variables.
TEST_F(RunControl, RunStopsAtHltAndShowsTheWholeWindow) {
    program(kHalting);
    EXPECT_EQ(sim.run(counting_pump()), 4);  // three steps, then the HLT once more
    EXPECT_EQ(pump_calls, 40);               // speed 1: ten passes before every step
    EXPECT_TRUE(sim.halted);
    EXPECT_EQ(sim.state.PC, 0x04);
    EXPECT_EQ(sim.state.AC, 0x02);
    EXPECT_FALSE(sim.stop_requested);
    EXPECT_EQ(rec.calls.back(), "show_variables 0");
    EXPECT_EQ(count("atualiza_regs"), 8);
}

// While halted stays set, run and run_max each do a single step from PC. After PC is set to 0 only
// the LDA runs, and the next run_max does only the ADD.
TEST_F(RunControl, RunAfterHaltPerformsOneStepWherePcIs) {
    program(kHalting);
    sim.run(counting_pump());
    pump_calls = 0;
    EXPECT_EQ(sim.run(counting_pump()), 1);
    EXPECT_EQ(pump_calls, 10);
    EXPECT_EQ(sim.state.PC, 0x04);

    sim.set_register_text(Register::PC, "0");
    sim.state.AC = 0x09;
    EXPECT_EQ(sim.run(counting_pump()), 1);
    EXPECT_EQ(sim.state.PC, 0x02);  // the LDA at 00h, and no more
    EXPECT_EQ(sim.state.AC, 0x01);

    EXPECT_EQ(sim.run_max(), 1);
    EXPECT_EQ(sim.state.PC, 0x04);  // the ADD only
}

// Pass 25 falls in the third round's delay (passes 21-30), and that delay still completes its ten
// passes. The run then ends with two steps done and the stop request cleared.
TEST_F(RunControl, StopPressedDuringTheDelayEndsTheRunBeforeTheNextStep) {
    program(kForever);
    const int steps = sim.run([this] {
        if (++pump_calls == 25) sim.stop();  // in the third round's delay
    });
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(pump_calls, 30);
    EXPECT_FALSE(sim.stop_requested);
}

// A stop made between runs stays pending: the next run does its first ten-pass delay, then ends
// with no step and clears the request. The run after that proceeds normally.
TEST_F(RunControl, StopPressedWhileIdleEndsTheNextRunBeforeItsFirstStep) {
    program(kForever);
    sim.stop();
    EXPECT_EQ(sim.run(counting_pump()), 0);
    EXPECT_EQ(pump_calls, 10);
    EXPECT_FALSE(sim.stop_requested);
    EXPECT_GT(sim.run([this] {
        if (++pump_calls == 60) sim.stop();
    }),
              0);
}

// With no halt, the run stops at its 10000-step cap, and ten passes per round give 100000 pump
// calls.
TEST_F(RunControl, RunEndsByItselfAfter10000Steps) {
    program(kForever);
    EXPECT_EQ(sim.run(counting_pump()), 10000);
    EXPECT_EQ(pump_calls, 100000);
    EXPECT_FALSE(sim.halted);
}

// Each round makes ten times run_speed passes. The first round uses 2000 (20000 passes), and the
// HLT round after it uses the new value 3 (30 passes).
TEST_F(RunControl, RunSpeedIsReadAfreshEveryRound) {
    program({0xF0});
    sim.run_speed = 2000;
    sim.run([this] {
        if (++pump_calls == 1) sim.run_speed = 3;
    });
    EXPECT_EQ(pump_calls, 20000 + 30);
}

// Stop comes at pass 15, in the second round's delay, so the run itself performs only its first
// step. The Step made during the first delay supplies the other one.
TEST_F(RunControl, ACommandHandledInTheDelayActsBetweenSteps) {
    program(kForever);
    int calls = 0;
    // A Step clicked during the first delay: the run's own first step comes after it.
    sim.run([&] {
        if (++calls == 1) sim.step();
        if (calls == 15) sim.stop();
    });
    EXPECT_EQ(count("atualiza_regs"), 4);  // two steps of two refreshes each
}

// The loop alternates STA and JMP, so 100000 steps make 50000 stores. Because sta_update_all is
// switched off first, each store shows only as an atualiza_end, and the last step is the JMP at
// 02h.
TEST_F(RunControl, RunMaxEndsAfter100000StepsShowingNothing) {
    program({0x20, 0x40, 0x80, 0x00});  // 00 STA #40, 02 JMP 00
    sim.sta_update_all = true;
    sim.state.AC = 0x5A;
    EXPECT_EQ(sim.run_max(), Simulator::kRunMaxLimit);
    // The state holds the last step's registers even though nothing showed them.
    EXPECT_EQ(sim.state.IR, 0x80);
    EXPECT_EQ(sim.state.MAR, 0x03);
    EXPECT_EQ(sim.state.PC, 0x00);
    EXPECT_EQ(sim.state.memory[0x40], 0x5A);
    EXPECT_FALSE(sim.quiet_run);
    EXPECT_FALSE(sim.sta_update_all);
    EXPECT_EQ(count("atualiza_regs"), 0);
    EXPECT_EQ(count("atualiza_mem"), 0);
    EXPECT_EQ(count("atualiza_end"), 50000);
    EXPECT_EQ(rec.calls.front(), "sta_update_all 0");
}

TEST_F(RunControl, RunMaxRefreshesOnceWhenItHalts) {
    program(kHalting);
    EXPECT_EQ(sim.run_max(), 4);
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"sta_update_all 0", "atualiza_regs PC=05 MAR=04 IR=F0 AC=02",
                                        "atualiza_regs PC=04 MAR=04 IR=F0 AC=02", "select_mem_line 2",
                                        "show_variables 0"}));
    EXPECT_FALSE(sim.quiet_run);
}

// Setting C before run_max makes the JC at 00h jump to 06h, which loads 42h and then halts at 08h.
TEST_F(RunControl, FlagToggledBeforeRunMaxIsUsedByTheFirstInstruction) {
    program({0x94, 0x06, 0xF0, 0x00, 0x00, 0x00, 0x40, 0x42, 0xF0});  // JC 06; HLT; ... LDA #42; HLT
    sim.set_flag(Flag::C, true);
    sim.run_max();
    EXPECT_EQ(sim.state.AC, 0x42);
    EXPECT_EQ(sim.state.PC, 0x08);
}

// Unlike run, run_quiet counts no extra round after the halt, so LDA, ADD and HLT make 3 steps,
// and it shows nothing. With no HLT it stops at its limit, even a limit of 0.
TEST_F(RunControl, RunQuietStopsRightAfterTheHlt) {
    program(kHalting);
    EXPECT_EQ(sim.run_quiet(100), 3);
    EXPECT_TRUE(sim.halted);
    EXPECT_TRUE(rec.calls.empty());
    Simulator forever;
    place(forever, 0x00, kForever);
    forever.atualiza_mem();
    EXPECT_EQ(forever.run_quiet(7), 7);
    EXPECT_EQ(forever.run_quiet(0), 0);
}

// After a run that stored 07h at 10h, reload reads the file again. Memory at 10h and its mark
// return to zero, and every register is cleared.
TEST_F(RunControl, ResetaReloadsTheObjectFileAndClearsTheMachine) {
    ScratchDir dir;
    // 00 LDA #07, 02 STA 10, 04 HLT
    const std::string path = dir.write("p.vxm", bytes_of({0x40, 0x07, 0x24, 0x10, 0xF0, 0x00}));
    ASSERT_EQ(sim.open(path), LoadStatus::Loaded);
    sim.run_max();
    ASSERT_EQ(sim.state.memory[0x10], 0x07);
    sim.stop();
    rec.calls.clear();

    EXPECT_EQ(sim.reload(), LoadStatus::Loaded);
    EXPECT_EQ(sim.state.memory[0x10], 0x00);
    EXPECT_EQ(sim.store_mark[0x10], 0);
    EXPECT_EQ(sim.state, MachineState{.memory = sim.state.memory});
    EXPECT_FALSE(sim.halted);
    EXPECT_FALSE(sim.stop_requested);
    // The variables show the reloaded memory before the view is rebuilt, as after a load.
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"show_variables 0", "atualiza_mem", "reseta", "select_mem_line 0"}));
    EXPECT_EQ(sim.run_max(), 4);  // a normal run again
}

// With no file opened, reload clears memory and the stop request but keeps the registers and makes
// no display call. It also resets the decode entry for 00h while the listing text stays.
TEST_F(RunControl, ResetaBeforeAnyProgramClearsMemoryOnly) {
    program({0x40, 0x07});
    sim.state.AC = 0x12;
    sim.state.PC = 0x02;
    sim.stop();
    EXPECT_EQ(sim.reload(), LoadStatus::NoFile);
    EXPECT_EQ(sim.state.memory, Memory{});
    EXPECT_EQ(sim.state.AC, 0x12);
    EXPECT_EQ(sim.state.PC, 0x02);
    EXPECT_FALSE(sim.stop_requested);
    EXPECT_EQ(sim.view().mem_line(0), "00  LDA #07H");  // the lists are not rebuilt
    EXPECT_EQ(sim.view().decode_table()[0x00], (Decoded{0, 0}));
    EXPECT_TRUE(rec.calls.empty());
}

// If the opened file can no longer be read, reload leaves a fully zeroed machine, and the listing
// shows 00h as NOT.
TEST_F(RunControl, ResetaAfterTheObjectFileVanishedClearsToAnEmptyMachine) {
    ScratchDir dir;
    const std::string path = dir.write("p.vxm", bytes_of({0x40, 0x07, 0xF0}));
    ASSERT_EQ(sim.open(path), LoadStatus::Loaded);
    sim.step();
    std::filesystem::remove(path);
    EXPECT_EQ(sim.reload(), LoadStatus::Unreadable);
    EXPECT_EQ(sim.state, MachineState{});
    EXPECT_EQ(sim.view().mem_line(0), "00  NOT");
}

// reseta zeroes the registers and flags, clears halted and makes exactly one display call.
TEST_F(RunControl, ResetaClearsRegistersInOrderAndShowsThem) {
    sim.state =
        MachineState{.AC = 1, .PC = 2, .IR = 3, .MAR = 4, .MDR = 5, .RS = 6, .N = 1, .Z = 1, .C = 1, .V = 1};
    sim.halted = true;
    sim.reseta();
    EXPECT_EQ(sim.state, MachineState{});
    EXPECT_FALSE(sim.halted);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"reseta"});
}

// The register boxes follow read_hex: they take the leading hex digits, keep the low byte and give
// 00h when the text starts with another character.
TEST_F(RunControl, RegisterBoxesTakeTheirLeadingHexDigits) {
    struct Case {
        Register reg;
        const char* text;
        int value;
    };
    const Case cases[] = {{Register::AC, "7G", 0x07},  {Register::AC, "", 0x00},
                          {Register::AC, "1FF", 0xFF}, {Register::RS, "1F", 0x1F},
                          {Register::MAR, "x1", 0x00}, {Register::MDR, "ab", 0xAB},
                          {Register::IR, "F0", 0xF0},  {Register::PC, "2", 0x02}};
    for (const Case& c : cases) {
        sim.set_register_text(c.reg, c.text);
        MachineState m = sim.state;
        const std::uint8_t got = c.reg == Register::AC    ? m.AC
                                 : c.reg == Register::PC  ? m.PC
                                 : c.reg == Register::RS  ? m.RS
                                 : c.reg == Register::MAR ? m.MAR
                                 : c.reg == Register::MDR ? m.MDR
                                                          : m.IR;
        EXPECT_EQ(got, c.value) << c.text;
    }
}

TEST_F(RunControl, EditingPcSelectsItsLines) {
    program({0x40, 0x05, 0x54, 0x10, 0xF0});
    sim.line_map[0x04] = 3;
    sim.set_register_text(Register::PC, "4");
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"select_mem_line 2", "select_source_line 2"}));
    rec.calls.clear();
    sim.set_register_text(Register::AC, "4");
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(RunControl, FlagBoxesSetTheirFlags) {
    sim.set_flag(Flag::C, true);
    sim.set_flag(Flag::N, true);
    sim.set_flag(Flag::Z, true);
    sim.set_flag(Flag::V, true);
    sim.set_flag(Flag::N, false);
    EXPECT_EQ(sim.state, (MachineState{.N = 0, .Z = 1, .C = 1, .V = 1}));
}

// Both boxes are read as hex, so "1FF" addresses FFh, and the edit is not marked as a store. ABh
// at FFh lists as JN indirect, with its operand wrapped around from 00h.
TEST_F(RunControl, MemoryEditWritesAByteAndRebuildsTheView) {
    sim.edit_memory("1FF", "AB");
    EXPECT_EQ(sim.state.memory[0xFF], 0xAB);
    EXPECT_EQ(sim.store_mark[0xFF], 0);
    // The rebuilt view selects PC's line again.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"atualiza_mem", "select_mem_line 0"}));
    EXPECT_EQ(sim.view().mem_line(sim.view().line_count() - 1), "FF  JN 00H,I");

    rec.calls.clear();
    sim.edit_memory("", "12");
    EXPECT_TRUE(rec.calls.empty());
    sim.edit_memory("10", "");  // a cancelled data box stores 00h
    EXPECT_EQ(sim.state.memory[0x10], 0x00);
    sim.edit_memory("10", "4");
    EXPECT_EQ(sim.view().decode_table()[0x10], (Decoded{0, 4}));
}

}  // namespace
}  // namespace vexm::sim

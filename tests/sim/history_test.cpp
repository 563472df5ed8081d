// Going back in time: every state the history returns to must be the very state the machine was in on the
// way forward. A twin simulator without history walks the same way one step at a time and records every
// state; the simulator under test runs, changes and goes back at random and is compared with that record.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "sim/simulator.h"
#include "sim_test_util.h"

namespace vexm::sim {
namespace {

using testing::place;

// What the twin saw: the state at every position, and every write to memory with the position just
// before it.
struct Write {
    Position before;
    std::uint8_t address;
};

class Differential {
  public:
    explicit Differential(unsigned seed) : rng_(seed) {
        Memory memory{};
        // Opcodes drawn so that stores, jumps, subroutines and halts all come up; HLT rare enough that runs
        // last a while.
        constexpr std::uint8_t kOps[] = {0x00, 0x24, 0x28, 0x2C, 0x20, 0x44, 0x40, 0x48, 0x4C,
                                         0x54, 0x50, 0x64, 0x74, 0x84, 0x8C, 0x94, 0xA4, 0xB4,
                                         0xBC, 0xC4, 0xD0, 0xE4, 0x34, 0x10, 0x88, 0x98};
        for (int a = 0; a < kMemorySize; ++a) {
            memory[static_cast<std::size_t>(a)] =
                static_cast<std::uint8_t>(pick(4) == 0 ? pick(256) : kOps[pick(sizeof kOps)]);
        }
        for (int k = 0; k < 3; ++k)
            memory[pick(256)] = 0xF0;
        SymbolData symbols;
        const int data_start = 0xC0 + pick(32);
        symbols.bounds = {0, data_start - 1, data_start, data_start + pick(20)};
        sim.set_history_spacing(1 + pick(40), 3 + pick(6));  // many marks, and thinning
        sim.load_program("random.vxm", memory, symbols);
        twin = sim;
        twin.set_history_enabled(false);
        record_here();
    }

    // One random command; returns a description for failure messages.
    std::string act() {
        const int r = pick(100);
        if (r < 30) return forward_steps("step", [&] { sim.step(); });
        if (r < 38) {
            const long n = 1 + pick(200);
            return forward_steps("run_quiet " + std::to_string(n), [&] { sim.run_quiet(n); });
        }
        if (r < 44) {
            int passes = 0;
            const int stop_after = 10 * (1 + pick(60));
            return forward_steps("run", [&] {
                sim.run([&] {
                    if (++passes == stop_after) sim.stop();
                });
            });
        }
        if (r < 48) return run_max();
        if (r < 52) {
            sim.toggle_breakpoint(static_cast<std::uint8_t>(pick(256)));
            return "toggle_breakpoint";
        }
        if (r < 72) return change();
        if (r < 82) {
            const long long n = sim.step_count();
            const bool moved = sim.step_back();
            EXPECT_EQ(moved, n > 0);
            if (moved) {
                EXPECT_EQ(sim.step_count(), n - 1);
            }
            return went_back("step_back");
        }
        if (r < 88) {
            const Position expected = expected_breakpoint_target();
            const Position now = sim.position();
            sim.back_to_breakpoint();
            if (now != Position{}) {
                EXPECT_EQ(sim.position(), expected);
            }
            return went_back("back_to_breakpoint");
        }
        return last_write();
    }

    Simulator sim;
    Simulator twin;

  private:
    int pick(std::size_t n) { return static_cast<int>(rng_() % n); }

    void record_here() { states_[sim.position()] = twin.snapshot(); }

    // A command that only executes steps: the twin follows one plain step at a time.
    template <class F>
    std::string forward_steps(const std::string& what, F&& command) {
        const long long before = sim.step_count();
        const Position p = sim.position();
        command();
        EXPECT_EQ(sim.position().changes, p.changes) << what;
        follow(before, what);
        return what;
    }

    std::string run_max() {
        // Only runs that end soon: the twin records every step. A copy tries it first.
        Simulator trial = sim;
        trial.set_display(nullptr);
        const long long before = trial.step_count();
        trial.run_max();
        if (trial.step_count() - before > 3000) return "run_max (skipped)";
        const std::size_t changes = sim.position().changes;
        sim.run_max();
        if (sim.position().changes != changes) {  // the store display option went to "Só o endereço"
            twin.set_sta_update_all(false);
            record_here_at({before, sim.position().changes});
        }
        follow(before, "run_max");
        EXPECT_EQ(sim.sta_update_all, false);
        return "run_max";
    }

    void record_here_at(Position p) { states_[p] = twin.snapshot(); }

    // The twin executes the steps the simulator just did, recording each state and each store.
    void follow(long long before, const std::string& what) {
        const std::size_t changes = sim.position().changes;
        for (long long n = before; n < sim.step_count(); ++n) {
            const std::uint8_t pc = twin.state.PC;
            const std::uint8_t code = twin.view().decode_table()[pc].code;
            const bool store = pc != 0xFF && (code == 2 || code == 3);
            twin.step();
            if (store) writes_.push_back({{n, changes}, twin.state.MAR});
            record_here_at({n + 1, changes});
        }
        EXPECT_EQ(sim.snapshot(), twin.snapshot()) << "forward: " << what;
    }

    std::string change() {
        const Position p = sim.position();
        std::string what;
        const auto text = [&] {
            static constexpr const char* kTexts[] = {"0", "7G", "1FF", "", "A", "80", "ff", "3"};
            return std::string(kTexts[pick(8)]) +
                   (pick(2) ? std::string(1, "0123456789ABCDEF"[pick(16)]) : "");
        };
        switch (pick(5)) {
            case 0: {
                const auto reg = static_cast<Register>(pick(6));
                const std::string t = text();
                sim.set_register_text(reg, t);
                twin.set_register_text(reg, t);
                what = "register " + t;
                break;
            }
            case 1: {
                const auto flag = static_cast<Flag>(pick(4));
                const bool on = pick(2);
                sim.set_flag(flag, on);
                twin.set_flag(flag, on);
                what = "flag";
                break;
            }
            case 2: {
                const std::string a = pick(8) ? text() : std::string(), d = text();
                sim.edit_memory(a, d);
                twin.edit_memory(a, d);
                if (!a.empty()) writes_.push_back({p, read_hex(a)});
                what = "edit_memory " + a + "=" + d;
                break;
            }
            case 3: {
                const bool all = pick(2);
                sim.set_sta_update_all(all);
                twin.set_sta_update_all(all);
                what = "sta_update_all";
                break;
            }
            default: {
                std::vector<std::uint8_t> values(static_cast<std::size_t>(pick(6)));
                for (auto& v : values)
                    v = static_cast<std::uint8_t>(pick(256));
                sim.write_hardware_values(values);
                twin.write_hardware_values(values);
                for (std::size_t k = 0; k < values.size(); ++k) {
                    const int a = sim.bounds.data_start + static_cast<int>(k);
                    if (a <= 0xFF) writes_.push_back({p, static_cast<std::uint8_t>(a)});
                }
                what = "hardware";
                break;
            }
        }
        if (sim.position() != p) record_here();
        EXPECT_EQ(sim.snapshot(), twin.snapshot()) << "forward: " << what;
        return what;
    }

    // The latest earlier state before a step whose PC holds a breakpoint, from the record.
    Position expected_breakpoint_target() const {
        Position best{};
        const long long now = sim.step_count();
        for (const auto& [p, s] : states_) {
            // The state before step p.steps + 1 is the last one recorded at that step count.
            if (p.steps >= now || !sim.breakpoint(s.state.PC)) continue;
            const auto next = states_.upper_bound(Position{p.steps, ~std::size_t{0}});
            if (std::prev(next)->first == p) best = p;
        }
        return best;
    }

    std::string last_write() {
        const auto address = static_cast<std::uint8_t>(
            !writes_.empty() && pick(4) ? writes_[static_cast<std::size_t>(pick(writes_.size()))].address
                                        : pick(256));
        const Write* expected = nullptr;
        for (const Write& w : writes_) {
            if (w.address == address) expected = &w;
        }
        const Position now = sim.position();
        const bool moved = sim.back_to_last_write(address);
        EXPECT_EQ(moved, expected != nullptr);
        if (!expected) {
            EXPECT_EQ(sim.position(), now);
            return "last_write (none)";
        }
        EXPECT_EQ(sim.position(), expected->before) << "last write to " << hex(address);
        return went_back("last_write " + hex(address));
    }

    // After going back: the state is the recorded one, the record after it goes, and the twin continues
    // from it.
    std::string went_back(const std::string& what) {
        const Position p = sim.position();
        const auto it = states_.find(p);
        if (it == states_.end()) {
            ADD_FAILURE() << what << ": no state recorded at " << p.steps << "/" << p.changes;
            return what;
        }
        EXPECT_EQ(sim.snapshot(), it->second) << what << " to " << p.steps << "/" << p.changes;
        states_.erase(states_.upper_bound(p), states_.end());
        std::erase_if(writes_, [&](const Write& w) { return !(w.before < p); });
        twin = sim;
        twin.set_history_enabled(false);
        return what;
    }

    std::mt19937 rng_;
    std::map<Position, Snapshot> states_;
    std::vector<Write> writes_;
};

TEST(HistoryDifferential, EveryStateGoneBackToIsTheOneRecordedOnTheWayForward) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Differential d(seed);
        std::vector<std::string> done;
        for (int i = 0; i < 250 && !::testing::Test::HasFailure(); ++i)
            done.push_back(d.act());
        if (::testing::Test::HasFailure()) {
            std::string tail;
            for (std::size_t k = done.size() > 12 ? done.size() - 12 : 0; k < done.size(); ++k)
                tail += done[k] + "; ";
            FAIL() << "seed " << seed << ", last commands: " << tail;
        }
    }
}

// A small loop that stores on every pass and never halts: LDA 20h; ADD #1; STA 20h; JMP 00h.
Simulator store_loop() {
    Simulator sim;
    place(sim, 0x00, {0x44, 0x20, 0x50, 0x01, 0x24, 0x20, 0x84, 0x00});
    sim.atualiza_mem();
    sim.restart_history();
    return sim;
}

TEST(History, StepBackAfterARunMaxAcrossManyMarksIsTheStateOneStepEarlier) {
    Simulator sim = store_loop();
    Simulator forward = sim;
    sim.run_max();
    ASSERT_EQ(sim.step_count(), Simulator::kRunMaxLimit);
    ASSERT_GT(sim.history().marks.size(), 2u);

    forward.run_quiet(Simulator::kRunMaxLimit - 1);
    ASSERT_TRUE(sim.step_back());
    EXPECT_EQ(sim.snapshot(), forward.snapshot());
    EXPECT_EQ(sim.step_count(), Simulator::kRunMaxLimit - 1);

    // Going on from there forgets what came after: the next step is the one just taken back.
    forward.step();
    sim.step();
    EXPECT_EQ(sim.snapshot(), forward.snapshot());
}

TEST(History, RunAndRunMaxStopBeforeABreakpointButNeverOnTheOneTheyStartFrom) {
    for (const bool max : {false, true}) {
        SCOPED_TRACE(max ? "Run MAX" : "Run");
        Simulator sim = store_loop();
        sim.toggle_breakpoint(0x04);  // the STA
        const auto run = [&] { return max ? sim.run_max() : sim.run([] {}); };
        EXPECT_EQ(run(), 2);
        EXPECT_EQ(sim.state.PC, 0x04);
        EXPECT_TRUE(sim.stopped_at_breakpoint);
        EXPECT_EQ(sim.state.memory[0x20], 0x00);  // the store has not happened
        // From the breakpoint it moves on, round the loop, and stops there again.
        EXPECT_EQ(run(), 4);
        EXPECT_EQ(sim.state.PC, 0x04);
        EXPECT_EQ(sim.state.memory[0x20], 0x01);
        EXPECT_EQ(sim.step_count(), 6);
    }
}

TEST(History, RunMaxShowsTheBreakpointStateAsAStepWould) {
    Simulator sim = store_loop();
    testing::Recorder shown;
    sim.set_display(&shown);
    sim.toggle_breakpoint(0x06);
    sim.run_max();
    const std::vector<std::string> expected = {
        "sta_update_all 0",  "atualiza_end 28",  "atualiza_mem",    "atualiza_regs PC=06 MAR=20 IR=24 AC=01",
        "select_mem_line 3", "show_variables 0", "sta_update_all 0"};
    EXPECT_EQ(shown.calls, expected);
}

TEST(History, LastWriteFindsTheLaterOfAStoreAndAnEditFromOutside) {
    Simulator sim = store_loop();
    sim.run_quiet(7);  // two passes: the second store was step 7
    ASSERT_EQ(sim.state.memory[0x20], 2);
    auto w = sim.last_write(0x20);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->by_program);
    EXPECT_EQ(w->step, 7);

    sim.edit_memory("20", "55");
    sim.run_quiet(2);  // LDA, ADD: no store
    w = sim.last_write(0x20);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->by_program);

    // Back to just before the edit: the value the program stored, PC after the store.
    ASSERT_TRUE(sim.back_to_last_write(0x20));
    EXPECT_EQ(sim.state.memory[0x20], 2);
    EXPECT_EQ(sim.state.PC, 0x06);
    EXPECT_EQ(sim.step_count(), 7);
    // One step back is before the second store; the last write is then the first store, and going
    // there leaves PC on the STA, so that one Step shows the write happen.
    sim.step_back();
    ASSERT_TRUE(sim.back_to_last_write(0x20));
    EXPECT_EQ(sim.state.PC, 0x04);
    EXPECT_EQ(sim.step_count(), 2);
    EXPECT_EQ(sim.state.memory[0x20], 0);
    sim.step();
    EXPECT_EQ(sim.state.memory[0x20], 1);
}

TEST(History, NothingMovesWhenNothingWroteTheByte) {
    Simulator sim = store_loop();
    sim.run_quiet(50);
    const Snapshot before = sim.snapshot();
    EXPECT_FALSE(sim.back_to_last_write(0x30));
    EXPECT_EQ(sim.snapshot(), before);
    EXPECT_EQ(sim.step_count(), 50);
}

TEST(History, EveryCallOfStepCountsAndALoadOrResetStartsAfresh) {
    Simulator sim;
    sim.set_register_text(Register::PC, "FF");
    sim.step();  // changes nothing at FFh, but counts
    EXPECT_EQ(sim.step_count(), 1);
    ASSERT_TRUE(sim.step_back());
    EXPECT_EQ(sim.state.PC, 0xFF);  // the edit came before the step

    // HLT at 00h: Run MAX runs it and then the one more shown step.
    sim.load_program("h.vxm", Memory{0xF0}, {});
    sim.toggle_breakpoint(0x10);
    EXPECT_EQ(sim.step_count(), 0);
    sim.run_max();
    EXPECT_EQ(sim.step_count(), 2);
    EXPECT_FALSE(sim.reload() == LoadStatus::Loaded);  // no such file: cleared as an empty one
    EXPECT_EQ(sim.step_count(), 0);
    EXPECT_FALSE(sim.step_back());
    EXPECT_TRUE(sim.breakpoint(0x10));  // kept across Reseta
    sim.load_program("h.vxm", Memory{0xF0}, {});
    EXPECT_FALSE(sim.breakpoint(0x10));  // a load clears them
}

TEST(History, BackToBreakpointGoesToTheLatestEarlierStateOnOneElseToTheStart) {
    Simulator sim = store_loop();
    const Snapshot start = sim.snapshot();
    sim.run_quiet(10);
    EXPECT_TRUE(sim.back_to_breakpoint());  // none set: the start
    EXPECT_EQ(sim.snapshot(), start);

    sim.run_quiet(10);  // PC at the STA before steps 3 and 7
    sim.toggle_breakpoint(0x04);
    sim.back_to_breakpoint();
    EXPECT_EQ(sim.step_count(), 6);
    EXPECT_EQ(sim.state.PC, 0x04);
    sim.back_to_breakpoint();  // never the current one: the earlier pass
    EXPECT_EQ(sim.step_count(), 2);
}

}  // namespace
}  // namespace vexm::sim

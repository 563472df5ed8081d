// One instruction at a time: register transfers, flags, decoding from the table, the display calls.
#include <optional>
#include <utility>

#include "sim_test_util.h"

namespace vexm::sim {
namespace {

using testing::place;
using testing::Recorder;

// std::nullopt: not set before / not checked after.
struct Regs {
    // Flags are given as 0 or 1 and written straight into the one-byte fields.
    std::optional<int> AC{}, PC{}, RS{}, MAR{}, MDR{}, IR{}, C{}, N{}, Z{}, V{};
};

struct StepCase {
    const char* name;
    int at;  // address of the instruction; PC before the step
    std::vector<int> code;
    std::vector<std::pair<int, int>> cells;  // other memory cells (placed above the code, or NOTs)
    Regs before;
    Regs after;
    // Memory bytes to check after the step, as address and value pairs.
    std::vector<std::pair<int, int>> cells_after;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

// Copies only the fields a case names, each cut to its low byte.
void apply(MachineState& m, const Regs& r) {
    const auto set = [](std::uint8_t& field, const std::optional<int>& v) {
        if (v) field = static_cast<std::uint8_t>(*v);
    };
    set(m.AC, r.AC), set(m.PC, r.PC), set(m.RS, r.RS), set(m.MAR, r.MAR), set(m.MDR, r.MDR);
    set(m.IR, r.IR), set(m.C, r.C), set(m.N, r.N), set(m.Z, r.Z), set(m.V, r.V);
}

void expect(const MachineState& m, const Regs& r) {
    const auto check = [](const char* what, std::uint8_t field, const std::optional<int>& v) {
        if (v) {
            // Comparing hex text prints both sides as two hex digits on failure, and it compares
            // the expected value modulo 256.
            EXPECT_EQ(hex(field), hex(*v)) << what;
        }
    };
    check("AC", m.AC, r.AC), check("PC", m.PC, r.PC), check("RS", m.RS, r.RS);
    check("MAR", m.MAR, r.MAR), check("MDR", m.MDR, r.MDR), check("IR", m.IR, r.IR);
    check("C", m.C, r.C), check("N", m.N, r.N), check("Z", m.Z, r.Z), check("V", m.V, r.V);
}

class StepCases : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCases, OneStep) {
    const StepCase& c = GetParam();
    Simulator sim;
    for (std::size_t i = 0; i < c.code.size(); ++i)
        place(sim, c.at + static_cast<int>(i), {c.code[i]});
    for (const auto& [a, v] : c.cells)
        place(sim, a, {v});
    sim.atualiza_mem();
    // The step decodes from the table that atualiza_mem built, so the case's code must begin a
    // listing line at its address. This assertion catches cases where an earlier byte's
    // instruction swallows that address.
    ASSERT_EQ(sim.view().list_line_start()[static_cast<std::uint8_t>(c.at)], 1)
        << "case places no line at " << hex(c.at);
    sim.state.PC = static_cast<std::uint8_t>(c.at);
    sim.state.MAR = 0x77;  // so that a cleared MAR shows
    apply(sim.state, c.before);

    sim.step();

    // IR receives the byte at the instruction's address in every case, whatever the table decoded.
    EXPECT_EQ(sim.state.IR, c.code[0]);
    expect(sim.state, c.after);
    for (const auto& [a, v] : c.cells_after)
        EXPECT_EQ(hex(sim.state.memory[static_cast<std::uint8_t>(a)]), hex(v));
}

// 7Fh+01h=80h sets N and V with no carry, and FFh+01h gives 00h with C and Z set. 80h+80h also
// gives 00h with C and Z, plus V. ADD recomputes C and V, while NOT and LDA keep them, AND keeps C
// and STA keeps every flag. Relative operands add to the address after the instruction: at 90h,
// 92h+80h wraps to 12h, and STA 10h,R at 10h stores at 22h.
const StepCase kStepCases[] = {
    // Arithmetic and flags.
    {"AddSignedOverflow",
     0x10,
     {0x50, 0x01},
     {},
     {.AC = 0x7F},
     {.AC = 0x80, .PC = 0x12, .C = 0, .N = 1, .Z = 0, .V = 1},
     {}},
    {"AddCarryToZero",
     0x10,
     {0x50, 0x01},
     {},
     {.AC = 0xFF},
     {.AC = 0x00, .C = 1, .N = 0, .Z = 1, .V = 0},
     {}},
    {"AddCarryAndOverflow",
     0x10,
     {0x50, 0x80},
     {},
     {.AC = 0x80},
     {.AC = 0x00, .C = 1, .N = 0, .Z = 1, .V = 1},
     {}},
    {"AddClearsCarry",
     0x10,
     {0x50, 0x01},
     {},
     {.AC = 0x01, .C = 1, .V = 1},
     {.AC = 0x02, .C = 0, .V = 0},
     {}},
    {"NotKeepsCarryAndOverflow",
     0x10,
     {0x00},
     {},
     {.AC = 0x00, .C = 1, .V = 1},
     {.AC = 0xFF, .PC = 0x11, .MAR = 0x00, .C = 1, .N = 1, .Z = 0, .V = 1},
     {}},
    {"LdaZeroKeepsCarryAndOverflow",
     0x10,
     {0x40, 0x00},
     {},
     {.AC = 0x33, .C = 1, .N = 1, .V = 1},
     {.AC = 0x00, .C = 1, .N = 0, .Z = 1, .V = 1},
     {}},
    {"OrImmediate", 0x10, {0x60, 0xF0}, {}, {.AC = 0x0F}, {.AC = 0xFF, .N = 1, .Z = 0}, {}},
    {"AndImmediateToZero",
     0x10,
     {0x70, 0xF0},
     {},
     {.AC = 0x0F, .C = 1},
     {.AC = 0x00, .C = 1, .N = 0, .Z = 1},
     {}},
    {"HighNibbleOneRunsAsNot",
     0x10,
     {0x1C},
     {},
     {.AC = 0x0F},
     {.AC = 0xF0, .PC = 0x11, .MAR = 0x00, .N = 1},
     {}},

    // Reaching the operand, with the transfers left in MAR and MDR.
    {"LdaImmediate",
     0x10,
     {0x40, 0x85},
     {},
     {},
     {.AC = 0x85, .PC = 0x12, .MAR = 0x11, .MDR = 0x85, .N = 1},
     {}},
    {"LdaDirect",
     0x10,
     {0x44, 0x30},
     {{0x30, 0xAB}},
     {},
     {.AC = 0xAB, .PC = 0x12, .MAR = 0x30, .MDR = 0xAB},
     {}},
    {"LdaIndirect",
     0x10,
     {0x48, 0x30},
     {{0x30, 0x40}, {0x40, 0x07}},
     {},
     {.AC = 0x07, .PC = 0x12, .MAR = 0x40, .MDR = 0x07},
     {}},
    {"LdaRelativeBackward",
     0x90,
     {0x4C, 0x80},
     {{0x12, 0x55}},
     {},
     {.AC = 0x55, .PC = 0x92, .MAR = 0x12, .MDR = 0x55},
     {}},
    {"AddDirect", 0x10, {0x54, 0x30}, {{0x30, 0x02}}, {.AC = 0x03}, {.AC = 0x05, .MAR = 0x30}, {}},
    {"OrIndirect",
     0x10,
     {0x68, 0x30},
     {{0x30, 0x40}, {0x40, 0x81}},
     {.AC = 0x02},
     {.AC = 0x83, .MAR = 0x40, .N = 1},
     {}},
    {"AndRelative", 0x10, {0x7C, 0x02}, {{0x14, 0x3C}}, {.AC = 0x0F}, {.AC = 0x0C, .MAR = 0x14}, {}},

    // Stores: immediate and direct alike name the address.
    {"StaImmediate",
     0x10,
     {0x20, 0x50},
     {},
     {.AC = 0x09},
     {.PC = 0x12, .MAR = 0x50, .MDR = 0x09},
     {{0x50, 0x09}}},
    {"StaDirect",
     0x10,
     {0x24, 0x50},
     {},
     {.AC = 0x09},
     {.PC = 0x12, .MAR = 0x50, .MDR = 0x09},
     {{0x50, 0x09}}},
    {"StaIndirect",
     0x10,
     {0x28, 0x30},
     {{0x30, 0x60}},
     {.AC = 0x09},
     {.MAR = 0x60, .MDR = 0x09},
     {{0x60, 0x09}, {0x30, 0x60}}},
    {"StaRelative",
     0x10,
     {0x2C, 0x10},
     {},
     {.AC = 0x09},
     {.PC = 0x12, .MAR = 0x22, .MDR = 0x09},
     {{0x22, 0x09}}},
    {"StaKeepsFlags",
     0x10,
     {0x24, 0x50},
     {},
     {.AC = 0x00, .C = 1, .N = 1, .Z = 0, .V = 1},
     {.C = 1, .N = 1, .Z = 0, .V = 1},
     {}},
    {"HighNibbleThreeRunsAsSta", 0x10, {0x34, 0x50}, {}, {.AC = 0x09}, {.PC = 0x12}, {{0x50, 0x09}}},

    // Jumps: the target's transfers happen whether or not the jump is taken.
    {"JzNotTaken", 0x10, {0xB4, 0x40}, {}, {.Z = 0}, {.PC = 0x12, .MAR = 0x11, .MDR = 0x40}, {}},
    {"JzTaken", 0x10, {0xB4, 0x40}, {}, {.Z = 1}, {.PC = 0x40, .MAR = 0x11, .MDR = 0x40}, {}},
    {"JcIndirectNotTaken",
     0x10,
     {0x98, 0x30},
     {{0x30, 0x50}},
     {.C = 0},
     {.PC = 0x12, .MAR = 0x30, .MDR = 0x50},
     {}},
    {"JcIndirectTaken", 0x10, {0x98, 0x30}, {{0x30, 0x50}}, {.C = 1}, {.PC = 0x50}, {}},
    {"JnTaken", 0x10, {0xA0, 0x33}, {}, {.N = 1}, {.PC = 0x33}, {}},
    {"JnNotTaken", 0x10, {0xA0, 0x33}, {}, {.C = 1, .N = 0, .Z = 1, .V = 1}, {.PC = 0x12}, {}},
    {"JvTaken", 0x10, {0xE4, 0x33}, {}, {.V = 1}, {.PC = 0x33}, {}},
    {"JvRelativeNotTaken", 0x10, {0xEC, 0x05}, {}, {.V = 0}, {.PC = 0x12, .MAR = 0x11, .MDR = 0x05}, {}},
    {"JmpRelativeToItself", 0x10, {0x8C, 0xFE}, {}, {}, {.PC = 0x10, .MAR = 0x11, .MDR = 0xFE}, {}},
    {"JmpRelativeToNext", 0x10, {0x8C, 0x00}, {}, {}, {.PC = 0x12}, {}},
    {"JmpImmediate", 0x10, {0x80, 0x20}, {}, {}, {.PC = 0x20, .MAR = 0x11}, {}},
    {"JmpIndirect", 0x10, {0x88, 0x30}, {{0x30, 0x44}}, {}, {.PC = 0x44, .MAR = 0x30, .MDR = 0x44}, {}},
    {"JsrDirect", 0x20, {0xC4, 0x40}, {}, {.RS = 0x99}, {.PC = 0x40, .RS = 0x22, .MAR = 0x21}, {}},
    {"JsrRelative", 0x20, {0xCC, 0x10}, {}, {}, {.PC = 0x32, .RS = 0x22}, {}},
    {"JsrIndirect", 0x20, {0xC8, 0x30}, {{0x30, 0x60}}, {}, {.PC = 0x60, .RS = 0x22, .MAR = 0x30}, {}},
    {"Rts", 0x40, {0xD0}, {}, {.RS = 0x22}, {.PC = 0x22, .RS = 0x22}, {}},
    {"HltStaysOnItself", 0x30, {0xF0}, {}, {}, {.PC = 0x30, .MAR = 0x30, .IR = 0xF0}, {}},

    // Addresses wrap modulo 256.
    {"OperandAtFFLeavesPcAtZero", 0xFE, {0x40, 0x77}, {}, {}, {.AC = 0x77, .PC = 0x00, .MAR = 0xFF}, {}},
    {"RelativeOperandWrapsForward", 0xF0, {0x4C, 0x20}, {{0x12, 0x66}}, {}, {.AC = 0x66, .MAR = 0x12}, {}},
    {"RelativeJumpWrapsBackward", 0x02, {0x8C, 0xF0}, {}, {}, {.PC = 0xF4}, {}},
    {"JmpRelativeFromF0WrapsToZero", 0xF0, {0x8C, 0x0E}, {}, {}, {.PC = 0x00}, {}},
    {"StaRelativeWraps", 0xF0, {0x2C, 0x20}, {}, {.AC = 0x5A}, {.MAR = 0x12}, {{0x12, 0x5A}}},
};

// JSR at 20h puts the return address 22h in RS, JSR 10h,R goes to 22h+10h=32h, and RTS loads PC
// from RS. The wrap cases: at F0h, F2h+20h gives 12h and F2h+0Eh gives 00h, and at 02h, 04h+F0h
// gives F4h.
INSTANTIATE_TEST_SUITE_P(Instructions, StepCases, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixture for tests that also check the display calls through the recorder.
class StepTest : public ::testing::Test {
  protected:
    StepTest() { sim.set_display(&rec); }
    Simulator sim;
    Recorder rec;
};

// The first HLT sets halted, and a second HLT step leaves the whole state, memory included,
// exactly as it was.
TEST_F(StepTest, HltSetsHaltedAndRepeatsWithoutChange) {
    place(sim, 0x30, {0xF0});
    sim.atualiza_mem();
    sim.state.PC = 0x30;
    sim.step();
    EXPECT_TRUE(sim.halted);
    const MachineState after_first = sim.state;
    sim.step();
    EXPECT_EQ(sim.state, after_first);
}

// RS holds a single return address, so the inner JSR at 40h replaces 22h with 42h. The RTS then
// returns to 42h, not to the outer caller.
TEST_F(StepTest, NestedJsrOverwritesTheReturnAddress) {
    place(sim, 0x20, {0xC4, 0x40});
    place(sim, 0x40, {0xC4, 0x50});
    place(sim, 0x50, {0xD0});
    sim.atualiza_mem();
    sim.state.PC = 0x20;
    sim.step();
    EXPECT_EQ(sim.state.RS, 0x22);
    sim.step();
    EXPECT_EQ(sim.state.RS, 0x42);
    sim.step();  // RTS
    EXPECT_EQ(sim.state.PC, 0x42);
}

// With PC at FFh the step leaves registers and memory alone and makes no display call, even though
// FFh holds an LDA opcode.
TEST_F(StepTest, AtFFNothingChangesAndNothingIsShown) {
    place(sim, 0xFF, {0x40});
    sim.atualiza_mem();
    sim.state.PC = 0xFF;
    sim.state.AC = 0x12;
    const MachineState before = sim.state;
    rec.calls.clear();
    sim.step();
    EXPECT_EQ(sim.state, before);
    EXPECT_TRUE(rec.calls.empty());
}

// No rebuild has run, so the table entry for 00h is the NOT decoding. AC 0Fh inverts to F0h and PC
// advances by one, while IR still takes 40h from memory.
TEST_F(StepTest, DecodesFromTheTableNotFromMemory) {
    // Before any rebuild every address decodes as NOT, whatever memory holds.
    place(sim, 0x00, {0x40, 0x05});
    sim.state.AC = 0x0F;
    sim.step();
    EXPECT_EQ(sim.state.AC, 0xF0);
    EXPECT_EQ(sim.state.PC, 0x01);
    EXPECT_EQ(sim.state.IR, 0x40);
}

TEST_F(StepTest, JumpIntoAnOperandByteRunsWhatTheTableHeldThere) {
    // 12: LDA #24h; the operand byte 24h (STA) was never a line start, so it decodes as NOT.
    place(sim, 0x10, {0x84, 0x13, 0x40, 0x24});
    sim.atualiza_mem();
    sim.state.PC = 0x10;
    sim.state.AC = 0x0F;
    // JMP 13h, then the byte at 13h runs as NOT: 0Fh becomes F0h and PC moves one byte to 14h.
    sim.step();
    sim.step();
    EXPECT_EQ(sim.state.AC, 0xF0);
    EXPECT_EQ(sim.state.PC, 0x14);

    // Once 13h began a line (as STA), a later rebuild that passes over it keeps that decoding.
    Simulator again;
    place(again, 0x10, {0x84, 0x13, 0x00, 0x24, 0x50});
    // In the first listing 10h is JMP, 12h is NOT and 13h is STA 50h, so 13h gets the STA
    // decoding.
    again.atualiza_mem();
    place(again, 0x12, {0x40});
    again.atualiza_mem();
    EXPECT_EQ(again.view().mem_line(17), "12  LDA #24H");
    again.state.PC = 0x10;
    again.state.AC = 0x0F;
    // The jump to 13h runs the STA 50h decoding kept from before, storing AC 0Fh at 50h and
    // leaving PC at 15h.
    again.step();
    again.step();
    EXPECT_EQ(again.state.memory[0x50], 0x0F);
    EXPECT_EQ(again.state.PC, 0x15);
}

// 00 LDA #00, 02 STA 06, 04 NOT, 05 NOT, 06 LDA #33: the store puts 00 over the LDA's opcode.
void load_self_modifying(Simulator& sim) {
    place(sim, 0x00, {0x40, 0x00, 0x24, 0x06, 0x00, 0x00, 0x40, 0x33, 0xF0});
    sim.atualiza_mem();
}

// Without sta_update_all the STA 06h only rewrites the byte's hex field, so 06h keeps its LDA #33h
// decoding. Five steps run LDA, STA, NOT, NOT and LDA #33h and end at PC 08h, while IR shows the
// new 00h read from memory.
TEST_F(StepTest, StoreOverCodeRunsTheOldDecodingWhenOnlyTheAddressIsShown) {
    load_self_modifying(sim);
    for (int i = 0; i < 5; ++i)
        sim.step();
    EXPECT_EQ(sim.state.PC, 0x08);
    EXPECT_EQ(sim.state.IR, 0x00);
    EXPECT_EQ(sim.state.AC, 0x33);
    EXPECT_EQ(sim.view().mem_line(4), "06  LDA #33H");  // the disassembly was not rebuilt
    EXPECT_EQ(sim.view().memhex_line(4), "*00  33 ");
}

// With sta_update_all the store rebuilds the listing, so 06h becomes a one-byte NOT and 07h (33h)
// gets its own line. The fifth step is that NOT, which leaves PC at 07h.
TEST_F(StepTest, StoreOverCodeRunsTheNewDecodingWhenEverythingIsUpdated) {
    load_self_modifying(sim);
    sim.sta_update_all = true;
    for (int i = 0; i < 5; ++i)
        sim.step();
    EXPECT_EQ(sim.state.IR, 0x00);
    EXPECT_EQ(sim.state.PC, 0x07);
    EXPECT_EQ(sim.state.AC, 0xFF);  // 00, then NOT three times (04, 05 and the new 06)
    EXPECT_EQ(sim.view().mem_line(4), "06  NOT");
    EXPECT_EQ(sim.view().memhex_line(4), "*00 ");
}

// The STA at 10h writes its own operand byte 11h. The store is marked, and only the hex field
// changes, with no trailing space.
TEST_F(StepTest, StoreIsMarked) {
    place(sim, 0x10, {0x24, 0x11});
    sim.atualiza_mem();
    sim.state.PC = 0x10;
    sim.state.AC = 0x07;
    sim.step();
    EXPECT_EQ(sim.store_mark[0x11], 1);
    EXPECT_EQ(sim.view().memhex_line(0x10), " 24 *07");
    EXPECT_EQ(sim.view().mem_line(0x10), "10  STA 11H");

    // With sta_update_all the rebuilt listing reads 07h from 11h as the new operand, and the mark
    // carries into the rebuilt field.
    sim.sta_update_all = true;
    sim.state.PC = 0x10;
    sim.step();
    EXPECT_EQ(sim.view().memhex_line(0x10), " 24 *07 ");
    EXPECT_EQ(sim.view().mem_line(0x10), "10  STA 07H");
}

// The display calls of one step, in order.
struct ShowCase {
    // quiet and update_all set quiet_run and sta_update_all before the step, and calls is the
    // exact expected log.
    const char* name;
    bool quiet;
    bool update_all;
    std::vector<std::string> calls;
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class StepDisplay : public ::testing::TestWithParam<ShowCase> {};

TEST_P(StepDisplay, CallsInOrder) {
    const ShowCase& c = GetParam();
    Simulator sim;
    Recorder rec;
    // 00..0F NOT, 10 STA 11h: the store writes the instruction's own operand byte.
    place(sim, 0x10, {0x24, 0x11});
    sim.line_map[0x12] = 7;
    sim.variables = {{"X", 0x11}};
    sim.atualiza_mem();
    // The display is attached after the rebuild, so the setup's own atualiza_mem is not logged.
    sim.set_display(&rec);
    sim.state.PC = 0x10;
    sim.state.AC = 0x05;
    sim.quiet_run = c.quiet;
    sim.sta_update_all = c.update_all;
    sim.step();
    EXPECT_EQ(rec.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Step, StepDisplay,
    ::testing::Values(ShowCase{"OnlyTheAddress",
                               false,
                               false,
                               {"atualiza_regs PC=11 MAR=10 IR=24 AC=05", "atualiza_end 16",
                                "atualiza_regs PC=12 MAR=11 IR=24 AC=05", "select_mem_line 17",
                                "select_source_line 6", "show_variables 1"}},
                      ShowCase{"UpdateAll",
                               false,
                               true,
                               {"atualiza_regs PC=11 MAR=10 IR=24 AC=05", "atualiza_mem",
                                "atualiza_regs PC=12 MAR=11 IR=24 AC=05", "select_mem_line 17",
                                "select_source_line 6", "show_variables 1"}},
                      ShowCase{"QuietShowsOnlyTheStore", true, false, {"atualiza_end 16"}},
                      ShowCase{"QuietUpdateAllStillRebuilds", true, true, {"atualiza_mem"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line_map entry of 0 for the next PC means no source line is selected.
TEST_F(StepTest, NoSourceLineIsSelectedWhereTheMapHoldsNone) {
    place(sim, 0x00, {0x40, 0x01});
    sim.atualiza_mem();
    sim.line_map[0x02] = 0;
    sim.step();
    for (const auto& call : rec.calls)
        EXPECT_EQ(call.rfind("select_source_line", 0), std::string::npos);
}

}  // namespace
}  // namespace vexm::sim

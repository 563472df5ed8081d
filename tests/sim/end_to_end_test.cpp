// Programs assembled by the assembler core, written as the assembler writes them, loaded and run on the
// machine core; the end state is compared with what the program computes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "asm/assembler.h"
#include "asm/writers.h"
#include "sim_test_util.h"

namespace vexm::sim {
namespace {

using testing::Recorder;
using testing::ScratchDir;

// Assembles `source` into NAME.vxm and NAME.sym in `dir` and returns the object path.
std::string assemble_to(const ScratchDir& dir, const std::string& name, const std::string& source) {
    const auto result = assembler::assemble(source);
    if (result.error) {
        ADD_FAILURE() << name << ": line " << result.error->line << ": " << result.error->message;
        return {};
    }
    dir.write(name + ".sym", assembler::symbol_file_text(result));
    return dir.write(name + ".vxm", assembler::object_file_bytes(result));
}

int variable(const Simulator& sim, const std::string& name) {
    for (const auto& v : sim.variables) {
        if (v.name == name) return variable_value(sim.state.memory, v);
    }
    ADD_FAILURE() << "no variable " << name;
    return -1;
}

struct Expected {
    std::vector<std::pair<std::string, int>> variables{};
    std::optional<int> AC{}, PC{}, RS{}, C{}, N{}, Z{}, V{};
    long steps = -1;  // steps up to and including the HLT
};

struct Program {
    const char* name;
    const char* source;
    bool update_all;
    Expected expected;
};

void PrintTo(const Program& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kMultiply = R"(.code
INICIO: LDA #0
        STA RES
LACO:   LDA B
        JZ FIM
        LDA RES
        ADD A
        STA RES
        LDA B
        ADD #-1
        STA B
        JMP LACO
FIM:    HLT
.endcode
.data
A:   DB #7
B:   DB #6
RES: DB #0
.enddata
)";

constexpr const char* kSubroutine = R"(.code
       LDA #3
       JSR DOBRA
       JSR DOBRA
       STA RES
       HLT
DOBRA: STA TMP
       ADD TMP
       RTS
.endcode
.data
TMP: DB #0
RES: DB #0
.enddata
)";

constexpr const char* kIndirectRelative = R"(.code
      LDA PTR,I
      ADD SEIS,R
      STA PTR,I
      JMP FIM,R
      NOT
FIM:  HLT
.endcode
.data
PTR:  DB VAL
SEIS: DB #6
VAL:  DB #5
.enddata
)";

// Stores NOT's opcode (00h) over the LDA at ALVO.
constexpr const char* kSelfModifying = R"(.code
      LDA #0
      STA ALVO
      NOT
      NOT
ALVO: LDA #51
      HLT
.endcode
)";

const Program kPrograms[] = {
    {"Multiply",
     kMultiply,
     false,
     {.variables = {{"A", 7}, {"B", 0}, {"RES", 42}},
      .AC = 0,
      .PC = 0x16,
      .C = 1,
      .N = 0,
      .Z = 1,
      .V = 0,
      .steps = 59}},
    {"Subroutine",
     kSubroutine,
     false,
     {.variables = {{"TMP", 6}, {"RES", 12}}, .AC = 12, .PC = 0x08, .RS = 0x06, .steps = 11}},
    {"IndirectAndRelative",
     kIndirectRelative,
     false,
     {.variables = {{"VAL", 11}, {"SEIS", 6}}, .AC = 11, .C = 0, .N = 0, .Z = 0, .V = 0, .steps = 5}},
    // The LDA still runs from the decoding it was loaded with.
    {"SelfModifyingOnlyAddress", kSelfModifying, false, {.AC = 0x33, .PC = 0x08, .steps = 6}},
    // Rebuilt: 06 runs as NOT, 07 (33h) as STA #F0h, which puts FFh (HLT) at F0h; 231 NOTs lead there.
    {"SelfModifyingUpdateAll", kSelfModifying, true, {.AC = 0x00, .PC = 0xF0, .steps = 238}},
};

class Programs : public ::testing::TestWithParam<Program> {};

TEST_P(Programs, RunToTheirResult) {
    const Program& p = GetParam();
    ScratchDir dir;
    const std::string path = assemble_to(dir, p.name, p.source);
    Simulator sim;
    ASSERT_EQ(sim.open(path), LoadStatus::Loaded);
    sim.sta_update_all = p.update_all;
    const long steps = sim.run_quiet(Simulator::kRunMaxLimit);

    EXPECT_TRUE(sim.halted);
    const Expected& e = p.expected;
    if (e.steps >= 0) {
        EXPECT_EQ(steps, e.steps);
    }
    for (const auto& [name, value] : e.variables)
        EXPECT_EQ(variable(sim, name), value) << name;
    const auto check = [](const char* what, std::uint8_t field, const std::optional<int>& v) {
        if (v) {
            EXPECT_EQ(hex(field), hex(*v)) << what;
        }
    };
    check("AC", sim.state.AC, e.AC), check("PC", sim.state.PC, e.PC), check("RS", sim.state.RS, e.RS);
    check("C", sim.state.C, e.C), check("N", sim.state.N, e.N), check("Z", sim.state.Z, e.Z);
    check("V", sim.state.V, e.V);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, Programs, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EndToEnd, SelfModifyingWithUpdateAllStoresTheHlt) {
    ScratchDir dir;
    Simulator sim;
    ASSERT_EQ(sim.open(assemble_to(dir, "s", kSelfModifying)), LoadStatus::Loaded);
    sim.sta_update_all = true;
    sim.run_quiet(1000);
    EXPECT_EQ(sim.state.memory[0x06], 0x00);
    EXPECT_EQ(sim.state.memory[0xF0], 0xFF);
    // 08h began a line before the store made it an operand byte and still counts, so the line of F0h
    // as the window selects it is one past the HLT's.
    EXPECT_EQ(sim.view().mem_line(sim.view().line_of(0xF0) - 1), "F0  HLT");
}

// The worked example of the file formats: loaded, it selects the first source line and lists its data.
TEST(EndToEnd, WorkedExampleLoadsWithItsSourceLinesAndData) {
    ScratchDir dir;
    const std::string source =
        ".code\nINICIO: LDA X\n ADD #1\n STA X\n JMP INICIO\n HLT\n.endcode\n.data\nX: DB #5\n.enddata\n";
    Simulator sim;
    Recorder rec;
    sim.set_display(&rec);
    ASSERT_EQ(sim.open(assemble_to(dir, "soma", source)), LoadStatus::Loaded);
    EXPECT_EQ(rec.calls.back(), "select_source_line 1");
    EXPECT_EQ(sim.view().mem_line(5), "09  DADOS");
    EXPECT_EQ(sim.view().mem_line(0), "00  LDA 09H");
    rec.calls.clear();
    sim.step();
    EXPECT_EQ(rec.calls[rec.calls.size() - 2], "select_source_line 2");  // ADD #1 is line 3
    // Loops forever: X counts up until the step limit.
    sim.run_max();
    EXPECT_FALSE(sim.halted);
}

// The teaching programs in examples/: each assembles, loads and halts with its documented result.
std::string read_example(const std::string& file) {
    std::ifstream in(std::string(VEXM_EXAMPLES_DIR) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ExampleResult {
    const char* file;
    std::vector<std::pair<std::string, int>> variables;
    int AC;
    int Z;
};

const ExampleResult kExampleResults[] = {
    {"multiplica.asm", {{"X", 6}, {"Y", 7}, {"P", 42}, {"CONT", 0}}, 0x00, 1},
    {"relativo.asm", {{"TOTAL", 55}, {"CONT", 0}}, 0x00, 1},
    {"soma.asm", {{"A", 12}, {"B", 30}, {"C", 42}}, 42, 0},
    {"subrotina.asm", {{"N", 20}, {"R", 42}, {"TEMP", 21}}, 42, 0},
    {"tabela.asm", {{"SOMA", 24}, {"CONT", 0}}, 0x00, 1},
};

TEST(Examples, EveryExampleHaltsWithItsResult) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(VEXM_EXAMPLES_DIR, ec)) {
        if (entry.path().extension() == ".asm") files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no examples in " << VEXM_EXAMPLES_DIR;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ScratchDir dir;
        const std::string path = assemble_to(dir, file.substr(0, file.size() - 4), read_example(file));
        if (path.empty()) continue;
        Simulator sim;
        ASSERT_EQ(sim.open(path), LoadStatus::Loaded);
        sim.run_max();
        EXPECT_TRUE(sim.halted);
        const auto known = std::find_if(std::begin(kExampleResults), std::end(kExampleResults),
                                        [&](const ExampleResult& r) { return file == r.file; });
        if (known == std::end(kExampleResults)) {
            ADD_FAILURE() << "add the expected result of " << file << " to kExampleResults";
            continue;
        }
        for (const auto& [name, value] : known->variables)
            EXPECT_EQ(variable(sim, name), value) << name;
        EXPECT_EQ(sim.state.AC, known->AC);
        EXPECT_EQ(sim.state.Z, known->Z);
    }
}

}  // namespace
}  // namespace vexm::sim

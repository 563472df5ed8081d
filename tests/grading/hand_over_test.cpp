// The assembler's result handed to the machine without files must be what the Simulator reads back from
// the symbol file the assembler writes: otherwise vexmrun and the Simulator would grade and show different
// programs. Checked over every fixture and example, and over sources at the tables' edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asm/writers.h"
#include "grading/program.h"

namespace vexm::grading {
namespace {

namespace fs = std::filesystem;

struct Source {
    std::string name;
    std::string text;
};

std::vector<Source> sources() {
    std::vector<Source> out;
    for (const char* dir : {VEXM_FIXTURES_DIR, VEXM_EXAMPLES_DIR}) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".asm") files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            out.push_back({f.string(), text.str()});
        }
    }
    // The most labels a program may have, every one a variable of the grid; sections without their end
    // directive; CR LF line ends; nothing but a data section.
    std::string labels = ".data\n";
    for (int i = 0; i < 240; ++i)
        labels += "V" + std::to_string(i) + ": DB #" + std::to_string(i) + "\n";
    labels += ".enddata\n";
    out.push_back({"many labels", labels});
    out.push_back({"no end directives", ".code\nINICIO: LDA X\nHLT\n.data\nX: DB #5\n"});
    out.push_back({"CR LF", ".code\r\nLDA A\r\nHLT\r\n.endcode\r\n.data\r\nA: DB #1\r\n.enddata\r\n"});
    out.push_back({"data only", ".data\nA: DB #1\nB: DB #2\n.enddata\n"});
    return out;
}

TEST(HandOver, EqualsTheSymbolFileReadBack) {
    const auto all = sources();
    ASSERT_GT(all.size(), 20u) << "fixtures or examples not found";
    int assembled = 0;
    for (const Source& s : all) {
        const assembler::Assembly a = assembler::assemble(s.text);
        if (a.error) continue;
        ++assembled;
        const sim::SymbolData direct = symbols_for_machine(a);
        const sim::SymbolData read_back = sim::parse_symbol_text(assembler::symbol_file_text(a));
        EXPECT_EQ(direct.bounds, read_back.bounds) << s.name;
        EXPECT_EQ(direct.line_map, read_back.line_map) << s.name;
        EXPECT_EQ(direct.variables, read_back.variables) << s.name;
    }
    EXPECT_GT(assembled, 15);
}

// The grader's own load goes through the same hand-over: a program that assembles is the machine the
// Simulator would load from the files.
TEST(HandOver, AssembledProgramIsLoadedAsFromTheFiles) {
    for (const Source& s : sources()) {
        const assembler::Assembly a = assembler::assemble(s.text);
        auto loaded = assemble_program(s.text, "p.asm");
        auto* program = std::get_if<LoadedProgram>(&loaded);
        if (a.error || !program) continue;
        sim::Simulator from_files;
        from_files.load_program("p.asm", a.memory, sim::parse_symbol_text(assembler::symbol_file_text(a)));
        EXPECT_EQ(program->sim.state.memory, from_files.state.memory) << s.name;
        EXPECT_EQ(program->sim.bounds, from_files.bounds) << s.name;
        EXPECT_EQ(program->sim.line_map, from_files.line_map) << s.name;
        EXPECT_EQ(program->sim.variables, from_files.variables) << s.name;
    }
}

}  // namespace
}  // namespace vexm::grading

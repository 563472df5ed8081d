// Grading with vexmrun: the grading core (numbers, names, cases files, one case run) and the process
// (command lines against small programs, exit statuses, result lines, JSON read back).
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "grading/grader.h"
#include "grading/program.h"
#include "process_util.h"
#include "scratch_dir.h"
#include "test_programs.h"

namespace vexm::grading {
namespace {

using vexm::testing::kMultiplica;
using vexm::testing::ScratchDir;

// A variable named C, as the flag: a bare name is always the variable.
const char* const kSoma =
    ".code\nLDA A\nADD B\nSTA C\nHLT\n.endcode\n.data\nA: DB #12\nB: DB #30\nC: DB #0\n.enddata\n";

sim::Simulator program_of(const char* source) {
    auto loaded = assemble_program(source, "t.asm");
    if (!std::holds_alternative<LoadedProgram>(loaded)) throw std::runtime_error("does not assemble");
    return std::get<LoadedProgram>(std::move(loaded)).sim;
}

TEST(Grading, NumbersTakeTheAssemblersForms) {
    struct Case {
        const char* text;
        std::optional<std::uint8_t> value;
    };
    const Case cases[] = {{"12", 12},          {"0FFH", 255},         {"0ffh", 255},
                          {"101B", 5},         {"-1", 255},           {" 7 ", 7},
                          {"2*3+1", 7},        {"256", std::nullopt}, {"", std::nullopt},
                          {"X", std::nullopt}, {"1,2", std::nullopt}, {"FFH", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parse_byte(c.text), c.value) << c.text;
}

TEST(Grading, SetsNameAVariableOrAnAddress) {
    const auto p = program_of(kMultiplica);
    Case c;
    c.sets.push_back(std::get<Setting>(parse_setting("x=3")));  // names in any case
    c.sets.push_back(std::get<Setting>(parse_setting("1AH=0FFH")));
    EXPECT_EQ(c.sets[0].variable, "X");
    EXPECT_EQ(c.sets[1].variable, "");
    EXPECT_TRUE(bind(c, p).empty());
    EXPECT_EQ(c.sets[0].address, 0x19);
    EXPECT_EQ(c.sets[0].value, 3);
    EXPECT_EQ(c.sets[1].address, 0x1A);
    EXPECT_EQ(c.sets[1].value, 0xFF);
    // The teacher's own mistakes, whatever the program.
    for (const char* bad : {"X=300", "X", "=1", "reg:AC=1", "HALTED=1", "X-Y=1"})
        EXPECT_TRUE(std::holds_alternative<std::string>(parse_setting(bad))) << bad;
    // A name the program does not declare is the program's.
    Case q;
    q.sets.push_back(std::get<Setting>(parse_setting("Q=1")));
    EXPECT_EQ(bind(q, p), std::vector<std::string>{"variável Q não declarada no programa"});
}

TEST(Grading, ExpectationsOnVariablesRegistersFlagsAndHalted) {
    const auto p = program_of(kSoma);
    const Grader grader(p, 1000);
    Case c;
    for (const char* text :
         {"C=42", "reg:AC=2AH", "REG:pc=6", "flag:Z=0", "flag:n=0", "HALTED=1", "9=42", "reg:IR=0F0H"}) {
        c.expectations.push_back(std::get<Expectation>(parse_expectation(text)));
    }
    const CaseResult r = grader.run(c);
    EXPECT_TRUE(r.halted);
    for (const auto& e : r.results)
        EXPECT_TRUE(e.pass) << e.expectation.what << " obtained " << e.obtained;
    EXPECT_TRUE(r.pass);
    EXPECT_EQ(r.results[0].expectation.kind, TargetKind::Memory);  // the variable C, not the flag
    for (const char* bad : {"flag:Z=2", "reg:XY=1", "flag:AC=1", "P", "P=1=2"})
        EXPECT_TRUE(std::holds_alternative<std::string>(parse_expectation(bad))) << bad;
}

// A bare name is a variable of the program even when it spells a register or a flag: a program that does
// not declare it fails the check, whatever the register or flag holds (the carry here is 0, and AC 2AH).
TEST(Grading, AnUndeclaredVariableFailsAndNeverReadsARegisterOrFlag) {
    const auto p = program_of(".code\nLDA #42\nHLT\n.endcode\n");
    const Grader grader(p, 1000);
    struct Row {
        const char* expect;
        const char* message;
    };
    const Row rows[] = {{"C=0", "variável C não declarada no programa"},
                        {"AC=42", "variável AC não declarada no programa"},
                        {"z=5", "variável Z não declarada no programa"}};
    for (const Row& row : rows) {
        Case c;
        c.expectations.push_back(std::get<Expectation>(parse_expectation(row.expect)));
        const CaseResult r = grader.run(c);
        EXPECT_TRUE(r.halted) << row.expect;
        EXPECT_FALSE(r.pass) << row.expect;
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].error, row.message);
    }
    // An input with nowhere to go: the case does not run at all.
    Case c;
    c.sets.push_back(std::get<Setting>(parse_setting("X=1")));
    c.expectations.push_back(std::get<Expectation>(parse_expectation("reg:AC=42")));
    const CaseResult r = grader.run(c);
    EXPECT_FALSE(r.pass);
    EXPECT_EQ(r.steps, 0);
    EXPECT_EQ(r.errors, std::vector<std::string>{"variável X não declarada no programa"});
}

TEST(Grading, EveryCaseStartsFromTheLoadedProgram) {
    const auto p = program_of(kMultiplica);
    const Grader grader(p, 100000);
    const auto cases = std::get<std::vector<Case>>(
        parse_cases("# tabela\nX=6 Y=7 -> P=42\n\nX=3 -> P=21 HALTED=1 # Y stays 7\nY=0 -> P=0\n"));
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[1].line, 4);
    for (const Case& c : cases)
        EXPECT_TRUE(grader.run(c).pass) << "line " << c.line;
    Case wrong = cases[0];
    wrong.expectations[0].expected = 41;
    const CaseResult r = grader.run(wrong);
    EXPECT_FALSE(r.pass);
    EXPECT_EQ(r.results[0].obtained, 42);
}

TEST(Grading, ASetInTheCodeIsDecodedAsTheMemoryEditWouldBe) {
    // 00 LDA #5, 02 HLT: setting 02 to NOT makes the program run on past it.
    const auto p = program_of(".code\nLDA #5\nHLT\nHLT\n.endcode\n");
    const Grader grader(p, 100);
    Case c;
    c.sets.push_back(std::get<Setting>(parse_setting("2=0")));  // NOT
    c.expectations.push_back(std::get<Expectation>(parse_expectation("reg:AC=0FAH")));
    EXPECT_TRUE(grader.run(c).pass);
}

TEST(Grading, CaseOptionsAfterTheBar) {
    const auto cases = std::get<std::vector<Case>>(
        parse_cases("X=6 -> P=42 | peso=2 oculto\nX=1 -> P=7 |\nX=2->P=3|PESO=0.5\n"));
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].weight, 2);
    EXPECT_TRUE(cases[0].hidden);
    EXPECT_EQ(cases[0].text, "X=6 -> P=42");
    ASSERT_EQ(cases[0].expectations.size(), 1u);  // the options are no expectations
    EXPECT_EQ(cases[1].weight, 1);
    EXPECT_FALSE(cases[1].hidden);
    EXPECT_EQ(cases[2].weight, 0.5);
    EXPECT_EQ(cases[2].text, "X=2->P=3");
}

TEST(Grading, MalformedCasesNameTheirLine) {
    struct Bad {
        const char* text;
        int line;
    };
    const Bad cases[] = {
        {"X=1 -> P=1\nX=2 P=2\n", 2},  // no arrow
        {"X=1 ->\n", 1},               // nothing expected
        {"\n\nQ=1 -> reg:QQ=0\n", 3},  // no such register
        {"X=1 -> P=abc\n", 1},
        {"X=1 -> P=1 | peso=x\n", 1},
        {"X=1 -> P=1 | peso=-1\n", 1},
        {"X=1 -> P=1 | visivel\n", 1},
        {"X=1 -> | peso=2\n", 1},  // nothing expected, only options
    };
    for (const Bad& b : cases) {
        const auto parsed = parse_cases(b.text);
        ASSERT_TRUE(std::holds_alternative<CasesError>(parsed)) << b.text;
        EXPECT_EQ(std::get<CasesError>(parsed).line, b.line) << b.text;
    }
}

// The teacher's contradictions: each would grade a whole class wrong with no error (the last value
// winning, or a case nobody can pass), so the file is refused at the line, saying what clashes.
TEST(Grading, ContradictoryCasesAreRefusedAtTheirLine) {
    struct Bad {
        const char* text;
        int line;
        const char* message;
    };
    const Bad cases[] = {
        {"X=6 Y=7 -> P=42\nX=6 X=7 -> P=42\n", 2, "'X=6' e 'X=7': o mesmo lugar preenchido duas vezes"},
        {"x=6 X=6 -> P=36\n", 1, "'x=6' e 'X=6': o mesmo lugar preenchido duas vezes"},
        {"19H=1 25=2 -> P=2\n", 1, "'19H=1' e '25=2': o mesmo lugar preenchido duas vezes"},
        {"X=6 -> P=42 P=43\n", 1, "'P=42' e 'P=43': o mesmo resultado esperado duas vezes"},
        {"X=6 -> P=42 p=2AH\n", 1, "'P=42' e 'p=2AH': o mesmo resultado esperado duas vezes"},
        {"X=6 -> reg:AC=1 REG:ac=1\n", 1, "'reg:AC=1' e 'REG:ac=1': o mesmo resultado esperado duas vezes"},
        {"X=6 -> flag:Z=1 flag:z=0\n", 1, "'flag:Z=1' e 'flag:z=0': o mesmo resultado esperado duas vezes"},
        {"X=6 -> P=42 HALTED=1 HALTED=1\n", 1, "'HALTED=1' e 'HALTED=1': o mesmo resultado esperado"},
        {"X=6 -> 1AH=0 26=1\n", 1, "'1AH=0' e '26=1': o mesmo resultado esperado duas vezes"},
        {"\nX=6 -> HALTED=0\n", 2, "'HALTED=0' nunca passa: um caso só passa quando o programa chega ao HLT"},
        // The assembler's immediate mark, out of habit: not a comment that leaves "X=" behind.
        {"X=#6 Y=7 -> P=42\n", 1, "'X=#6': um valor se escreve sem '#' (X=6)"},
        {"X=6 -> P=#42 # comentário\n", 1, "'P=#42': um valor se escreve sem '#' (P=42)"},
        {"->\n", 1, "nenhum resultado esperado depois de '->'"},
    };
    for (const Bad& b : cases) {
        const auto parsed = read_cases(b.text);
        ASSERT_TRUE(std::holds_alternative<CasesError>(parsed)) << b.text;
        EXPECT_EQ(std::get<CasesError>(parsed).line, b.line) << b.text;
        EXPECT_NE(std::get<CasesError>(parsed).message.find(b.message), std::string::npos)
            << b.text << std::get<CasesError>(parsed).message;
    }
    // Not contradictions: a name and an address may be different cells, a comment may follow a blank,
    // a register and a flag of one letter are not the same thing.
    for (const char* good : {"X=6 19H=7 -> P=42\n", "X=6 -> P=42 # X=#6\n", "X=1 -> reg:AC=1 flag:C=1 C=1\n"})
        EXPECT_TRUE(std::holds_alternative<std::vector<Case>>(read_cases(good))) << good;
}

// A cases file as Windows editors save it reads as the same cases; what is quoted from a Windows-1252 file
// reaches the message as UTF-8.
TEST(Grading, CasesFileEncodings) {
    const std::string plain = "# P = X * Y, conferência\nX=6 Y=7 -> P=42\nX=0 -> P=0 | peso=2 oculto\n";
    auto utf16 = [&](bool big_endian) {
        std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
        for (std::size_t i = 0; i < plain.size(); ++i) {
            std::uint32_t c = static_cast<unsigned char>(plain[i]);
            if (c >= 0xC0) {  // the two bytes of "ê" in UTF-8
                c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(plain[++i]) & 0x3F);
            }
            const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
            out += big_endian ? hi : lo;
            out += big_endian ? lo : hi;
        }
        return out;
    };
    const auto expected = std::get<std::vector<Case>>(read_cases(plain));
    ASSERT_EQ(expected.size(), 2u);
    for (const std::string& bytes : {std::string("\xEF\xBB\xBF") + plain, utf16(false), utf16(true)}) {
        const auto parsed = read_cases(bytes);
        ASSERT_TRUE(std::holds_alternative<std::vector<Case>>(parsed))
            << std::get<CasesError>(parsed).message;
        const auto& got = std::get<std::vector<Case>>(parsed);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].line, expected[k].line);
            EXPECT_EQ(got[k].text, expected[k].text);
            EXPECT_EQ(got[k].sets.size(), expected[k].sets.size());
            EXPECT_EQ(got[k].hidden, expected[k].hidden);
        }
    }
    EXPECT_EQ(cases_text("\xFF\xFE\x3D\xD8"), "\xEF\xBF\xBD");  // a lone surrogate is not lost silently
    EXPECT_EQ(cases_text("\xEF\xBB\xBFX=\xE9"), "X=é");         // a mark that promised UTF-8 wrongly
    const auto latin = read_cases("X=1 -> \xC7=1\n");
    ASSERT_TRUE(std::holds_alternative<CasesError>(latin));
    EXPECT_EQ(std::get<CasesError>(latin).message,
              "'Ç' não é variável, reg:REGISTRADOR, flag:FLAG, HALTED nem endereço");
    // Nothing but comments passes everyone: refused as a whole.
    const auto none = read_cases("\xEF\xBB\xBF# nada\n\n");
    ASSERT_TRUE(std::holds_alternative<CasesError>(none));
    EXPECT_EQ(std::get<CasesError>(none).line, 0);
}

// --- The process ---

struct Outcome {
    int status = -1;
    std::string out, err;
};

class VexmrunGrading : public ::testing::Test {
  protected:
    Outcome run(const std::vector<std::string>& args) const {
        const auto r = vexm::testing::run_process(VEXMRUN_PATH, args, dir.file("."));
        return {r.status, r.out, r.err};
    }
    ScratchDir dir;
};

TEST_F(VexmrunGrading, CommandLinesAgainstSmallPrograms) {
    const std::string mult = dir.write("mult.asm", kMultiplica);
    const std::string loop = dir.write("laco.asm", ".code\nL: JMP L\n.endcode\n.data\nA: DB #0\n.enddata\n");
    const std::string broken = dir.write("erro.asm", ".code\nFOO\n.endcode\n");
    const std::string cases =
        dir.write("casos.txt", "# P = X * Y\nX=6 Y=7 -> P=42\nX=0 -> P=0\nX=2 Y=2 -> P=5\n");
    const std::string good_cases = dir.write("bons.txt", "X=6 Y=7 -> P=42\nX=0 -> P=0\n");
    const std::string bad_cases = dir.write("ruins.txt", "X=6 Y=7 -> P=42\nX=6 Y=7 P=42\n");
    const std::string loop_cases = dir.write("lcasos.txt", "A=1 -> A=1\n");
    const std::string listing = dir.write("mult.txt", "00 40 00 ; LDA #0\n");
    const std::string empty_object = dir.write("vazio.vxm", "");
    const std::string empty = dir.write("vazio.asm", "; nada\n");
    const std::string halt = dir.write("para.asm", ".code\nHLT\n.endcode\n");
    const std::string halts = dir.write("para.txt", "-> HALTED=1\n");
    struct Row {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string in_out;  // a piece of standard output
        std::string in_err;  // a piece of standard error
    };
    const Row rows[] = {
        {"runs a source", {mult}, 0, "STEPS=63 HALTED=1", ""},
        {"presets and passes", {"--set", "X=3", "--set", "Y=5", "--expect", "P=15", mult}, 0, "HALTED=1", ""},
        {"an address and hex", {"--set", "19H=3", "--expect", "P=15H", mult}, 0, "HALTED=1", ""},
        {"a failed expectation",
         {"--expect", "P=41", mult},
         4,
         "FALHOU P: esperado 41 (29H), obtido 42 (2AH)",
         ""},
        {"registers and flags",
         {"--expect", "reg:AC=0", "--expect", "flag:Z=1", "--expect", "reg:PC=18H", mult},
         0,
         "",
         ""},
        {"cases",
         {"--cases", cases, mult},
         4,
         "caso 3 (linha 4): FALHOU  X=2 Y=2\n  P: esperado 5 (05H), obtido 4 (04H)\n2/3 casos ok\n",
         ""},
        {"all cases pass", {"--cases", good_cases, mult}, 0, "2/2 casos ok", ""},
        {"looping, no expectations", {"--max-steps", "50", loop}, 3, "STEPS=50 HALTED=0", ""},
        {"looping case fails",
         {"--max-steps", "50", "--cases", loop_cases, loop},
         4,
         "limite de 50 passos sem HLT",
         ""},
        {"assembly error", {broken}, 5, "FOO\n\n Erro na linha:2   - Instrucao invalida.\n", ""},
        {"undeclared variable",
         {"--expect", "C=1", mult},
         4,
         "FALHOU variável C não declarada no programa",
         ""},
        {"undeclared input", {"--set", "Q=1", "--cases", good_cases, mult}, 4, "FALHOU  Q=1 X=6 Y=7\n", ""},
        {"no such register", {"--expect", "reg:Q=1", mult}, 2, "", "'reg:Q': registradores são"},
        {"malformed cases", {"--cases", bad_cases, mult}, 2, "", "ruins.txt, linha 2: falta '->'"},
        {"missing cases file", {"--cases", dir.file("nada.txt"), mult}, 1, "", "não foi possível ler"},
        {"missing program", {dir.file("nada.asm")}, 1, "", "não foi possível ler"},
        {"a listing read as a program", {listing}, 1, "", "não é fonte (.asm) nem código objeto (.vxm)"},
        {"an empty object file", {empty_object}, 1, "", "não é código objeto"},
        {"an empty source", {"--cases", good_cases, empty}, 4, "FALHOU programa vazio", ""},
        {"trace with cases", {"--trace", "--cases", cases, mult}, 2, "", "uso: vexmrun"},
        // The teacher's contradictions on the command line, and between it and a case.
        {"one place set twice",
         {"--set", "X=1", "--set", "x=2", mult},
         2,
         "",
         "'X=1' e 'x=2': o mesmo lugar"},
        {"HALTED=0", {"--expect", "HALTED=0", mult}, 2, "", "'HALTED=0' nunca passa"},
        {"a set against a case",
         {"--set", "X=1", "--cases", cases, mult},
         2,
         "",
         "casos.txt, linha 2: 'X=1' e 'X=6': o mesmo lugar preenchido duas vezes (um deles de --set ou "
         "--expect)"},
        {"# before a value", {"--set", "X=#6", mult}, 2, "", "'X=#6': um valor se escreve sem '#' (X=6)"},
        // One voice: counts agree with their noun, the command line's case is named as such.
        {"one step, one case",
         {"--cases", halts, halt},
         0,
         "caso 1 (linha 1): ok (1 passo)\n1/1 caso ok\n",
         ""},
        {"a limit of one step",
         {"--max-steps", "1", "--cases", loop_cases, loop},
         4,
         "limite de 1 passo sem HLT",
         ""},
        {"the command line's case",
         {"--expect", "P=41", "--gradescope", "r.json", mult},
         4,
         "caso 1 (linha de comando): FALHOU\n  P: esperado 41 (29H), obtido 42 (2AH)\n0/1 caso ok\n",
         ""},
        {"the version", {"--version"}, 0, "vexmrun " VEXM_VERSION "\n", ""},
    };
    for (const Row& r : rows) {
        const Outcome o = run(r.args);
        EXPECT_EQ(o.status, r.status) << r.name << "\n" << o.out << o.err;
        EXPECT_NE(o.out.find(r.in_out), std::string::npos) << r.name << ": " << o.out;
        EXPECT_NE(o.err.find(r.in_err), std::string::npos) << r.name << ": " << o.err;
        if (r.in_err.empty()) {
            EXPECT_EQ(o.err, "") << r.name;
        }
    }
    // Nothing is written beside the source.
    EXPECT_FALSE(std::filesystem::exists(dir.file("mult.vxm")));
    // The command line's case in the results file: no "linha 0".
    const auto results = nlohmann::json::parse(vexm::testing::slurp_file(dir.file("r.json")));
    EXPECT_EQ(results["tests"][0]["name"], "caso 1 (linha de comando)");
}

TEST_F(VexmrunGrading, JsonIsOneCompleteObjectAndNothingElse) {
    const std::string mult = dir.write("mult.asm", kMultiplica);
    const std::string cases = dir.write("casos.txt", "X=6 Y=7 -> P=42\nX=2 Y=2 -> P=5 HALTED=1\n");
    const Outcome o = run({"--json", "--cases", cases, mult});
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.err, "");
    const auto j = nlohmann::json::parse(o.out);  // throws when it is not JSON
    EXPECT_EQ(j["program"], mult);
    EXPECT_EQ(j["passed"], 1);
    EXPECT_EQ(j["total"], 2);
    ASSERT_EQ(j["cases"].size(), 2u);
    const auto& second = j["cases"][1];
    EXPECT_EQ(second["line"], 2);
    EXPECT_EQ(second["pass"], false);
    EXPECT_EQ(second["halted"], true);
    EXPECT_GT(second["steps"].get<int>(), 0);
    EXPECT_EQ(second["sets"][0]["where"], "X");
    EXPECT_EQ(second["sets"][0]["address"], 0x19);
    EXPECT_EQ(second["expectations"][0]["obtained"], 4);
    EXPECT_EQ(second["expectations"][0]["expected"], 5);
    EXPECT_EQ(second["expectations"][1]["pass"], true);

    // Errors come as JSON too, with nothing on standard error, whose fault it is told by "kind", and all
    // of it UTF-8 whatever the bytes of the names and files (a Windows-1252 cases file and source here).
    const std::string broken = dir.write("erro.asm", ".code\nLDA #1\nFOO \xC7\n.endcode\n");
    const std::string latin = dir.write("casos1252.txt", "X=6 -> P=42\nX=1 -> \xC7=1\n");
    struct Row {
        std::vector<std::string> args;
        std::string kind;
        int line;
        std::string message;
    };
    const Row rows[] = {
        {{"--json", broken}, "submission", 3, "Instrucao invalida."},
        {{"--json", "--expect", "reg:Q=1", mult}, "command_line", 0, "--expect: 'reg:Q': registradores são"},
        {{"--json", "--frob", mult}, "command_line", 0, "opção desconhecida --frob"},
        {{"--json", "--cases", latin, mult}, "cases", 2, "casos1252.txt, linha 2: 'Ç' não é variável"},
    };
    for (const Row& row : rows) {
        const Outcome e = run(row.args);
        EXPECT_EQ(e.err, "");
        const auto ej = nlohmann::json::parse(e.out);
        ASSERT_TRUE(ej.contains("error")) << e.out;
        EXPECT_EQ(ej["status"], e.status);
        EXPECT_EQ(ej["error"]["kind"], row.kind) << e.out;
        EXPECT_EQ(ej["error"].value("line", 0), row.line) << e.out;
        EXPECT_NE(ej["error"]["message"].get<std::string>().find(row.message), std::string::npos) << e.out;
    }
}

}  // namespace
}  // namespace vexm::grading

// A class graded in one command: a small class with every kind of awkward name and content, checked row by
// row in the CSV and in the JSON read back (the class's and each submission's own), and the autograder's
// results file. The same table runs on Windows (under Wine), names with accents included.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include "csv_read_back.h"
#include "grading/report.h"
#include "grading/submission.h"
#include "process_util.h"
#include "scratch_dir.h"
#include "test_programs.h"

namespace vexm::grading {
namespace {

namespace fs = std::filesystem;
using vexm::testing::ScratchDir;

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

std::string with_crlf(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A file name from UTF-8 (wide on Windows), or from raw bytes where the file system takes bytes.
fs::path name_path(const std::string& name) {
#ifdef _WIN32
    return fs::path(std::u8string(name.begin(), name.end()));
#else
    return fs::path(name);
#endif
}

const std::string kCases = "# P = X * Y\nX=6 Y=7 -> P=42\nX=0 Y=9 -> P=0\nX=255 Y=1 -> P=0FFH HALTED=1\n";

struct Entry {
    std::string file;     // under the class folder, as created (bytes)
    std::string content;  // the file's bytes
    std::string shown;    // the CSV's name for it (UTF-8)
    int ok;
    std::string result;
    std::string failure;  // the first failure (exactly)
    std::string steps;    // the slowest case's steps
    int status;           // its exit status when graded alone
    std::string reason;   // the JSON error's reason, when it could not run
    bool posix_only = false;
};

std::vector<Entry> awkward_class() {
    const std::string good = vexm::testing::kMultiplica;
    const std::string plus_one = replaced(good, "LDA #0", "LDA #1");
    const std::string loops = ".code\nL: JMP L\n.endcode\n.data\nX: DB #0\nY: DB #0\nP: DB #0\n.enddata\n";
    const std::string no_p =
        ".code\nLDA X\nSTA Q\nHLT\n.endcode\n.data\nX: DB #0\nY: DB #0\nQ: DB #0\n.enddata\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : good) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string undeclared = "variável P não declarada no programa";
    std::vector<Entry> rows = {
        {"ana maria/mult.asm", good, "ana maria/mult.asm", 3, "ok", "", "79", 0, ""},
        {"joão d'ávila.asm", with_crlf(good), "joão d'ávila.asm", 3, "ok", "", "79", 0, ""},
        {"silva, pedro.ASM", plus_one, "silva, pedro.ASM", 0, "falhou",
         "caso 1 (linha 2) X=6 Y=7: P: esperado 42 (2AH), obtido 43 (2BH)", "79", 4, ""},
        {"laço/infinito.Asm", loops, "laço/infinito.Asm", 0, "limite de passos",
         "caso 1 (linha 2) X=6 Y=7: limite de 1000 passos sem HLT; P: esperado 42 (2AH), obtido 0 (00H)",
         "1000", 4, ""},
        {"sem p.asm", no_p, "sem p.asm", 0, "falhou", "caso 1 (linha 2) X=6 Y=7: " + undeclared, "3", 4, ""},
        {"erro ç.asm", ".code\nLDA A\xE7\xE3o\nHLT\n.endcode\n", "erro ç.asm", 0, "nao monta",
         "linha 2: Label nao encontrado, ou falta de operando.", "", 5, "assembly"},
        {"vazio.asm", "", "vazio.asm", 0, "falhou", "programa vazio: nenhuma instrução nem dado", "", 4,
         "empty"},
        {"comentarios.asm", "; so comentarios\r\n\r\n  ; e nada mais\r\n", "comentarios.asm", 0, "falhou",
         "programa vazio: nenhuma instrução nem dado", "", 4, "empty"},
        {"binario.asm", std::string("PK\x03\x04\x14\x00\x08\x00\n\xFF\xFE\x90\x80\x00\n\x01", 15),
         "binario.asm", 0, "nao monta", "linha 1: Instrucao invalida.", "", 5, "assembly"},
        {"utf16.asm", utf16, "utf16.asm", 0, "nao monta", "linha 1: Instrucao invalida.", "", 5, "assembly"},
        // File names that only POSIX file systems allow: quotes, line breaks, bytes that are not UTF-8.
        {"aspas \"x\".asm", good, "aspas \"x\".asm", 3, "ok", "", "79", 0, "", true},
        {"linha\nnova.asm", good, "linha\nnova.asm", 3, "ok", "", "79", 0, "", true},
        {"ren\xE9"
         "e.asm",
         plus_one, "renée.asm", 0, "falhou",
         "caso 1 (linha 2) X=6 Y=7: P: esperado 42 (2AH), obtido 43 (2BH)", "79", 4, "", true},
    };
#ifdef _WIN32
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Entry& e) { return e.posix_only; }),
               rows.end());
#endif
    return rows;
}

class ClassGrading : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.file("turma"));
        for (const Entry& e : entries) {
            const fs::path p = fs::path(dir.file("turma")) / name_path(e.file);
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << e.content;
        }
        // Not submissions: passed over.
        std::ofstream(fs::path(dir.file("turma")) / "leia-me.txt") << "entregas\n";
        std::ofstream(fs::path(dir.file("turma")) / "mult.vxm", std::ios::binary) << "\x40";
        cases = dir.write("casos.txt", kCases);
    }

    vexm::testing::ProcessResult run(const std::vector<std::string>& args) const {
        return vexm::testing::run_process(VEXMRUN_PATH, args, dir.file("."));
    }

    const Entry& entry_shown_as(const std::string& shown) const {
        for (const Entry& e : entries) {
            if (e.shown == shown) return e;
        }
        throw std::runtime_error("no entry " + shown);
    }

    ScratchDir dir;
    std::vector<Entry> entries = awkward_class();
    std::string cases;
};

TEST_F(ClassGrading, EveryRowOfTheCsvAndTheJson) {
    const auto r = run({"--class", "turma", "--cases", cases, "--max-steps", "1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(to_utf8(r.out), r.out);  // UTF-8 throughout
    const auto rows = parse_csv(r.out);
    ASSERT_EQ(rows.size(), entries.size() + 1) << r.out;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"entrega", "casos_ok", "casos", "resultado",
                                                 "primeira_falha", "passos_max"}));
    std::vector<std::string> names;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const auto& row = rows[k];
        ASSERT_EQ(row.size(), 6u) << r.out;
        names.push_back(row[0]);
        const Entry& e = entry_shown_as(row[0]);
        EXPECT_EQ(row[1], std::to_string(e.ok)) << e.shown;
        EXPECT_EQ(row[2], "3") << e.shown;
        EXPECT_EQ(row[3], e.result) << e.shown;
        EXPECT_EQ(row[4], e.failure) << e.shown;
        EXPECT_EQ(row[5], e.steps) << e.shown;
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The summary: how many of each, and what was passed over.
    EXPECT_NE(r.err.find(" entregas: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 arquivos que não são .asm ficaram de fora"), std::string::npos) << r.err;

    // The class as JSON, and each submission graded alone: the same verdicts.
    const auto j =
        run({"--class", "turma", "--cases", cases, "--max-steps", "1000", "--json", "--jobs", "3"});
    ASSERT_EQ(j.status, 0);
    EXPECT_EQ(j.err, "");
    const auto whole = nlohmann::json::parse(j.out);
    ASSERT_EQ(whole["submissions"].size(), entries.size());
    for (const auto& s : whole["submissions"]) {
        const Entry& e = entry_shown_as(s["program"]);
        EXPECT_EQ(s["result"], e.result) << e.shown;
        EXPECT_EQ(s["passed"], e.ok) << e.shown;
        EXPECT_EQ(s["total"], 3) << e.shown;
        EXPECT_EQ(s["status"], e.status) << e.shown;
        EXPECT_EQ(s.value("first_failure", ""), e.failure) << e.shown;
        if (e.reason.empty()) {
            EXPECT_FALSE(s.contains("error")) << e.shown;
            EXPECT_EQ(s["cases"].size(), 3u) << e.shown;
        } else {
            EXPECT_EQ(s["error"]["kind"], "submission") << e.shown;
            EXPECT_EQ(s["error"]["reason"], e.reason) << e.shown;
        }
        if (e.reason == "assembly") {
            EXPECT_EQ(s["error"]["line"], std::stoi(e.failure.substr(6))) << e.shown;
        }

        // UTF-8 (on Windows the test starts the program with the wide command line) or POSIX bytes.
        const std::string arg = "turma/" + e.file;
        const auto alone = run({"--json", "--cases", cases, "--max-steps", "1000", arg});
        EXPECT_EQ(alone.status, e.status) << e.shown << "\n" << alone.out << alone.err;
        EXPECT_EQ(alone.err, "") << e.shown;
        const auto one = nlohmann::json::parse(alone.out);
        EXPECT_EQ(one["result"], e.result) << e.shown;
        EXPECT_EQ(one["passed"], e.ok) << e.shown;
        EXPECT_EQ(one["status"], e.status) << e.shown;
        EXPECT_EQ(one.value("first_failure", ""), e.failure) << e.shown;
        EXPECT_EQ(one["program"], to_utf8(arg)) << e.shown;
    }
}

TEST_F(ClassGrading, CsvFileJobsAndTeachersMistakes) {
    const auto to_stdout = run({"--class", "turma", "--cases", cases, "--max-steps", "1000", "--jobs", "1"});
    const auto to_file =
        run({"--class", "turma", "--cases", cases, "--max-steps", "1000", "--csv", "notas.csv"});
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(parse_csv(vexm::testing::slurp_file(dir.file("notas.csv"))), parse_csv(to_stdout.out));
    // A cases file saved as "UTF-8 with BOM" grades alike.
    const auto bom = run({"--class", "turma", "--cases", dir.write("casos-bom.txt", "\xEF\xBB\xBF" + kCases),
                          "--max-steps", "1000"});
    EXPECT_EQ(bom.status, 0) << bom.err;
    EXPECT_EQ(bom.out, to_stdout.out);

#ifndef _WIN32
    // What cannot be read still has its row: a FIFO (which must not hang the grader) and a dangling link.
    // A link is never followed, also to a file that exists: it would bring any file of the machine into the
    // results (here a correct program outside the folder, which would pass).
    fs::create_directories(dir.file("outra"));
    ASSERT_EQ(::mkfifo(dir.file("outra/fila.asm").c_str(), 0600), 0);
    fs::create_symlink(dir.file("sumiu.asm"), dir.file("outra/link.asm"));
    const std::string secret = dir.write("segredo.asm", "SEGREDO DO PROFESSOR\n");
    fs::create_symlink(fs::absolute(secret), dir.file("outra/outro.asm"));
    const auto unreadable = run({"--class", "outra", "--cases", cases, "--json"});
    EXPECT_EQ(unreadable.status, 0) << unreadable.err;
    const auto unreadable_csv = run({"--class", "outra", "--cases", cases});
    EXPECT_EQ(parse_csv(unreadable_csv.out),
              (std::vector<std::vector<std::string>>{
                  {"entrega", "casos_ok", "casos", "resultado", "primeira_falha", "passos_max"},
                  {"fila.asm", "0", "3", "ilegivel", "não foi possível ler", ""},
                  {"link.asm", "0", "3", "ilegivel", "ligação simbólica, não seguida", ""},
                  {"outro.asm", "0", "3", "ilegivel", "ligação simbólica, não seguida", ""}}));
    // Nothing of the linked file reaches the results (an assembly error would carry its text).
    EXPECT_EQ(unreadable.out.find("SEGREDO"), std::string::npos);

    // Results that never reach their reader are no results: a full device is a failure, not a pass.
    if (fs::exists("/dev/full")) {
        const std::string command = std::string("cd '") + dir.file(".") + "' && '" + VEXMRUN_PATH +
                                    "' --class turma --cases '" + cases + "' > /dev/full 2> /dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
#endif

    const std::string bad_cases = dir.write("ruins.txt", "X=6 Y=7 -> P=42\nX=1 -> P=1 | peso=dois\n");
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string in_err;
    };
    const Row rows[] = {
        {{"--class", "turma", "--cases", bad_cases}, 2, "ruins.txt, linha 2: peso inválido"},
        {{"--class", "turma"}, 2, "--class precisa de --cases"},
        {{"--class", "turma", "--cases", cases, "mult.asm"}, 2, "--class não combina"},
        {{"--class", "nada", "--cases", cases}, 1, "a pasta nada não existe"},
        {{"--class", "turma", "--cases", cases, "--jobs", "0"}, 2, "--jobs precisa"},
        {{"--csv", "x.csv", "--cases", cases, "turma/vazio.asm"}, 2, "--csv e --jobs são para --class"},
        // A cases file without a case would pass every submission.
        {{"--class", "turma", "--cases", dir.write("nenhum.txt", "# so comentarios\n\n")}, 2, "nenhum caso"},
    };
    for (const Row& row : rows) {
        const auto r = run(row.args);
        EXPECT_EQ(r.status, row.status) << ::testing::PrintToString(row.args) << r.err;
        EXPECT_NE(r.err.find(row.in_err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ClassGrading, ResultsFileForAnAutograder) {
    const std::string weighted = dir.write(
        "pesos.txt", "X=6 Y=7 -> P=42\nX=0 Y=9 -> P=0 | peso=2\nX=255 Y=1 -> P=0FFH | peso=3 oculto\n");
    struct Row {
        std::string submission;
        double score;
        std::vector<std::string> statuses;
        std::string output_piece;  // of the whole run
    };
    const Row rows[] = {
        // The summary counts the visible cases only: the hidden one must not show through it.
        {"turma/ana maria/mult.asm",
         6,
         {"passed", "passed", "passed"},
         "2/2 casos visíveis ok, 3 de 3 pontos visíveis"},
        {"turma/silva, pedro.ASM", 0, {"failed", "failed", "failed"}, "0/2 casos visíveis ok"},
        {"turma/binario.asm", 0, {"failed", "failed", "failed"}, "linha 1: Instrucao invalida."},
        {"turma/vazio.asm", 0, {"failed", "failed", "failed"}, "programa vazio"},
    };
    for (const Row& row : rows) {
        const auto r = run({"--cases", weighted, "--gradescope", "results.json", row.submission});
        EXPECT_EQ(r.err, "") << row.submission;
        const auto j = nlohmann::json::parse(vexm::testing::slurp_file(dir.file("results.json")));
        EXPECT_EQ(j["score"], row.score) << row.submission;
        EXPECT_EQ(j["max_score"], 6) << row.submission;
        EXPECT_TRUE(j["execution_time"].is_number());
        EXPECT_NE(j["output"].get<std::string>().find(row.output_piece), std::string::npos) << j["output"];
        ASSERT_EQ(j["tests"].size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& t = j["tests"][k];
            EXPECT_EQ(t["status"], row.statuses[k]) << row.submission << " " << k;
            EXPECT_EQ(t["max_score"], std::vector<double>({1, 2, 3})[k]);
            EXPECT_EQ(t["score"], t["status"] == "passed" ? t["max_score"].get<double>() : 0.0);
            EXPECT_EQ(t["visibility"], k == 2 ? "after_due_date" : "visible");
        }
        EXPECT_EQ(j["tests"][1]["name"], "caso 2 (linha 2): X=0 Y=9 -> P=0");
        std::filesystem::remove(dir.file("results.json"));
    }
    // A failed case tells the student its inputs and what went wrong.
    run({"--cases", weighted, "--gradescope", "results.json", "turma/silva, pedro.ASM"});
    const auto j = nlohmann::json::parse(vexm::testing::slurp_file(dir.file("results.json")));
    EXPECT_EQ(j["tests"][0]["output"], "entradas: X=6 Y=7\nP: esperado 42 (2AH), obtido 43 (2BH)\n");
    // The teacher's mistake writes no results file: the platform reports a broken autograder, not a 0.
    const std::string bad = dir.write("ruins.txt", "X=6 -> P=1 | frob\n");
    EXPECT_EQ(run({"--cases", bad, "--gradescope", "results2.json", "turma/vazio.asm"}).status, 2);
    EXPECT_FALSE(fs::exists(dir.file("results2.json")));
}

// The README's class command on the example class it describes.
TEST(ExampleClass, GradesAsTheReadmeShows) {
    const std::string examples = VEXM_EXAMPLES_DIR;
    const auto r = vexm::testing::run_process(
        VEXMRUN_PATH, {"--class", examples + "/turma/entregas", "--cases", examples + "/turma/casos.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = parse_csv(r.out);
    const std::vector<std::vector<std::string>> expected = {
        {"entrega", "casos_ok", "casos", "resultado", "primeira_falha", "passos_max"},
        {"ana.asm", "5", "5", "ok", "", "103"},
        {"bia/multiplica.ASM", "5", "5", "ok", "", "127"},
        {"joão silva.asm", "5", "5", "ok", "", "2047"},
        {"maria, a.asm", "2", "5", "falhou",
         "caso 1 (linha 2) X=6 Y=7: P: esperado 42 (2AH), obtido 36 (24H)", "107"},
        {"pedro.asm", "1", "5", "limite de passos",
         "caso 1 (linha 2) X=6 Y=7: limite de 100000 passos sem HLT; P: esperado 42 (2AH), obtido 156 (9CH)",
         "100000"},
        {"rafa.asm", "0", "5", "nao monta", "linha 4: Instrucao invalida.", ""},
    };
    EXPECT_EQ(rows, expected) << r.out;
    EXPECT_NE(r.err.find("6 entregas: 3 ok, 1 falhou, 1 limite de passos, 1 nao monta, 0 ilegivel"),
              std::string::npos)
        << r.err;
}

TEST(GradingText, CsvFieldsAndUtf8) {
    struct Row {
        std::string in, csv;
    };
    const Row rows[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"d'ávila", "d'ávila"},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
        // What a spreadsheet would run as a formula stays text; inside a name it is harmless.
        {"=HYPERLINK(\"http://x\",\"10\").asm", "\"'=HYPERLINK(\"\"http://x\"\",\"\"10\"\").asm\""},
        {"+55 11.asm", "'+55 11.asm"},
        {"-a.asm", "'-a.asm"},
        {"@SUM(A1).asm", "'@SUM(A1).asm"},
        {"\tx.asm", "'\tx.asm"},
        {"a=b-c.asm", "a=b-c.asm"}};
    for (const Row& r : rows)
        EXPECT_EQ(csv_field(r.in), r.csv) << r.in;
    EXPECT_EQ(to_utf8("jos\xE9"), "josé");          // Windows-1252
    EXPECT_EQ(to_utf8("\x80 \x9D"), "€ \xC2\x9D");  // incl. a byte the code page leaves undefined
    EXPECT_EQ(to_utf8("josé"), "josé");             // UTF-8 stays
    EXPECT_EQ(to_utf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace vexm::grading

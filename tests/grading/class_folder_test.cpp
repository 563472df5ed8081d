// What a class folder holds beyond plain files, as a download or an unpacked zip brings it: every `.asm`
// gets exactly one row, whatever the grader cannot look into gets a row saying why, a Mac's archive
// debris is passed over and counted, and no two rows show the same name.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "csv_read_back.h"
#include "process_util.h"
#include "scratch_dir.h"
#include "test_programs.h"

namespace vexm::grading {
namespace {

namespace fs = std::filesystem;
using vexm::testing::ScratchDir;

using Rows = std::vector<std::vector<std::string>>;

const std::string kCases = "X=6 Y=7 -> P=42\nX=0 Y=9 -> P=0\n";
const std::vector<std::string> kHeader = {"entrega",   "casos_ok",       "casos",
                                          "resultado", "primeira_falha", "passos_max"};

class ClassFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        cases = dir.write("casos.txt", kCases);
        fs::create_directories(dir.file("turma"));
    }

    // A file of the class, its name in bytes (POSIX) or UTF-8.
    void add(const std::string& name, const std::string& content) const {
#ifdef _WIN32
        const fs::path p = fs::path(dir.file("turma")) / fs::path(std::u8string(name.begin(), name.end()));
#else
        const fs::path p = fs::path(dir.file("turma")) / name;
#endif
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    vexm::testing::ProcessResult run(const std::vector<std::string>& args,
                                     const std::string& program = VEXMRUN_PATH) const {
        return vexm::testing::run_process(program, args, dir.file("."));
    }

    ScratchDir dir;
    std::string cases;
};

// The row of a correct submission.
std::vector<std::string> ok_row(const std::string& name) {
    return {name, "2", "2", "ok", "", "79"};
}

TEST_F(ClassFolder, ArchiveDebrisIsPassedOverAndCounted) {
    add("ana/mult.asm", vexm::testing::kMultiplica);
    add("._ana.asm", "Mac OS X resource data");
    add("ana/._mult.asm", "Mac OS X resource data");
    add("__MACOSX/ana/._mult.asm", "Mac OS X resource data");
    add("__MACOSX/ana/mult.asm", vexm::testing::kMultiplica);
    const auto r = run({"--class", "turma", "--cases", cases});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(parse_csv(r.out), (Rows{kHeader, ok_row("ana/mult.asm")}));
    EXPECT_NE(r.err.find("1 entrega: 1 ok, 0 falhou"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; 3 restos de compactação no Mac (._*, __MACOSX/) ignorados"), std::string::npos)
        << r.err;

    // A folder of debris only holds no submission: the teacher's mistake, and no table.
    fs::remove_all(dir.file("turma/ana"));
    const auto none = run({"--class", "turma", "--cases", cases});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("nenhuma entrega (.asm) em turma"), std::string::npos) << none.err;
}

#ifndef _WIN32

// The grader looks into nothing through a link and cannot open a folder without permission: each gets
// its row, saying why, named with a "/" when it is a folder. Run as an ordinary user, for whom a folder
// of mode 000 is closed (root reads it all the same).
TEST_F(ClassFolder, EveryEntryTheGraderCannotLookIntoHasItsRow) {
    std::vector<std::string> as_user;
    if (::geteuid() == 0) {
        if (fs::exists("/usr/bin/setpriv")) {
            as_user = {"--reuid=65534", "--regid=65534", "--clear-groups", VEXMRUN_PATH};
        } else if (fs::exists("/usr/sbin/runuser")) {
            as_user = {"-u", "nobody", "--", VEXMRUN_PATH};
        } else {
            GTEST_SKIP() << "neither setpriv nor runuser to drop to an ordinary user";
        }
    }
    add("ana.asm", vexm::testing::kMultiplica);
    add("fechada/bia.asm", vexm::testing::kMultiplica);
    add("fechada/dentro/caio.asm", vexm::testing::kMultiplica);
    add("pasta/dani.asm", vexm::testing::kMultiplica);
    const fs::path turma = dir.file("turma");
    fs::create_directory_symlink("pasta", turma / "atalho.asm");
    fs::create_directory_symlink("pasta", turma / "atalho");
    fs::create_symlink("ana.asm", turma / "copia.asm");
    // The other user must reach what it grades, whatever the umask of the test run.
    for (const auto& e : fs::recursive_directory_iterator(dir.file(".")))
        fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644));
    fs::permissions(dir.file("."), fs::perms(0755));
    fs::permissions(turma / "fechada", fs::perms::none);

    std::vector<std::string> args = {"--class", "turma", "--cases", cases};
    args.insert(args.begin(), as_user.begin(), as_user.end());
    const auto r = as_user.empty()
                       ? run(args)
                       : run(args, fs::exists("/usr/bin/setpriv") ? "/usr/bin/setpriv" : "/usr/sbin/runuser");
    fs::permissions(turma / "fechada", fs::perms(0755));  // so that the scratch folder can be removed
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string folder_link = "ligação simbólica para uma pasta, não seguida";
    EXPECT_EQ(parse_csv(r.out),
              (Rows{kHeader,
                    ok_row("ana.asm"),
                    {"atalho.asm/", "0", "2", "ilegivel", folder_link, ""},
                    {"atalho/", "0", "2", "ilegivel", folder_link, ""},
                    {"copia.asm", "0", "2", "ilegivel", "ligação simbólica, não seguida", ""},
                    {"fechada/", "0", "2", "ilegivel", "não foi possível abrir a pasta", ""},
                    ok_row("pasta/dani.asm")}))
        << r.out;
    EXPECT_NE(r.err.find("6 entregas: 2 ok, 0 falhou, 0 limite de passos, 0 nao monta, 4 ilegivel"),
              std::string::npos)
        << r.err;
}

std::string plus_one() {
    std::string s = vexm::testing::kMultiplica;
    s.replace(s.find("LDA #0"), 6, "LDA #1");
    return s;
}

// The row of one that adds one too many.
std::vector<std::string> plus_one_row(const std::string& name) {
    return {name, "0", "2", "falhou", "caso 1 (linha 1) X=6 Y=7: P: esperado 42 (2AH), obtido 43 (2BH)",
            "79"};
}

// Two files whose names show alike (a UTF-8 name and the same name in Windows-1252 bytes, as zips made on
// different systems unpack) are both shown by their bytes; a real name that spells an escaped one is
// escaped in turn, its backslash doubled. A name alone in the class stays readable.
TEST_F(ClassFolder, NamesThatWouldShowAlikeShowTheirBytes) {
    add("caf\xC3\xA9.asm", vexm::testing::kMultiplica);
    add("caf\xE9.asm", plus_one());
    add("caf\\xE9.asm", vexm::testing::kMultiplica);
    add("jo\xE3o/mult.asm", vexm::testing::kMultiplica);
    const auto r = run({"--class", "turma", "--cases", cases});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(parse_csv(r.out), (Rows{kHeader, ok_row("caf\\\\xE9.asm"), ok_row("caf\\xC3\\xA9.asm"),
                                      plus_one_row("caf\\xE9.asm"), ok_row("jo\xC3\xA3o/mult.asm")}))
        << r.out;
}

// The README's autograder recipe, run as written on a submission unpacked from a Mac's zip: it picks the
// student's file, not the debris beside it nor a link.
TEST_F(ClassFolder, TheReadmesAutograderRecipePassesOverDebris) {
    std::ifstream readme(VEXM_README);
    std::string recipe;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("    src=$(find /autograder/submission")) recipe = line.substr(4);
    }
    ASSERT_FALSE(recipe.empty()) << "no recipe in the README";
    const std::string submission = dir.file("turma");
    recipe.replace(recipe.find("/autograder/submission"), 22, "'" + submission + "'");
    add("._0.asm", "Mac OS X resource data");
    add("__MACOSX/0.asm", "Mac OS X resource data");
    add("__MACOSX/a/._aluno.asm", "Mac OS X resource data");
    add("a/._aluno.asm", "Mac OS X resource data");
    add("a/aluno.asm", vexm::testing::kMultiplica);
    add("b/outro.asm", vexm::testing::kMultiplica);
    fs::create_symlink("a/aluno.asm", fs::path(submission) / "0link.asm");
    const auto r = run({"-c", recipe + " && printf %s \"$src\""}, "/bin/sh");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, submission + "/a/aluno.asm");
}

#endif

TEST_F(ClassFolder, FoldersThatAreNoClass) {
    add("leia-me.txt", "nenhuma entrega aqui\n");
    dir.write("um-arquivo.asm", vexm::testing::kMultiplica);
    struct Row {
        std::string folder;
        int status;
        std::string message;
    };
    const Row rows[] = {
        {"turma", 2, "vexmrun: nenhuma entrega (.asm) em turma\n"},
        {"sumiu", 1, "vexmrun: a pasta sumiu não existe\n"},
        {"um-arquivo.asm", 1, "vexmrun: um-arquivo.asm não é uma pasta\n"},
    };
    for (const Row& row : rows) {
        const auto r = run({"--class", row.folder, "--cases", cases, "--csv", "notas.csv"});
        EXPECT_EQ(r.status, row.status) << row.folder;
        EXPECT_EQ(r.err, row.message);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir.file("notas.csv"))) << row.folder;
    }
}

}  // namespace
}  // namespace vexm::grading

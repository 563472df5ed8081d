// The program's own small files on bytes: vexmsim.ini, fcache.dat/efcache.dat, the path rules, and the
// file operations that must never lose the old file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/file_ops.h"
#include "common/paths.h"
#include "common/recent_files.h"
#include "common/settings_file.h"

namespace vexm::common {
namespace {

namespace fs = std::filesystem;

// One row of the table: a name for the test, the file's text, and the Settings expected from it.
struct SettingsCase {
    const char* name;
    std::string text;
    Settings expected;
};

// This lets gtest print a failing case by its name instead of the raw bytes of its text.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsFileTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFileTest, ReadsWhatTheFileGives) {
    const Settings s = parse_settings(GetParam().text);
    const Settings& e = GetParam().expected;
    EXPECT_EQ(s.hex, e.hex);
    EXPECT_EQ(s.vhdl, e.vhdl);
    EXPECT_EQ(s.normal, e.normal);
    EXPECT_EQ(s.xsload_path, e.xsload_path);
    EXPECT_EQ(s.bit_path, e.bit_path);
}

// The lines are read in order: hex, vhdl, normal, xsload path, bit path. A flag is true only for a
// trimmed value of 1, leading zero allowed, so "2", "1.0" and "sim" are false. Paths are trimmed
// and cut at the first comma unless quoted. A missing line leaves normal and the paths unset,
// while a present empty line gives "".
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(SettingsCase{"five_lines",
                                   "0\n1\n0\nD:\\xs\\xsload.exe\nD:\\b\\viredu40.bit\n",
                                   {false, true, false, "D:\\xs\\xsload.exe", "D:\\b\\viredu40.bit"}},
                      SettingsCase{"crlf_blanks_and_leading_zero",
                                   " 1 \r\n01\r\n\t1\r\n  c:\\x.exe\r\nb.bit",
                                   {true, true, true, "c:\\x.exe", "b.bit"}},
                      SettingsCase{"only_one_counts", "2\n1.0\nsim\n\n\n", {false, false, false, "", ""}},
                      SettingsCase{"comma_ends_a_path_quotes_keep_it",
                                   "0\n0\n0\nC:\\a,b\\x.exe\n \"C:\\c,d\\y.bit\",z\n",
                                   {false, false, false, "C:\\a", "C:\\c,d\\y.bit"}},
                      SettingsCase{"ends_after_two_lines",
                                   "1\n1\n",
                                   {true, true, std::nullopt, std::nullopt, std::nullopt}},
                      SettingsCase{"ends_before_the_bit_path",
                                   "0\n0\n1\nx.exe",
                                   {false, false, true, "x.exe", std::nullopt}},
                      SettingsCase{"empty", "", {}},
                      SettingsCase{"garbage_bytes",
                                   std::string("\0\xff\x01\n\x80", 5),
                                   {false, false, std::nullopt, std::nullopt, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, WrittenTextReadsBack) {
    // Per the expected text, each flag is written as 1 or 0, then the two paths as they are, each
    // on a line ended by LF.
    const std::string text =
        settings_text(true, false, true, "c:\\xstools\\bin\\xsload.exe", "c:\\viredu40.bit");
    EXPECT_EQ(text, "1\n0\n1\nc:\\xstools\\bin\\xsload.exe\nc:\\viredu40.bit\n");
    const Settings s = parse_settings(text);
    EXPECT_EQ(s.hex, true);
    EXPECT_EQ(s.vhdl, false);
    EXPECT_EQ(s.bit_path, "c:\\viredu40.bit");
}

// Collects all kCount captions in slot order.
std::vector<std::string> captions(const RecentFiles& r) {
    std::vector<std::string> out;
    for (int k = 0; k < RecentFiles::kCount; ++k)
        out.push_back(r.caption(k));
    return out;
}

// A new path goes to the head, the others move down, and the last one drops out. It is compared
// only with the head, so a path further down is added again. Traced: a,b,a gives [a,b,a,-].
// Another a changes nothing. A gives [A,a,b,a], and c gives [c,A,a,b].
TEST(RecentFiles, OnlyTheHeadIsComparedAndTheOldestDropsOut) {
    RecentFiles r;
    EXPECT_EQ(captions(r), (std::vector<std::string>{"1.", "2.", "3.", "4."}));
    r.inserecache("C:\\x\\a.vxm");
    r.inserecache("C:\\x\\b.vxm");
    r.inserecache("C:\\x\\a.vxm");
    EXPECT_EQ(captions(r),
              (std::vector<std::string>{"1.C:\\x\\a.vxm", "2.C:\\x\\b.vxm", "3.C:\\x\\a.vxm", "4."}));
    r.inserecache("C:\\x\\a.vxm");  // already at the head
    EXPECT_EQ(r.caption(3), "4.");
    r.inserecache("C:\\x\\A.vxm");  // case counts
    r.inserecache("/home/u/c.vxm");
    EXPECT_EQ(captions(r), (std::vector<std::string>{"1./home/u/c.vxm", "2.C:\\x\\A.vxm", "3.C:\\x\\a.vxm",
                                                     "4.C:\\x\\b.vxm"}));
    EXPECT_EQ(r.path(0), "/home/u/c.vxm");
    // An empty slot's path is "", while its caption still shows the number.
    EXPECT_EQ(RecentFiles().path(2), "");
}

TEST(RecentFiles, FileRoundTripAndShortOrOddFiles) {
    RecentFiles r;
    r.inserecache("/p/a.vxm");
    // The file holds the four captions, each on a line ended by LF, empty slots included.
    EXPECT_EQ(r.file_text(), "1./p/a.vxm\n2.\n3.\n4.\n");

    RecentFiles back;
    back.read(r.file_text());
    EXPECT_EQ(captions(back), captions(r));

    // A file with fewer than four lines is refused whole, so every slot becomes empty.
    back.read("1./p/a.vxm\r\n2./p/b,c.vxm\r\n3.\r\n");  // three lines: all four become empty
    EXPECT_EQ(captions(back), (std::vector<std::string>{"1.", "2.", "3.", "4."}));

    // Lines after the fourth are ignored, and a path is cut at its first comma. The leading blank
    // on the third line is dropped, but the quotes stay part of the path here, unlike in settings.
    back.read("1./p/a.vxm\n2./p/b,c.vxm\n 3.\"/p/q\"\n4.\nextra\n");
    EXPECT_EQ(captions(back), (std::vector<std::string>{"1./p/a.vxm", "2./p/b", "3.\"/p/q\"", "4."}));
}

TEST(Paths, DerivedPathsTitlesAndFilters) {
    // source_path_of replaces the last three characters with "asm", so "ab", being shorter,
    // becomes just "asm".
    EXPECT_EQ(source_path_of("C:\\progs\\soma.vxm"), "C:\\progs\\soma.asm");
    EXPECT_EQ(source_path_of("ab"), "asm");
    EXPECT_EQ(file_name_after_separator("C:\\a.b\\prog.vxm"), "prog.vxm");
    EXPECT_EQ(file_name_after_separator("/home/u/p.vxm"), "p.vxm");
    // The name is taken after the last '\' or '/'; with no separator the result is empty.
    // qt_name_filter keeps the description before each "|" pair and joins the descriptions with
    // ";;".
    EXPECT_EQ(file_name_after_separator("p.vxm"), "");
    EXPECT_EQ(simulator_title(""), "Simulador");
    EXPECT_EQ(simulator_title("/t/multiplica.vxm"), "Simulador - multiplica.vxm");
    EXPECT_EQ(qt_name_filter("Vexmira bin files (*.vxm)|*.vxm"), "Vexmira bin files (*.vxm)");
    EXPECT_EQ(qt_name_filter("A (*.a)|*.a|B (*.b)|*.b"), "A (*.a);;B (*.b)");
}

TEST(Paths, CaseIsIgnoredForAsciiLettersOnly) {
    // Only A-Z and a-z are folded; bytes above 127 must match exactly.
    EXPECT_TRUE(equal_ignoring_case("C:\\VIREDU40.BIT", "c:\\viredu40.bit"));
    EXPECT_FALSE(equal_ignoring_case("xsload", "xsload.exe"));
    EXPECT_FALSE(equal_ignoring_case("\xC7", "\xE7"));  // Ç and ç in Windows-1252 are different bytes here
    EXPECT_TRUE(ends_with_ignoring_case("TRAB.ASM", ".asm"));
    EXPECT_TRUE(ends_with_ignoring_case("t.aSm", ".asm"));
    EXPECT_FALSE(ends_with_ignoring_case("TRAB.ASMX", ".asm"));
    EXPECT_FALSE(ends_with_ignoring_case("sm", ".asm"));
}

// Where an installed copy lives: inside Program Files, however the path is spelt, but not in a folder
// whose name merely begins the same.
TEST(Paths, InsideAFolderAsWindowsComparesPaths) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    };
    // Per the cases: separators of either kind, letter case and a trailing separator on the folder
    // do not matter, and the folder itself counts as inside. A name that only begins the same,
    // another drive, a shorter path, and an empty or root-only folder all give false.
    const Case cases[] = {
        {"C:\\Program Files\\vexmsim", "C:\\Program Files", true},
        {"c:/program files/Vexmira", "C:\\Program Files\\", true},
        {"C:\\Program Files", "C:\\Program Files", true},
        {"C:\\Program Files (x86)\\vexmsim", "C:\\Program Files", false},
        {"C:\\Program Filesx", "C:\\Program Files", false},
        {"D:\\Program Files\\vexmsim", "C:\\Program Files", false},
        {"C:\\Program", "C:\\Program Files", false},
        {"C:\\anything", "", false},
        {"C:\\anything", "\\", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_inside_folder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

class FileOpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the directory name keeps test runs running side by side apart.
        dir_ = fs::temp_directory_path() / ("vexmsim_fileops_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    // The sorted names let tests check that no temporary file was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path dir_;
};

// At most the bound is read. A missing path and a directory give nullopt.
TEST_F(FileOpsTest, ReadsOnlyRegularFilesAndAtMostTheBound) {
    ASSERT_TRUE(write_file_replacing(file("a.txt"), "0123456789"));
    EXPECT_EQ(read_file_bounded(file("a.txt"), 4), "0123");
    EXPECT_EQ(read_file_bounded(file("a.txt"), 100), "0123456789");
    EXPECT_EQ(read_file_bounded(file("missing"), 100), std::nullopt);
    EXPECT_EQ(read_file_bounded(dir_.string(), 100), std::nullopt);
#ifndef _WIN32
    // A FIFO and /dev/zero are not regular files, so they are refused instead of blocking or
    // reading without end.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    EXPECT_EQ(read_file_bounded(file("fifo"), 100), std::nullopt);  // would block if opened
    EXPECT_EQ(read_file_bounded("/dev/zero", 100), std::nullopt);
#endif
}

TEST_F(FileOpsTest, TextFilesTakeThePlatformsLineEnds) {
    // On Windows, each bare "\n" becomes CR LF, while an existing "\r\n" stays one CR LF and does
    // not become "\r\r\n". Elsewhere the bytes are written as given.
    ASSERT_TRUE(write_text_file_replacing(file("t.txt"), "1\n2.C:\\x.vxm\n3.\r\n"));
#ifdef _WIN32
    EXPECT_EQ(read_file_bounded(file("t.txt"), 100), "1\r\n2.C:\\x.vxm\r\n3.\r\n");
#else
    EXPECT_EQ(read_file_bounded(file("t.txt"), 100), "1\n2.C:\\x.vxm\n3.\r\n");
#endif
    // Read back the same either way.
    RecentFiles r;
    // RecentFiles reads lines ended by CR LF and by LF alike, mixed in one file.
    r.read("1.C:\\a.asm\r\n2.\r\n3.\n4.\n");
    EXPECT_EQ(r.path(0), "C:\\a.asm");
}

#ifdef _WIN32
// Drive-letter paths with backslashes, as a lab's Windows machines have them, for real.
TEST_F(FileOpsTest, WindowsPathsWorkForReal) {
    // TEMP gives a real drive-letter path. The added directory name holds a space and a dot, so
    // the last-three-characters rule meets a dotted folder.
    const char* temp = std::getenv("TEMP");
    ASSERT_NE(temp, nullptr);
    const std::string dir = std::string(temp) + "\\vexm progs.v1";
    fs::create_directories(dir);
    const std::string source = dir + "\\soma.asm";
    ASSERT_EQ(source.substr(1, 2), ":\\");
    ASSERT_TRUE(write_text_file_replacing(source, ".code\nHLT\n.endcode\n"));
    EXPECT_EQ(read_file_bounded(source, 100), ".code\r\nHLT\r\n.endcode\r\n");
    EXPECT_EQ(file_name_after_separator(source), "soma.asm");
    // "asm" becomes "vxm", and source_path_of turns the object path back into the same source
    // file.
    const std::string object = replace_last_chars(source, 3, "vxm");
    ASSERT_TRUE(write_file_replacing(object, std::string("\x40\x00\xF0", 3)));
    EXPECT_EQ(read_file_bounded(source_path_of(object), 100), read_file_bounded(source, 100));
    EXPECT_TRUE(delete_file(object));
    EXPECT_TRUE(delete_file(source));
    fs::remove(dir);
}
#endif

TEST_F(FileOpsTest, ReplacesWholeFilesAndLeavesNoTemporaryFiles) {
    ASSERT_TRUE(write_file_replacing(file("f.dat"), "old\n"));
    ASSERT_TRUE(write_file_replacing(file("f.dat"), "new\n"));
    EXPECT_EQ(read_file_bounded(file("f.dat"), 100), "new\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"f.dat"});
    // A missing parent directory makes the write fail instead of creating the directory.
    EXPECT_FALSE(write_file_replacing(file("no/such/dir/f.dat"), "x"));
    // A rename that fails after the whole file was written (a folder in the way) leaves nothing behind.
    fs::create_directories(dir_ / "d" / "x");
    EXPECT_FALSE(write_file_replacing(file("d"), "x"));
    EXPECT_EQ(entries(), (std::vector<std::string>{"d", "f.dat"}));
    fs::remove_all(dir_ / "d");
    EXPECT_TRUE(file_exists(file("f.dat")));
    EXPECT_TRUE(delete_file(file("f.dat")));
    EXPECT_FALSE(file_exists(file("f.dat")));
    // Deleting a file that is not there reports false.
    EXPECT_FALSE(delete_file(file("f.dat")));
}

#ifndef _WIN32
// A file-size limit is how a full disk is made here; Windows has none to set.
TEST_F(FileOpsTest, AShortWriteKeepsTheOldFile) {
    ASSERT_TRUE(write_file_replacing(file("f.dat"), "the old contents\n"));
    // A child process with a file-size limit: the write comes up short and must be treated as failed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes the oversized write come back short instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 100000-byte write cannot fit under the 4096-byte limit. The child's exit code is
        // inverted, so 0 means the write was reported as failed, as required.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool ok = write_file_replacing(file("f.dat"), std::string(100000, 'x'));
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the short write was reported as a success";
    // The old file is intact and is the only entry, so the partly written data went to a temporary
    // file that was removed.
    EXPECT_EQ(read_file_bounded(file("f.dat"), 1000), "the old contents\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"f.dat"});
}
#endif

}  // namespace
}  // namespace vexm::common

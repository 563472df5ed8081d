// The program's own preferences file, vexmsim-preferencias.ini, on bytes: what a reader takes from odd
// files, keys that are paths, the bound on reading, and writing back without losing other windows' entries.
#include <gtest/gtest.h>

#include <string>

#include "common/file_ops.h"
#include "common/preferences_file.h"
#include "scratch_dir.h"

namespace vexm::common {
namespace {

// Tests the program's preferences store on raw bytes, with no window involved. The parameterized
// cases feed odd file texts through read and check how each typed getter interprets the single key
// "k". Other tests write entries with set_*, render them with file_text and read them back, so key
// escaping, entry order and unknown entries are checked in both directions. The fixture tests go
// to disk through load and change_preferences, including the read bound and a path that cannot be
// written.
Preferences read(std::string_view text) {
    Preferences p;
    p.read(text);
    return p;
}

struct ValueCase {
    const char* name;
    std::string file;
    std::optional<bool> flag;         // of key "k"
    std::optional<int> number;        // of key "k", from -5 to 300
    std::optional<std::string> text;  // of key "k"
};

// gtest calls this to print a failing parameter, so a failure shows only the case name instead of
// the whole struct.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class PreferencesValues : public ::testing::TestWithParam<ValueCase> {};

// One file text is checked through all three getters, so a single value shows where bool, bounded
// int and raw text disagree: "-5" is a number but not a flag, and "=1" is text only.
TEST_P(PreferencesValues, ReadsWhatTheFileGives) {
    const Preferences p = read(GetParam().file);
    EXPECT_EQ(p.flag("k"), GetParam().flag);
    EXPECT_EQ(p.number("k", -5, 300), GetParam().number);
    EXPECT_EQ(p.text("k"), GetParam().text);
}

// The flag and number getters ignore blanks around the key and value, while text keeps " 1 "
// without the "\r". Eleven digits fail even when their value is 1. The garbage case gives its
// length, 18, explicitly because of the leading "\0". In that case the lines "=1", "  =0" and "k"
// have no usable key or no "=", so they are skipped.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesValues,
    ::testing::Values(ValueCase{"on", "k=1\n", true, 1, "1"}, ValueCase{"off", "k=0\n", false, 0, "0"},
                      ValueCase{"zoom", "a=3\nk=150\n", std::nullopt, 150, "150"},
                      ValueCase{"hand_edited_blanks", " k = 1 \r\n", true, 1, " 1 "},
                      ValueCase{"negative", "k=-5", std::nullopt, -5, "-5"},
                      ValueCase{"out_of_range", "k=301\n", std::nullopt, std::nullopt, "301"},
                      ValueCase{"too_many_digits", "k=00000000001\n", std::nullopt, std::nullopt,
                                "00000000001"},
                      ValueCase{"no_digits", "k=-\n", std::nullopt, std::nullopt, "-"},
                      ValueCase{"not_a_number", "k=1x\n", std::nullopt, std::nullopt, "1x"},
                      ValueCase{"empty_value", "k=\n", std::nullopt, std::nullopt, ""},
                      ValueCase{"last_of_two_counts", "k=1\nk=0\n", false, 0, "0"},
                      ValueCase{"value_holds_an_equals_sign", "k==1\n", std::nullopt, std::nullopt, "=1"},
                      ValueCase{"missing", "x=1\n", std::nullopt, std::nullopt, std::nullopt},
                      ValueCase{"garbage_lines_passed_over",
                                std::string("\0\xff\x80\n=1\n  =0\nk\nk=1\n\x01", 18), true, 1, "1"},
                      ValueCase{"empty_file", "", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A raw "=", CR or LF in a key or value would split or misparse a line. The count of exactly 3
// "\n" and no "\r" shows that file_text encodes these within each entry's single line.
TEST(Preferences, KeysOfAnyTextSurviveTheFile) {
    // Object files' paths as keys: "=", backslashes, line ends and letters beyond ASCII.
    const std::string path_key = "pontos.C:\\aulas\\a=b\\soma\xC3\xA7.vxm";
    const std::string odd_key = "a\nb\rc\\=d";
    const std::string odd_value = "x=\\y\r\nz";
    Preferences p;
    p.set_text(path_key, "07,1A");
    p.set_text(odd_key, odd_value);
    p.set_flag("editor.cores", true);
    const std::string text = p.file_text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);  // one line each
    EXPECT_EQ(text.find('\r'), std::string::npos);

    // Rendering the read-back entries again must give the identical text, so reading and writing
    // are exact inverses for these entries.
    const Preferences back = read(text);
    EXPECT_EQ(back.text(path_key), "07,1A");
    EXPECT_EQ(back.text(odd_key), odd_value);
    EXPECT_EQ(back.flag("editor.cores"), true);
    EXPECT_EQ(back.keys_starting_with("pontos."), std::vector<std::string>{path_key});
    EXPECT_EQ(back.file_text(), text);
}

// Unlike text written by file_text, a hand-typed backslash reads back literally, even as a value's
// last character.
TEST(Preferences, AHandEditedBackslashIsKept) {
    const Preferences p = read("k=C:\\aulas\\x.vxm\nj=fim\\\n");
    EXPECT_EQ(p.text("k"), "C:\\aulas\\x.vxm");
    EXPECT_EQ(p.text("j"), "fim\\");
}

// Re-setting an existing key keeps its place. A new key goes to the end, and remove drops only its
// own line.
TEST(Preferences, ChangesKeepTheOrderAndUnknownEntries) {
    Preferences p = read("simulador.zoom=150\nfuturo=qualquer coisa\neditor.cores=0\n");
    p.set_flag("editor.cores", true);
    p.set_number("editor.zoom", 200);
    p.remove("simulador.zoom");
    EXPECT_EQ(p.file_text(), "futuro=qualquer coisa\neditor.cores=1\neditor.zoom=200\n");
}

class PreferencesFile : public ::testing::Test {
  protected:
    testing::ScratchDir dir_;
};

// Each change_preferences call loads the file before editing, so the middle call stands in for
// another window. The final line ends are whatever platform_line_ends makes for this system.
TEST_F(PreferencesFile, ChangeReadsAfreshAndWritesEveryEntryBack) {
    const std::string path = dir_.file(std::string(kPreferencesFileName));
    ASSERT_TRUE(change_preferences(path, [](Preferences& p) { p.set_flag("editor.cores", true); }));
    // Another window writes its own entry meanwhile: the next change keeps it.
    ASSERT_TRUE(change_preferences(path, [](Preferences& p) { p.set_number("simulador.zoom", 125); }));
    ASSERT_TRUE(change_preferences(path, [](Preferences& p) { p.set_flag("editor.cores", false); }));
    Preferences p;
    p.load(path);
    EXPECT_EQ(p.flag("editor.cores"), false);
    EXPECT_EQ(p.number("simulador.zoom", 67, 300), 125);
    const auto bytes = read_file_bounded(path, 1000);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, platform_line_ends("editor.cores=0\nsimulador.zoom=125\n"));
}

// load discards entries already held: "k" set beforehand is gone after a failed load.
TEST_F(PreferencesFile, UnreadableOrHugeFilesGiveWhatTheyCan) {
    Preferences p;
    p.set_flag("k", true);
    p.load(dir_.file("missing.ini"));
    EXPECT_EQ(p.text("k"), std::nullopt);
    p.load(dir_.file(""));  // a directory
    EXPECT_EQ(p.text("k"), std::nullopt);

    // Past the bound: the whole lines before it count, the line it cuts does not.
    std::string huge = "primeiro=1\n";
    const std::string filler = "x=" + std::string(1000, 'y') + "\n";
    // Filler stops before it would pass kMaxPreferencesBytes. "cortado" therefore starts inside
    // the bound, and being longer than the bound itself, it is cut, so it and everything after it
    // is lost.
    while (huge.size() + filler.size() <= kMaxPreferencesBytes)
        huge += filler;
    huge += "cortado=" + std::string(kMaxPreferencesBytes, '7') + "\nultimo=1\n";
    p.load(dir_.write("huge.ini", huge));
    EXPECT_EQ(p.flag("primeiro"), true);
    EXPECT_EQ(p.text("cortado"), std::nullopt);
    EXPECT_EQ(p.text("ultimo"), std::nullopt);

    // A file that cannot be written is told.
    EXPECT_FALSE(change_preferences(dir_.file("no/such/dir.ini"), [](Preferences&) {}));
}

}  // namespace
}  // namespace vexm::common

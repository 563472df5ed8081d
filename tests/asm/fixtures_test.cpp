// Runs every program in fixtures/: a line's expected bytes stand in its comment as "; = 40 05", the one
// expected error as "; error: message". Each program is also assembled with CR LF line ends, and as a
// file saved as "UTF-8 with BOM", which must change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "test_util.h"

namespace vexm::assembler {
namespace {

namespace fs = std::filesystem;

// What one fixture promises: the bytes each commented line placed, or else the line and message of
// an error; error_line 0 means no error is expected.
struct Expectations {
    std::vector<std::pair<int, std::vector<int>>> bytes;  // line, bytes it placed
    int error_line = 0;
    std::string error_message;
};

// Binary mode keeps the file's bytes as stored, so the test itself builds the CR LF and BOM
// variants from the same text.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Line numbers count from 1 as getline reads, matching the assembler's error lines; "; = 40 05"
// gives that line the list {0x40, 0x05}, a token that is not hex makes std::stoi throw, and a
// later "; error: " line replaces an earlier one.
Expectations parse(const std::string& source) {
    Expectations e;
    std::istringstream in(source);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto k = line.find("; = "); k != std::string::npos) {
            std::istringstream hex(line.substr(k + 4));
            std::vector<int> bytes;
            for (std::string b; hex >> b;)
                bytes.push_back(std::stoi(b, nullptr, 16));
            e.bytes.emplace_back(number, bytes);
        }
        if (auto k = line.find("; error: "); k != std::string::npos) {
            e.error_line = number;
            e.error_message = line.substr(k + 9);
        }
    }
    return e;
}

std::vector<std::string> fixture_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VEXM_FIXTURE_DIR))
        if (entry.path().extension() == ".asm") names.push_back(entry.path().stem().string());
    // Sorted because directory_iterator order is unspecified, which keeps test names and their
    // order the same between runs.
    std::sort(names.begin(), names.end());
    return names;
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, AssemblesAsCommented) {
    const std::string source = read_all(fs::path(VEXM_FIXTURE_DIR) / (GetParam() + ".asm"));
    const Expectations expected = parse(source);
    // A fixture with neither marker would pass whatever the assembler did.
    ASSERT_TRUE(!expected.bytes.empty() || expected.error_line != 0) << "fixture states nothing";
    for (const std::string& variant : {source, testing::to_crlf(source), "\xEF\xBB\xBF" + source}) {
        const Assembly a = assemble(variant);
        if (expected.error_line != 0) {
            ASSERT_TRUE(a.error) << "expected: " << expected.error_message;
            EXPECT_EQ(a.error->line, expected.error_line);
            EXPECT_EQ(a.error->message, expected.error_message);
            // An error fixture's byte comments are not checked.
            continue;
        }
        ASSERT_FALSE(a.error) << "line " << a.error->line << ": " << a.error->message;
        for (const auto& [line, bytes] : expected.bytes)
            EXPECT_EQ(testing::bytes_of_line(a, line), bytes) << "line " << line;
    }
}

// Each fixture's file stem becomes its test name, so stems must be names gtest accepts.
INSTANTIATE_TEST_SUITE_P(Programs, Fixture, ::testing::ValuesIn(fixture_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vexm::assembler

/*
 * Saves and restores the practice board as two files in a per-user state directory: memory.bin
 * holds the 256 cells raw, and program.txt holds the HEX path and the section bounds as text.
 * save_board_state writes the program record before the memory. load_board_state requires exactly
 * 256 memory bytes and a readable program file, then parses the record with read_program_text,
 * which drops the sections if any number is missing or out of range.
 */
#include "practiceboard/board_state.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "common/file_ops.h"
#include "common/text_lines.h"

namespace vexm::practice {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string memory_file() {
    return board_state_dir() + "/memory.bin";
}
std::string program_file() {
    return board_state_dir() + "/program.txt";
}

}  // namespace

std::string board_state_dir() {
#ifdef _WIN32
    std::string base = env("LOCALAPPDATA");
#else
    std::string base = env("XDG_STATE_HOME");
    // An empty XDG_STATE_HOME counts as unset.
    if (base.empty()) base = env("HOME") + "/.local/state";
#endif
    return base + "/vexmira-board";
}

std::string program_text(const BoardState& state) {
    std::string text = state.hex_path + "\n";
    // Without sections only the path line is written, which read_program_text reads back as a
    // board with no sections.
    if (state.sections) {
        const sim::SectionBounds& s = *state.sections;
        text += std::to_string(s.code_start) + " " + std::to_string(s.code_end) + " " +
                std::to_string(s.data_start) + " " + std::to_string(s.data_end) + "\n";
    }
    return text;
}

void read_program_text(std::string_view text, BoardState& state) {
    const auto lines = common::split_lines(text);
    state.hex_path = lines.empty() ? std::string() : std::string(lines[0]);
    // The sections are cleared first, so a short or bad second line leaves none rather than stale
    // values.
    state.sections.reset();
    if (lines.size() < 2) return;
    std::istringstream numbers{std::string(lines[1])};
    sim::SectionBounds s;
    if (!(numbers >> s.code_start >> s.code_end >> s.data_start >> s.data_end)) return;
    // -1 is accepted as well as 0..255, so "0 31 -1 -1" is kept; any one number outside that range
    // drops all four.
    const auto fits = [](int a) { return a >= -1 && a <= 255; };
    if (fits(s.code_start) && fits(s.code_end) && fits(s.data_start) && fits(s.data_end)) state.sections = s;
}

bool save_board_state(const BoardState& state) {
    std::error_code ec;
    // A failure to create the directory is not reported here; it shows up as a failed write below.
    std::filesystem::create_directories(board_state_dir(), ec);
    const std::string bytes(state.memory.begin(), state.memory.end());
    // The program's record first: a runner that finds the memory finds the program that goes with it.
    return common::write_text_file_replacing(program_file(), program_text(state)) &&
           common::write_file_replacing(memory_file(), bytes);
}

std::optional<BoardState> load_board_state() {
    const auto memory = common::read_file_bounded(memory_file(), 256);
    const auto program = common::read_file_bounded(program_file(), 64 * 1024);
    // A memory file of any size other than 256 bytes, such as one cut short, yields no state.
    if (!memory || memory->size() != 256 || !program) return std::nullopt;
    BoardState state;
    for (std::size_t a = 0; a < 256; ++a)
        state.memory[a] = static_cast<std::uint8_t>((*memory)[a]);
    read_program_text(*program, state);
    return state;
}

}  // namespace vexm::practice

#include "board/standins/board_state.h"

#include <cstdlib>
#include <filesystem>

#include "common/file_ops.h"
#include "common/text_lines.h"

namespace vexm::board {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string memory_file() {
    return board_state_dir() + "/memory.bin";
}
std::string source_file() {
    return board_state_dir() + "/program.txt";
}

}  // namespace

std::string board_state_dir() {
#ifdef _WIN32
    std::string base = env("LOCALAPPDATA");
#else
    std::string base = env("XDG_STATE_HOME");
    if (base.empty()) base = env("HOME") + "/.local/state";
#endif
    return base + "/vexmira-board";
}

bool save_board_state(const BoardState& state) {
    std::error_code ec;
    // The error is ignored here: a directory that cannot be made shows up as a failed write below.
    std::filesystem::create_directories(board_state_dir(), ec);
    const std::string bytes(state.memory.begin(), state.memory.end());
    // Memory is written first, so if it succeeds and the path write fails, the result is false yet
    // memory.bin is already replaced.
    return common::write_file_replacing(memory_file(), bytes) &&
           common::write_text_file_replacing(source_file(), state.hex_path + "\n");
}

std::optional<BoardState> load_board_state() {
    const auto memory = common::read_file_bounded(memory_file(), 256);
    const auto source = common::read_file_bounded(source_file(), 64 * 1024);
    // The read stops at 256 bytes, so a shorter memory file is refused and a longer one yields its
    // first 256.
    if (!memory || memory->size() != 256 || !source) return std::nullopt;
    BoardState state;
    for (std::size_t a = 0; a < 256; ++a)
        state.memory[a] = static_cast<std::uint8_t>((*memory)[a]);
    const auto lines = common::split_lines(*source);
    if (!lines.empty()) state.hex_path = std::string(lines[0]);
    return state;
}

}  // namespace vexm::board

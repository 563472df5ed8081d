#include "editor/editor_rules.h"

namespace vexm::editor {

std::string editor_title(std::string_view name) {
    std::string title(kTitleBase);
    title += " [";
    title += name;
    title += "]";
    return title;
}

namespace {

// True when `path` ends in ".asm" in any mix of cases (ASCII letters only: the extension is ASCII).
bool ends_in_asm_any_case(std::string_view path) {
    constexpr std::string_view kAsm = ".asm";
    if (path.size() < kAsm.size()) return false;
    const std::string_view end = path.substr(path.size() - kAsm.size());
    for (std::size_t i = 0; i < kAsm.size(); ++i) {
        char c = end[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kAsm[i]) return false;
    }
    return true;
}

}  // namespace

std::string open_path_with_extension(std::string_view path, int filter_index) {
    std::string out(path);
    // The dialog's filter "*.asm" lists TRAB.ASM too: what it offers, Abrir opens.
    if (filter_index == kAsmFilter && !ends_in_asm_any_case(path)) out += ".asm";
    return out;
}

std::string save_path_with_extension(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    std::string out(path);
    if (name.find('.') == std::string_view::npos) out += ".asm";
    return out;
}

bool is_pattern_path(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    return name.empty() || name.find_first_of("*?") != std::string_view::npos;
}

EditorSizes resized(int outer_width, int outer_height) {
    return {outer_width - 200, outer_height - 1400, outer_width - 200, outer_height - 1300};
}

}  // namespace vexm::editor

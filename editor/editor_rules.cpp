/*
 * Window-free Editor rules: the title text, the extensions Abrir and Salvar como add, the test for
 * a pattern path and the control sizes after a resize, each a pure function of its arguments.
 */
#include "editor/editor_rules.h"

#include "common/paths.h"

namespace vexm::editor {

std::string editor_title(std::string_view name) {
    std::string title(kTitleBase);
    title += " [";
    title += name;
    title += "]";
    return title;
}

std::string open_path_with_extension(std::string_view path, int filter_index) {
    std::string out(path);
    // The dialog's filter "*.asm" lists TRAB.ASM too: what it offers, Abrir opens.
    if (filter_index == kAsmFilter && !common::ends_with_ignoring_case(path, ".asm")) out += ".asm";
    return out;
}

std::string save_path_with_extension(std::string_view path) {
    // Either separator ends the folders: "C:\v1.0\prog" has no dot in its name and becomes
    // "C:\v1.0\prog.asm".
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
    // Fixed margins: 9000 by 7000 gives 8800 by 5600 and 8800 by 5700.
    return {outer_width - 200, outer_height - 1400, outer_width - 200, outer_height - 1300};
}

}  // namespace vexm::editor

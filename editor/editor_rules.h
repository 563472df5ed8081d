// The Editor's rules that need no window: the new-file template, the title, the file-name rules of Abrir
// and Salvar como, and the sizes of the text box and the source list when the window is resized.
#pragma once

#include <string>
#include <string_view>

namespace vexm::editor {

// Nine lines joined by CR LF, with no line end after the last.
inline constexpr std::string_view kNewFileTemplate =
    ".code\r\n\r\n.endcode\r\n\r\n\r\n\r\n.data\r\n\r\n.enddata";

inline constexpr std::string_view kTitleBase = "Editor ASM v0.71b";
inline constexpr std::string_view kUnsavedName = "Não Gravado";
// The file dialog's designed file name: the current source path before any file was opened or saved.
inline constexpr std::string_view kPatternPath = "*.asm";
inline constexpr std::string_view kDialogFilter = "Arquivos ASM (*.asm)|*.asm|Todos arquivos (*.*)|*.*|";
inline constexpr int kAsmFilter = 1;     // "Arquivos ASM", the dialog's first filter
inline constexpr int kRecentFilter = 3;  // the filter index a recent-file command opens with

// "Editor ASM v0.71b [name]".
std::string editor_title(std::string_view name);

// Abrir: a path that does not end in ".asm" gains it when the first filter was selected. The ending is
// compared without regard to case, as the dialog's filter lists files: "TRAB.ASM" stays as it is.
std::string open_path_with_extension(std::string_view path, int filter_index);

// Salvar como: ".asm" is appended when the file name (not the folders above it) has no dot.
std::string save_path_with_extension(std::string_view path);

// A path the file dialog holds that names no file to write: empty, or a pattern such as "*.asm".
bool is_pattern_path(std::string_view path);

// Sizes in twips after a resize to the window's outer width and height in twips. Positions do not change.
struct EditorSizes {
    int tprog_width, tprog_height;
    int l_asm_width, l_asm_height;
};
EditorSizes resized(int outer_width, int outer_height);

}  // namespace vexm::editor

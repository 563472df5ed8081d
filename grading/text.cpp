#include "grading/text.h"

// The one reader of encodings the grader uses (the Editor's, shared below it).
#include "editor/source_text.h"

namespace vexm::grading {

std::string to_utf8(std::string_view bytes) {
    if (editor::is_valid_utf8(bytes)) return std::string(bytes);
    return editor::windows1252_to_utf8(bytes);
}

}  // namespace vexm::grading

#include "grading/text.h"

// The toolchain's one reader of encodings, the Editor's too.
#include "common/text_encoding.h"

namespace vexm::grading {

std::string to_utf8(std::string_view bytes) {
    if (common::is_valid_utf8(bytes)) return std::string(bytes);
    return common::windows1252_to_utf8(bytes);
}

}  // namespace vexm::grading

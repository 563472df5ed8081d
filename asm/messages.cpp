/*
 * Converts the stored Windows-1252 message text to UTF-8 for the console.
 */
#include "asm/messages.h"

#include "common/text_encoding.h"

namespace vexm::assembler::msg {

std::string for_console(std::string_view text) {
    return common::windows1252_to_utf8(text);
}

}  // namespace vexm::assembler::msg

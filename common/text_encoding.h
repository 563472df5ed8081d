// The 8-bit texts of the toolchain and UTF-8, both ways. Sources, the outcome file and the assembler's
// messages are Windows-1252 or UTF-8; the windows and terminals show UTF-8.
//
// How to use: `is_valid_utf8(bytes)` tells the two apart (anything that is not valid UTF-8 is taken as
// Windows-1252); `windows1252_to_utf8(bytes)` reads 8-bit text, and never fails; `utf8_to_windows1252(text)`
// writes it back, and gives nothing when a character has no Windows-1252 byte.
//
// Plain C++ with no other library, so that the assembler can use it too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexm::common {

// Malformed sequences, overlong forms, surrogates and values past 10FFFFh are no UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The five bytes Windows-1252 leaves undefined (81h, 8Dh, 8Fh, 90h, 9Dh) become the characters of the same
// number, and go back to the same bytes.
std::string windows1252_to_utf8(std::string_view bytes);

// Nothing when a character has no Windows-1252 byte, or when `text` is not valid UTF-8.
std::optional<std::string> utf8_to_windows1252(std::string_view text);

// UTF-16 bytes (after their byte-order mark) as UTF-8; a lone surrogate or an odd last byte becomes U+FFFD
// rather than being lost silently.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian);

// One code point appended as UTF-8 (a surrogate is written as if it were a character).
void append_utf8(std::string& out, char32_t c);

}  // namespace vexm::common

/*
 * Converts between Windows-1252 bytes, UTF-16 bytes and UTF-8 by hand. One strict UTF-8 decoder,
 * `next_utf8`, serves both the validity check and the way back to Windows-1252. `append_utf8`
 * writes every code point the other conversions produce. Bytes A0h to FFh map to the code point of
 * the same value, and only 80h to 9Fh go through the table.
 */
#include "common/text_encoding.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vexm::common {
namespace {

// Windows-1252 bytes 80h..9Fh; the rest of the code page is Latin-1. The five bytes the code page leaves
// undefined (81h, 8Dh, 8Fh, 90h, 9Dh) map to the character of the same number, as the system's own
// conversion does, so they survive a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes the character at `i` of valid UTF-8 and moves `i` past it; nothing for a malformed sequence
// (overlong forms, surrogates and values past 10FFFFh included).
std::optional<char32_t> next_utf8(std::string_view s, std::size_t& i) {
    // `i` must be below `s.size()`; each caller loops only while it is.
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    // The lead byte sets how many continuation bytes follow, which of its own bits are kept and
    // the smallest value that length may encode.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // Fewer than `extra` bytes follow the lead byte, so the sequence is cut off by the end of the
    // text.
    if (s.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        // Adds six payload bits per byte: for C3 A9, c is 3, then (3 << 6) | 29h = E9h.
        c = (c << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, which is below its minimum of 80h, so that overlong form is refused
    // here.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Two bytes carry up to 11 bits: E9h becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (!next_utf8(bytes, i)) return false;
    }
    return true;
}

std::string windows1252_to_utf8(std::string_view bytes) {
    std::string out;
    // Leaves room for an eighth more bytes, since every byte from 80h up takes two or three bytes
    // in UTF-8.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else if (b < 0xA0) {
            append_utf8(out, kHighControls[b - 0x80]);
        } else {
            append_utf8(out, b);
        }
    }
    return out;
}

std::optional<std::string> utf8_to_windows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = next_utf8(text, i);
        if (!c) return std::nullopt;
        // These code points are their own byte; 80h to 9Fh fall through to the table search.
        if (*c < 0x80 || (*c >= 0xA0 && *c <= 0xFF)) {
            out.push_back(static_cast<char>(*c));
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kHighControls.size(); ++k) {
            if (kHighControls[k] == *c) {
                // The table index is the byte less 80h, so entry k goes back to byte 80h + k.
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    return out;
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (a << 8) | b : (b << 8) | a;
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t u = unit(i);
        // A high surrogate with a full unit after it joins a following low surrogate: D83D DE00
        // gives 10000h + (3Dh << 10) + 200h = 1F600h.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // Together with the loop's own step, this skips both units.
                i += 2;
                continue;
            }
        }
        append_utf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
    // An odd final byte, left unread by the loop's pair test.
    if (i < bytes.size()) append_utf8(out, 0xFFFD);
    return out;
}

}  // namespace vexm::common

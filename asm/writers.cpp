/*
 * Turns a finished Assembly into the contents of each output file: the object image, the symbol
 * file, both listings, the Intel HEX image and the outcome file. It also gives the symbol file's
 * path. Each function only reads the Assembly and returns a string. Both listings walk the
 * addresses through walk_listing, which follows ORG jumps.
 */
#include "asm/writers.h"

namespace vexm::assembler {

namespace {

void append_hex2(std::string& out, unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.push_back(kDigits[(v >> 4) & 0x0F]);
    out.push_back(kDigits[v & 0x0F]);
}

// Digits are built backward in a 16-byte buffer, which is room for a sign, ten digits and the line
// end. Negating through unsigned keeps the most negative int from overflowing.
void append_int_line(std::string& out, int v) {
    char buf[16];
    char* end = buf + sizeof buf;
    char* p = end;
    *--p = '\n';
    const bool negative = v < 0;
    auto u = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative) *--p = '-';
    out.append(p, end);
}

// A text that a label replacement left ending in two line ends is listed with one.
std::string_view listed(const std::string& text) {
    std::string_view t(text);
    if (t.size() >= 2 && t[t.size() - 1] == '\n' && t[t.size() - 2] == '\n') t.remove_suffix(1);
    return t;
}

// Visits the listing's addresses: upward from 0 while below the high mark, following each ORG jump at
// its departure address. `emit` returns how many bytes the line at an address covers.
template <typename Emit>
void walk_listing(const Assembly& a, Emit emit) {
    int address = 0;
    std::size_t next_jump = 0;
    while (address < a.high_mark) {
        if (next_jump < a.org_jumps.size() && address == a.org_jumps[next_jump].departure) {
            address = a.org_jumps[next_jump].origin;
            ++next_jump;
        }
        // Only the low byte is passed, so emit always gets an address in 0..255.
        address += emit(address & 0xFF);
    }
}

}  // namespace

std::string object_file_bytes(const Assembly& a) {
    // The image runs from address 0 through high_mark inclusive, hence one byte more than the
    // mark.
    const int size = a.high_mark + 1;
    return std::string(reinterpret_cast<const char*>(a.memory.data()), static_cast<std::size_t>(size));
}

std::string symbol_file_text(const Assembly& a) {
    std::string out;
    out.reserve(2048);
    append_int_line(out, a.marks.code_start);
    // Each end mark is written less one, so the file holds the last address of a range rather than
    // the mark itself.
    append_int_line(out, a.marks.code_end - 1);
    append_int_line(out, a.marks.data_start);
    append_int_line(out, a.marks.data_end - 1);
    for (int line : a.line_map)
        append_int_line(out, line);
    append_int_line(out, static_cast<int>(a.symbols.size()));
    for (const auto& s : a.symbols) {
        out += s.name;
        out.push_back('\n');
        append_int_line(out, s.value);
    }
    return out;
}

std::string byte_listing_text(const Assembly& a) {
    std::string out;
    walk_listing(a, [&](int address) {
        append_hex2(out, static_cast<unsigned>(address));
        out.push_back(' ');
        append_hex2(out, a.memory[static_cast<std::size_t>(address)]);
        out += "  ; ";
        out += listed(a.listing_text[static_cast<std::size_t>(address)]);
        return 1;
    });
    return out;
}

std::string instruction_listing_text(const Assembly& a) {
    std::string out;
    walk_listing(a, [&](int address) {
        const auto k = static_cast<std::size_t>(address);
        const unsigned v = a.memory[k];
        const unsigned high = v >> 4;
        const std::string& text = a.listing_text[k];
        append_hex2(out, static_cast<unsigned>(address));
        out.push_back(' ');
        append_hex2(out, v);
        int covered = 1;
        // A high nibble of 0, D or F, or a DB line, lists one byte. Any other value also lists the
        // next byte as its operand and covers two addresses.
        if (high == 0x0 || high == 0xD || high == 0xF || text.compare(0, 2, "DB") == 0) {
            out += "    ; ";
        } else {
            out.push_back(' ');
            // A two-byte line at FFh reads its second byte from 00h.
            append_hex2(out, a.memory[(k + 1) & 0xFF]);
            out += " ; ";
            covered = 2;
        }
        out += listed(text);
        return covered;
    });
    return out;
}

std::string hex_file_text(const Assembly& a) {
    std::string out;
    out.reserve(17 * 44);
    for (unsigned base = 0; base < 256; base += 16) {
        // The checksum sum starts from the count 10h and the address bytes 00 and base, and record
        // type 00 adds nothing. For base 10h with all-zero data the sum is 20h, so E0h is written.
        unsigned sum = 0x10 + base;
        out += ":1000";
        append_hex2(out, base);
        out += "00";
        for (unsigned k = 0; k < 16; ++k) {
            const unsigned b = a.memory[base + k];
            sum += b;
            append_hex2(out, b);
        }
        append_hex2(out, (0x100 - (sum & 0xFF)) & 0xFF);
        out.push_back('\n');
    }
    out += ":00000001FF\n";
    return out;
}

std::string outcome_success_text() {
    // A -1 where an error would put its line number marks success.
    return "-1\n";
}

std::string outcome_error_text(const AsmError& error) {
    return std::to_string(error.line) + "\n" + error.message + "\n";
}

std::string symbol_path_for(std::string_view source_path) {
    const auto slash = source_path.find_last_of("/\\");
    const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = source_path.rfind('.');
    std::string path(source_path);
    // The extension is dropped only when the last dot is in the file name: "src/prog.asm" gives
    // "src/prog.sym", but "v1.0/prog" gives "v1.0/prog.sym".
    if (dot != std::string_view::npos && dot >= name_start) path.resize(dot);
    return path + ".sym";
}

}  // namespace vexm::assembler

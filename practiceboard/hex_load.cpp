/*
 * Checks a download. configuration_accepted vets the configuration path, parse_program_hex reads
 * Intel HEX text into 256 cells, and download chains these with reading the symbol file to build a
 * BoardState. parse_program_hex stops at the first bad record with a Portuguese message naming its
 * line. It requires sixteen data records of sixteen bytes at multiples of 16, no cell written
 * twice, every record's bytes summing to zero modulo 256, and one end record with nothing after
 * it.
 */
#include "practiceboard/hex_load.h"

#include "common/file_ops.h"
#include "common/paths.h"
#include "common/program_values.h"
#include "common/text_lines.h"
#include "sim/program_files.h"

namespace vexm::practice {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of one record (after ':'), or an empty string when it is not hexadecimal pairs.
std::string record_bytes(std::string_view line) {
    std::string bytes;
    // An odd number of digits cannot form whole bytes; the empty result makes the caller report a
    // malformed record.
    if (line.size() % 2 != 0) return {};
    for (std::size_t i = 0; i < line.size(); i += 2) {
        const int hi = hex_digit(line[i]), lo = hex_digit(line[i + 1]);
        if (hi < 0 || lo < 0) return {};
        // For example, "1F" gives 1*16+15 = 31.
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

}  // namespace

HexLoad parse_program_hex(std::string_view text) {
    HexLoad out;
    // Marks each written cell, so an address repeated across records is refused.
    bool filled[256] = {};
    int data_records = 0;
    bool ended = false;
    int line_number = 0;
    const auto fail = [&](std::string message) {
        out.error = std::move(message);
        return out;
    };
    for (const std::string_view line : common::split_lines(text)) {
        ++line_number;
        // Lines count from 1 and include blank lines, so the number matches the file's own line.
        const std::string where = "linha " + std::to_string(line_number) + " do HEX: ";
        if (line.empty()) continue;
        if (ended) return fail(where + "registro depois do fim");
        if (line[0] != ':') return fail(where + "falta ':'");
        const std::string bytes = record_bytes(line.substr(1));
        // Five bytes is the least a record holds: the count, two address bytes, the type and the
        // checksum.
        if (bytes.size() < 5) return fail(where + "registro malformado");
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        const std::size_t count = byte(0);
        // For example, a data record with a count of 16 must hold 21 bytes.
        if (bytes.size() != count + 5) return fail(where + "tamanho errado");
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            sum += byte(i);
        // Every byte, the checksum included, is added; a right record sums to a multiple of 256,
        // as the end record's bytes 00 00 00 01 FF sum to 256.
        if (sum % 256 != 0) return fail(where + "checksum errado");
        const unsigned address = byte(1) * 256u + byte(2);
        const unsigned type = byte(3);
        if (type == 1) {
            ended = true;
            continue;
        }
        if (type != 0) return fail(where + "tipo de registro " + std::to_string(type));
        // Only full aligned rows fit: address F0h plus 15 reaches cell 255, so every index stays
        // within 0..255.
        if (count != 16 || address % 16 != 0 || address > 0xF0)
            return fail(where + "registro de dados fora do lugar");
        for (std::size_t k = 0; k < count; ++k) {
            if (filled[address + k]) return fail(where + "endereco repetido");
            filled[address + k] = true;
            out.memory[address + k] = byte(4 + k);
        }
        ++data_records;
    }
    if (!ended) return fail("o HEX nao tem registro de fim");
    // Sixteen distinct aligned rows of sixteen cover all 256 cells exactly once.
    if (data_records != 16)
        return fail("o HEX tem " + std::to_string(data_records) + " registros de dados, nao 16");
    return out;
}

bool configuration_accepted(const std::string& bit_path, std::string& error) {
    const auto bytes = common::read_file_bounded(bit_path, 1);
    // A readable file that yields at least one byte is accepted without looking at what it holds.
    if (bytes && !bytes->empty()) return true;
    // The default names no file here (nor, on a Windows machine without the board's tools, there): a
    // student practising has nothing to choose.
    if (!bytes && common::equal_ignoring_case(bit_path, common::kDefaultBitPath)) return true;
    error = "arquivo de configuracao ilegivel ou vazio: " + bit_path;
    return false;
}

Download download(const std::string& bit_path, const std::string& hex_path) {
    Download out;
    if (!configuration_accepted(bit_path, out.error)) return out;
    const auto text = common::read_file_bounded(hex_path, 64 * 1024);
    if (!text) {
        out.error = "arquivo HEX ilegivel: " + hex_path;
        return out;
    }
    // A HEX error is passed on unchanged, so the tool shows which line failed.
    HexLoad hex = parse_program_hex(*text);
    if (!hex.error.empty()) {
        out.error = std::move(hex.error);
        return out;
    }
    // The runner needs the program's data section; it is taken now, from the symbol file the assembler
    // wrote with this HEX file, and not at run time, when a later assembly may have replaced it.
    const std::string symbol_path = common::replace_last_chars(hex_path, 3, "sym");
    const auto symbols = common::read_file_bounded(symbol_path, sim::kMaxSymbolFileBytes);
    if (!symbols) {
        out.error = "arquivo de simbolos ilegivel: " + symbol_path;
        return out;
    }
    BoardState board;
    board.memory = hex.memory;
    board.hex_path = hex_path;
    board.sections = sim::parse_symbol_text(*symbols).bounds;
    out.board = board;
    return out;
}

}  // namespace vexm::practice

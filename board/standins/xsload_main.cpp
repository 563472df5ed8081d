// xsload, the stand-in for the board's download tool, for practising without a board:
//
//     xsload BIT HEX
//
// Checks that BIT is a readable file and that HEX is the Intel HEX file of a whole program (sixteen data
// records of sixteen bytes covering the 256 cells, then the end record, every checksum right), and loads
// the program into the stand-in board, where ZUDIZ40I.exe runs it. Exit status 0 when loaded, 1 otherwise.
#include <cstdio>
#include <string>
#include <string_view>

#include "board/standins/board_state.h"
#include "common/file_ops.h"
#include "common/text_lines.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "xsload: %s\n", message.c_str());
    return 1;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of one record (after ':'), or an empty string when it is not hexadecimal pairs.
std::string record_bytes(std::string_view line) {
    std::string bytes;
    if (line.size() % 2 != 0) return {};
    for (std::size_t i = 0; i < line.size(); i += 2) {
        const int hi = hex_digit(line[i]), lo = hex_digit(line[i + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("uso: xsload ARQUIVO.bit ARQUIVO.hex");
    const std::string bit = argv[1], hex = argv[2];
    const auto bit_bytes = vexm::common::read_file_bounded(bit, 1);
    if (!bit_bytes || bit_bytes->empty()) return fail("arquivo de configuracao ilegivel ou vazio: " + bit);
    const auto text = vexm::common::read_file_bounded(hex, 64 * 1024);
    if (!text) return fail("arquivo HEX ilegivel: " + hex);

    vexm::board::BoardState state;
    state.hex_path = hex;
    bool filled[256] = {};
    int data_records = 0;
    bool ended = false;
    int line_number = 0;
    for (const std::string_view line : vexm::common::split_lines(*text)) {
        ++line_number;
        const std::string where = "linha " + std::to_string(line_number) + " do HEX: ";
        if (line.empty()) continue;
        if (ended) return fail(where + "registro depois do fim");
        if (line[0] != ':') return fail(where + "falta ':'");
        const std::string bytes = record_bytes(line.substr(1));
        if (bytes.size() < 5) return fail(where + "registro malformado");
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        const std::size_t count = byte(0);
        if (bytes.size() != count + 5) return fail(where + "tamanho errado");
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            sum += byte(i);
        if (sum % 256 != 0) return fail(where + "checksum errado");
        const unsigned address = byte(1) * 256u + byte(2);
        const unsigned type = byte(3);
        if (type == 1) {
            ended = true;
            continue;
        }
        if (type != 0) return fail(where + "tipo de registro " + std::to_string(type));
        if (count != 16 || address % 16 != 0 || address > 0xF0)
            return fail(where + "registro de dados fora do lugar");
        for (std::size_t k = 0; k < count; ++k) {
            if (filled[address + k]) return fail(where + "endereco repetido");
            filled[address + k] = true;
            state.memory[address + k] = byte(4 + k);
        }
        ++data_records;
    }
    if (!ended) return fail("o HEX nao tem registro de fim");
    if (data_records != 16)
        return fail("o HEX tem " + std::to_string(data_records) + " registros de dados, nao 16");
    if (!vexm::board::save_board_state(state))
        return fail("nao foi possivel gravar a placa em " + vexm::board::board_state_dir());
    std::printf("xsload: programa carregado na placa (%s)\n", hex.c_str());
    return 0;
}

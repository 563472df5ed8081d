#include "sim/memory_view.h"

namespace vexm::sim {
namespace {

void push_hex(ListLine& line, std::uint8_t b) {
    const auto d = hex_digits(b);
    line.push(d.high);
    line.push(d.low);
}

// A byte as `memhex_l` shows it: the store marker (or a blank), the two digits, a blank.
void push_byte_field(ListLine& line, const Memory& memory, const StoreMark& marks, std::uint8_t x) {
    line.push(marks[x] ? '*' : ' ');
    push_hex(line, memory[x]);
    line.push(' ');
}

void push_operand(ListLine& line, isa::Mode mode, std::uint8_t operand) {
    line.push(' ');
    switch (mode) {
        case isa::Mode::Immediate:
            line.push('#');
            push_hex(line, operand);
            line.push('H');
            break;
        case isa::Mode::Direct:
            push_hex(line, operand);
            line.push('H');
            break;
        case isa::Mode::Indirect:
            push_hex(line, operand);
            line.push("H,I");
            break;
        case isa::Mode::Relative:  // the raw displacement, not the target
            push_hex(line, operand);
            line.push("H,R");
            break;
    }
}

}  // namespace

void MemoryView::atualiza_mem(const Memory& memory, const StoreMark& marks, const SectionBounds& bounds) {
    line_count_ = 0;
    int a = 0;
    while (a < kMemorySize) {
        const auto at = static_cast<std::uint8_t>(a);
        const std::uint8_t byte = memory[at];
        decode_[at] = {isa::instruction_code(byte), isa::mode_code(byte)};
        list_line_start_[at] = 1;

        line_address_[static_cast<std::size_t>(line_count_)] = at;
        ListLine& hex_line = memhex_[static_cast<std::size_t>(line_count_)];
        ListLine& line = mem_[static_cast<std::size_t>(line_count_)];
        ++line_count_;
        hex_line.clear();
        push_byte_field(hex_line, memory, marks, at);
        line.clear();
        push_hex(line, at);
        line.push("  ");

        if (bounds.data_start <= a && a <= bounds.data_end) {
            line.push("DADOS");
            a += 1;
            continue;
        }
        const isa::Op op = isa::op_of_code(decode_[at].code);
        line.push(isa::name_of(op));
        if (isa::is_implied(op)) {
            a += 1;
            continue;
        }
        // A two-byte opcode at FFh takes its operand from 00h, as execution does.
        const auto operand_at = static_cast<std::uint8_t>(a + 1);
        push_byte_field(hex_line, memory, marks, operand_at);
        push_operand(line, static_cast<isa::Mode>(decode_[at].mode), memory[operand_at]);
        a += 2;
    }
    recount_lines();
}

int MemoryView::atualiza_end(int mar2, int mdr2) {
    if (mar2 < 0 || mar2 >= kMemorySize) return -1;
    const auto address = static_cast<std::uint8_t>(mar2);
    const int i = line_of_[address];
    if (i >= line_count_) return -1;  // the line the count names is not in the list
    const auto d = hex_digits(static_cast<std::uint8_t>(mdr2 & 0xFF));

    // Rewritten in place: the part of the old line that is kept already stands where it belongs, or
    // (the last four characters) moves to just after the new byte.
    ListLine& line = memhex_[static_cast<std::size_t>(i)];
    char* c = line.data();
    const int size = line.size();
    if (size < 5) {  // a one-byte line
        c[0] = '*', c[1] = d.high, c[2] = d.low;
        line.resize(3);
    } else if (list_line_start_[address] == 0) {  // an operand byte: keep the first four characters
        c[4] = '*', c[5] = d.high, c[6] = d.low;
        line.resize(7);
    } else {  // an opcode: keep the last four characters
        const char t0 = c[size - 4], t1 = c[size - 3], t2 = c[size - 2], t3 = c[size - 1];
        c[0] = '*', c[1] = d.high, c[2] = d.low, c[3] = ' ';
        c[4] = t0, c[5] = t1, c[6] = t2, c[7] = t3;
        line.resize(8);
    }
    return i;
}

void MemoryView::clear_tables() {
    decode_ = {};
    list_line_start_ = {};
    line_of_ = {};
}

void MemoryView::recount_lines() {
    int count = 0;
    for (int a = 0; a < kMemorySize; ++a) {
        count += list_line_start_[static_cast<std::size_t>(a)];
        line_of_[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(count > 0 ? count - 1 : 0);
    }
}

}  // namespace vexm::sim

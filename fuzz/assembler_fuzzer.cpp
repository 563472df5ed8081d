// Feeds arbitrary bytes to the assembler as a source file and every writer of its outputs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asm/assembler.h"
#include "asm/writers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const auto a = vexm::assembler::assemble(source);
    if (!a.error) {
        volatile std::size_t sink = 0;
        sink = sink + vexm::assembler::object_file_bytes(a).size();
        sink = sink + vexm::assembler::symbol_file_text(a).size();
        sink = sink + vexm::assembler::byte_listing_text(a).size();
        sink = sink + vexm::assembler::instruction_listing_text(a).size();
        sink = sink + vexm::assembler::hex_file_text(a).size();
    }
    return 0;
}

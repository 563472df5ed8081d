// Feeds arbitrary bytes to the simulator's symbol-file reader, then builds the memory view with the
// section bounds it read, as a load does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sim/memory_view.h"
#include "sim/program_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vexm::sim::SymbolData symbols = vexm::sim::parse_symbol_text(text);
    vexm::sim::Memory memory{};
    for (std::size_t k = 0; k < memory.size() && k < size; ++k) memory[k] = data[k];
    vexm::sim::StoreMark marks{};
    vexm::sim::MemoryView view;
    view.atualiza_mem(memory, marks, symbols.bounds);
    for (const auto& v : symbols.variables) view.atualiza_end(v.address, v.address);
    return 0;
}

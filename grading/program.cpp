#include "grading/program.h"

#include <algorithm>
#include <cctype>

#include "asm/driver.h"
#include "common/file_ops.h"

namespace vexm::grading {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxSourceBytes = 1 << 20;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The symbol file's name as the Simulator derives it from the object's (its last four characters
// replaced), without the folder: the message stands beside the program's own path.
std::string symbol_file_name(std::string_view object_name) {
    const std::size_t slash = object_name.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? object_name : object_name.substr(slash + 1);
    file.remove_suffix(std::min<std::size_t>(file.size(), 4));
    return std::string(file) + ".sym";
}

}  // namespace

sim::SymbolData symbols_for_machine(const assembler::Assembly& a) {
    sim::SymbolData d;
    // The symbol file holds the last address of each section, one below the mark.
    d.bounds = {a.marks.code_start, a.marks.code_end - 1, a.marks.data_start, a.marks.data_end - 1};
    std::copy(a.line_map.begin(), a.line_map.end(), d.line_map.begin());
    // The variables grid holds no more than its rows, as the symbol file's reader stops there.
    const std::size_t count = std::min<std::size_t>(a.symbols.size(), sim::kMaxVariables);
    d.variables.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        d.variables.push_back({a.symbols[i].name, a.symbols[i].value});
    return d;
}

std::optional<std::string> read_bounded(const fs::path& path, std::size_t max_bytes) {
    return common::read_native_file_bounded(path, max_bytes);
}

bool has_extension(const fs::path& path, std::string_view ext) {
    std::string e;
    try {
        // As UTF-8: a narrow string of a Windows name may not exist in the code page.
        const std::u8string u8 = path.extension().u8string();
        e.assign(u8.begin(), u8.end());
    } catch (const std::exception&) {
        return false;
    }
    return upper(e) == upper(ext);
}

std::variant<LoadedProgram, LoadFailure> assemble_program(std::string_view source, const std::string& name) {
    const assembler::Assembly a = assembler::assemble(source);
    if (a.error) {
        return LoadFailure{LoadProblem::AssemblyError, a.error->message, a.error->line,
                           assembler::error_console_text(a, *a.error)};
    }
    // A source that places no byte would run its zeroed memory as NOTs up to the step limit: the student
    // handed in nothing, and is told so rather than that the program loops.
    if (std::all_of(a.line_map.begin(), a.line_map.end(), [](int line) { return line == 0; }))
        return LoadFailure{LoadProblem::Empty, "programa vazio: nenhuma instrução nem dado", 0, {}};
    LoadedProgram p;
    p.sim.load_program(name, a.memory, symbols_for_machine(a));
    return p;
}

std::variant<LoadedProgram, LoadFailure> load_program(const fs::path& path, const std::string& name) {
    const bool source = has_extension(path, ".ASM");
    if (!source && !has_extension(path, ".VXM")) {
        // A listing or any other file read as an object would run as bytes of code: never a fair grade.
        if (!read_bounded(path, 1))
            return LoadFailure{LoadProblem::Unreadable, "não foi possível ler", 0, {}};
        return LoadFailure{LoadProblem::NotAProgram, "não é fonte (.asm) nem código objeto (.vxm)", 0, {}};
    }
    const auto bytes = read_bounded(path, source ? kMaxSourceBytes : sim::kMemorySize + 1);
    if (!bytes) return LoadFailure{LoadProblem::Unreadable, "não foi possível ler", 0, {}};
    if (source) return assemble_program(*bytes, name);
    // The assembler writes 1 to 256 bytes.
    if (bytes->empty() || bytes->size() > sim::kMemorySize)
        return LoadFailure{
            LoadProblem::NotAnObject, "não é código objeto: vazio ou maior que a memória", 0, {}};
    sim::Memory memory{};
    std::copy(bytes->begin(), bytes->end(), memory.begin());
    fs::path symbols = path;
    symbols.replace_extension(".sym");
    const auto symbol_text = read_bounded(symbols, sim::kMaxSymbolFileBytes);
    LoadedProgram p;
    p.sim.load_program(name, memory, sim::parse_symbol_text(symbol_text.value_or("")));
    if (!symbol_text) p.missing_symbol_file = symbol_file_name(name);
    return p;
}

std::string load_failure_text(const LoadFailure& f) {
    if (f.problem == LoadProblem::AssemblyError) return "linha " + std::to_string(f.line) + ": " + f.message;
    return f.message;
}

}  // namespace vexm::grading

/*
 * Reads a program's object file into a memory image, and its symbol file into section bounds, a
 * line map and variables. Both readers accept only a regular file and read a bounded number of
 * bytes. Symbol text is split by LineReader and parsed line by line with read_decimal, in a fixed
 * order. Parsing stops at the first missing line and keeps what it already filled.
 */
#include "sim/program_files.h"

#include <climits>
#include <filesystem>
#include <fstream>

#include "common/native_path.h"

namespace vexm::sim {
namespace {

bool is_regular_file(const std::string& path) {
    std::error_code ec;
    // An error from the query counts as not a regular file, so a path that cannot be examined is
    // rejected without throwing.
    return std::filesystem::is_regular_file(common::native_path(path), ec) && !ec;
}

// Splits text into lines as a text-mode reader would, taking CR LF and LF alike.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // Returns the text up to the next LF, minus one trailing CR. A last line without LF is still
    // returned, and a final LF adds no empty line: "a\r\nb\n" gives "a", "b", then nothing.
    std::optional<std::string_view> next() {
        if (pos_ >= text_.size()) return std::nullopt;
        const std::size_t end = text_.find('\n', pos_);
        std::string_view line =
            text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

int read_decimal(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
        negative = line[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        // Holding the value at INT_MAX + 1 stops overflow on long digit runs and still lets a
        // minus sign reach INT_MIN: "-99999999999" becomes -2147483648.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;  // clamp, keep looping bounded
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::optional<ObjectImage> read_object_file(const std::string& path) {
    if (!is_regular_file(path)) return std::nullopt;
    std::ifstream in(common::native_path(path), std::ios::binary);
    if (!in) return std::nullopt;
    ObjectImage image;
    in.read(reinterpret_cast<char*>(image.memory.data()), kMemorySize);
    // A file shorter than the image only reaches end of file, which sets failbit but not badbit,
    // so it still loads gcount bytes with zeros after them.
    if (in.bad()) return std::nullopt;
    image.size = static_cast<int>(in.gcount());
    return image;
}

SymbolData parse_symbol_text(std::string_view text) {
    SymbolData data;
    LineReader lines(text);

    int* const bounds[] = {&data.bounds.code_start, &data.bounds.code_end, &data.bounds.data_start,
                           &data.bounds.data_end};
    for (int* field : bounds) {
        const auto line = lines.next();
        if (!line) return data;
        *field = read_decimal(*line);
    }
    for (int& entry : data.line_map) {
        const auto line = lines.next();
        if (!line) return data;
        entry = read_decimal(*line);
    }
    const auto count_line = lines.next();
    if (!count_line) return data;
    const int count = read_decimal(*count_line);
    // Entries past index 600 are dropped, so reading stops there; a name whose address line is missing
    // is not an entry.
    for (int i = 0; i < count && i < kMaxVariables; ++i) {
        const auto name = lines.next();
        const auto address = lines.next();
        if (!name || !address) break;
        data.variables.push_back({std::string(*name), read_decimal(*address)});
    }
    return data;
}

SymbolData read_symbol_file(const std::string& path) {
    if (path.empty() || !is_regular_file(path)) return {};
    std::ifstream in(common::native_path(path), std::ios::binary);
    if (!in) return {};
    // Reading into a buffer of the cap and shrinking it to gcount never takes more than that many
    // bytes, whatever the file's size.
    std::string text(kMaxSymbolFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parse_symbol_text(text);
}

std::string symbol_path_of(std::string_view object_path) {
    if (object_path.size() < 4) return {};
    std::string path(object_path.substr(0, object_path.size() - 4));
    path += ".sym";
    return path;
}

}  // namespace vexm::sim

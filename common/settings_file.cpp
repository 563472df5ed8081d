/*
 * Reads and writes the five-line settings text: three 1-or-0 options, then two paths, any of which
 * may be missing from the end.
 */
#include "common/settings_file.h"

#include "common/text_lines.h"

namespace vexm::common {

Settings parse_settings(std::string_view text) {
    const auto lines = split_lines(text);
    Settings s;
    std::optional<bool>* const options[] = {&s.hex, &s.vhdl, &s.normal};
    std::size_t i = 0;
    for (auto* option : options) {
        // The text ran out: this option and everything after it stay nullopt, so "1\n0\n" gives
        // hex true, vhdl false, and normal and both paths unset.
        if (i >= lines.size()) return s;
        *option = reads_as_one(lines[i++]);
    }
    if (i < lines.size()) s.xsload_path = read_field(lines[i++]);
    if (i < lines.size()) s.bit_path = read_field(lines[i++]);
    return s;
}

std::string settings_text(bool hex, bool vhdl, bool normal, std::string_view xsload_path,
                          std::string_view bit_path) {
    std::string out;
    for (const bool b : {hex, vhdl, normal})
        out += b ? "1\n" : "0\n";
    out.append(xsload_path).push_back('\n');
    out.append(bit_path).push_back('\n');
    return out;
}

}  // namespace vexm::common

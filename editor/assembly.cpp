/*
 * Turns an assembly request into the assembler's argument list, finds any output in that list that
 * would land on the source, reads the outcome file the run writes back, and maps record numbers to
 * source lines. A caller builds the list, may refuse it by output_over_source, runs the assembler,
 * passes the outcome bytes to read_outcome and translates the reported record through
 * source_line_of_record over the map of record_source_lines.
 */
#include "editor/assembly.h"

#include <limits>

#include "asm/driver.h"
#include "asm/file_read.h"
#include "asm/source.h"
#include "common/paths.h"
#include "common/text_encoding.h"
#include "common/text_lines.h"
#include "editor/source_text.h"

namespace vexm::editor {

std::string derived_path(std::string_view source, std::string_view extension) {
    // For example "prog.asm" with "vxm" gives "prog.vxm": only three characters go, so the dot
    // stays.
    return common::replace_last_chars(source, 3, extension);
}

std::vector<std::string> assembler_arguments(std::string_view source, ListingKind listing, bool hex,
                                             std::string_view outcome_path) {
    std::vector<std::string> args{std::string(source), derived_path(source, "vxm")};
    if (listing != ListingKind::None) {
        args.emplace_back(listing == ListingKind::Vhdl ? "-L" : "-L2");
        args.push_back(derived_path(source, "txt"));
    }
    if (hex) {
        args.emplace_back("-H");
        args.push_back(derived_path(source, "hex"));
    }
    // For prog.asm with a normal listing and HEX the list is prog.asm prog.vxm -L2 prog.txt -H
    // prog.hex -D outcome.
    args.emplace_back("-D");
    args.emplace_back(outcome_path);
    return args;
}

std::optional<std::string> output_over_source(const std::vector<std::string>& args) {
    if (args.size() < 2) return std::nullopt;
    const assembler::RunSettings rs = assembler::parse_arguments(args);
    for (const std::string& out : assembler::output_paths(rs)) {
        if (assembler::same_file(out, rs.source_path)) return out;
    }
    return std::nullopt;
}

std::optional<Outcome> read_outcome(std::string_view bytes) {
    const auto lines = common::split_lines(bytes);
    if (lines.empty()) return std::nullopt;
    // The line's leading number, blanks before it skipped.
    std::string_view first = lines[0];
    while (!first.empty() && (first.front() == ' ' || first.front() == '\t'))
        first.remove_prefix(1);
    bool negative = false;
    if (!first.empty() && (first.front() == '-' || first.front() == '+')) {
        negative = first.front() == '-';
        first.remove_prefix(1);
    }
    if (first.empty() || first.front() < '0' || first.front() > '9') return std::nullopt;
    long value = 0;
    while (!first.empty() && first.front() >= '0' && first.front() <= '9') {
        // Clamped at the int maximum so the cast below keeps the value; text after the digits is
        // ignored, so a first line "-1 ok" reads as -1.
        value = std::min<long>(value * 10 + (first.front() - '0'), std::numeric_limits<int>::max());
        first.remove_prefix(1);
    }
    Outcome out;
    out.line = static_cast<int>(negative ? -value : value);
    // Only exactly -1 is success; any other number, 0 too, is the record that failed.
    out.success = out.line == -1;
    if (!out.success && lines.size() > 1) out.message = common::windows1252_to_utf8(lines[1]);
    return out;
}

std::vector<int> record_source_lines(std::string_view source_bytes) {
    std::vector<int> lines;
    assembler::read_records(source_bytes, std::numeric_limits<std::size_t>::max(), &lines);
    return lines;
}

int source_line_of_record(const std::vector<int>& lines, int record) {
    // Records count from 1: record 3 reads lines[2]; 0, a negative or a record past the map comes
    // back unchanged.
    if (record >= 1 && static_cast<std::size_t>(record) <= lines.size())
        return lines[static_cast<std::size_t>(record - 1)];
    return record;
}

}  // namespace vexm::editor

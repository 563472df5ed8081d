// Reading a source file into line records, and the preparation steps that run before and between the
// passes: comment cut, normalisation and the addressing-mode scan.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexm::assembler {

// The three bytes a file saved as "UTF-8 with BOM" begins with.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Splits raw source bytes into records the way a bounded line read of a text file does: a CR LF pair is
// one line end, a record holds at most 79 characters, a longer line continues in the next record, and a
// record's text stops at a zero byte. A UTF-8 byte-order mark at the very start is read as if absent;
// anywhere else it is text like any other bytes. Reading stops after `max_records` records. With
// `source_lines`, also gives the 1-based line of the file that each record comes from (a long line gives
// several records), so that a record number the assembler reports can be shown on the line the user wrote.
std::vector<std::string> read_records(std::string_view bytes, std::size_t max_records,
                                      std::vector<int>* source_lines = nullptr);

// Replaces the first ";" of every record by a line end, dropping the rest.
void cut_comments(std::vector<std::string>& lines);

// Upper case, a line end on the last record, tabs to blanks, no leading blanks, and a label standing
// alone joined to the front of the next record. Throws Failure when a joined record would outgrow its
// 120 bytes.
void normalise(std::vector<std::string>& lines);

// The addressing-mode code of one prepared line: 0, 4, 8 or 12.
int scan_mode(std::string_view line);

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

inline bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace vexm::assembler

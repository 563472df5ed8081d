#include "asm/driver.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "asm/assembler.h"
#include "asm/file_read.h"
#include "asm/messages.h"
#include "asm/writers.h"

#ifndef VEXM_VERSION
#define VEXM_VERSION "dev"
#endif

namespace vexm::assembler {

std::string error_console_text(const Assembly& a, const AsmError& e) {
    std::string text;
    const auto k = static_cast<std::size_t>(e.line - 1);
    if (k < a.lines.size()) text += a.lines[k];
    text += "\n Erro na linha:" + std::to_string(e.line) + "   - ";
    text += msg::for_console(e.message);
    text += "\n";
    return text;
}

namespace {

constexpr std::string_view kBanner =
    "\n vexmasm - Montador do processador Vexmira\n Versao " VEXM_VERSION "\n";

// Enough for 600 records of 79 characters even when every character came as a CR LF pair: a source is
// never read further than the record store can hold, whatever the path names.
constexpr std::size_t kMaxSourceBytes = 128 * 1024;

bool is_listing(const std::string& s) {
    return s == "-l" || s == "-L";
}
bool is_listing2(const std::string& s) {
    return s == "-l2" || s == "-L2";
}
bool is_hex(const std::string& s) {
    return s == "-h" || s == "-H";
}

// Creates (or empties) a file and writes it whole; false when it cannot be created or written, and when
// it is the source itself (an output named like the source would destroy the program it came from).
bool write_file(const std::string& path, std::string_view bytes, const RunSettings& rs, bool text = true) {
    if (same_file(path, rs.source_path)) return false;
    // Text files take the platform's line ends (a text-mode write: CR LF on Windows); the object file is
    // bytes.
    std::FILE* f = std::fopen(path.c_str(), text ? "w" : "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return (std::fclose(f) == 0) && ok;
}

void console_error(std::string& console, const Assembly& a, const AsmError& e) {
    console += error_console_text(a, e);
}

// An assembly error goes to the outcome file when "-D" was given, else to the console.
int report(std::string& console, const RunSettings& rs, const Assembly& a) {
    const AsmError& e = *a.error;
    if (!rs.debug) {
        console_error(console, a, e);
        return 1;
    }
    if (!write_file(rs.debug_path, outcome_error_text(e), rs)) {
        // The outcome file was the only place the error would have gone: show it here instead.
        console += msg::kBadDebugName;
        console_error(console, a, e);
    }
    return 1;
}

}  // namespace

RunSettings parse_arguments(const std::vector<std::string>& args) {
    RunSettings rs;
    const std::size_t n = args.size();
    rs.source_path = args.at(0);
    rs.object_path = args.at(1);
    if (n >= 4) {
        const std::string& opt = args[2];
        if (is_listing(opt)) rs.byte_listing = true;
        if (is_listing2(opt)) rs.instruction_listing = true;
        if (rs.byte_listing || rs.instruction_listing) rs.listing_path = args[3];
        if (is_hex(opt)) rs.hex_paths.push_back(args[3]);
    }
    if (n >= 6 && is_hex(args[4])) rs.hex_paths.push_back(args[5]);
    if ((n == 4 || n == 6 || n == 8) && args[n - 2] == "-D") {
        rs.debug = true;
        rs.debug_path = args[n - 1];
    }
    return rs;
}

std::vector<std::string> output_paths(const RunSettings& rs) {
    std::vector<std::string> out{rs.object_path};
    if (rs.byte_listing || rs.instruction_listing) out.push_back(rs.listing_path);
    out.insert(out.end(), rs.hex_paths.begin(), rs.hex_paths.end());
    out.push_back(symbol_path_for(rs.source_path));
    if (rs.debug) out.push_back(rs.debug_path);
    return out;
}

int run_vexmasm(const std::vector<std::string>& args, std::string& console) {
    console += kBanner;
    if (args.empty()) {
        console += msg::kUsage;
        return 0;
    }
    if (args.size() == 1) {
        console += msg::kNeedObject;
        return 0;
    }
    const RunSettings rs = parse_arguments(args);
    const auto source = read_regular_file(rs.source_path, kMaxSourceBytes);
    if (!source) {
        console += msg::kSourceNotFound;
        return 1;
    }

    const Assembly a = assemble(*source);
    console += a.console;
    if (a.error && !a.too_big) return report(console, rs, a);

    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        console += "ME=";
        console += std::to_string(a.modes[i]);
        console += ' ';
        console += a.lines[i];
    }

    // The object file is created before its size check, so a program that does not fit leaves it empty.
    if (!write_file(rs.object_path, a.too_big ? std::string_view() : object_file_bytes(a), rs, false)) {
        console += msg::kBadObjectName;
        return 1;
    }
    if (a.too_big) return report(console, rs, a);

    char pc[32];
    std::snprintf(pc, sizeof pc, "PC=%X", static_cast<unsigned>(a.high_mark - 1));
    console += pc;

    if (rs.byte_listing && !write_file(rs.listing_path, byte_listing_text(a), rs)) {
        console += msg::kBadListingName;
        return 1;
    }
    if (rs.instruction_listing && !write_file(rs.listing_path, instruction_listing_text(a), rs)) {
        console += msg::kBadListingName;
        return 1;
    }
    for (const auto& path : rs.hex_paths) {
        if (!write_file(path, hex_file_text(a), rs)) {
            console += msg::kBadHexName;
            return 1;
        }
    }
    // The success mark goes last, once the symbol file is complete: whoever sees "-1" in the outcome
    // file can read the symbol file at once, and a symbol file that cannot be written is never
    // announced as a success.
    if (!write_file(symbol_path_for(rs.source_path), symbol_file_text(a), rs)) {
        console += msg::kBadSymbolName;
        return 1;
    }
    if (rs.debug && !write_file(rs.debug_path, outcome_success_text(), rs)) {
        console += msg::kBadDebugName;
        return 1;
    }
    console += msg::kSuccess;
    return 0;
}

}  // namespace vexm::assembler

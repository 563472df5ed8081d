// The settings file `vexmsim.ini`: five lines, the Editor's three listing options (1 or 0) and the paths
// of the board download tool and of the board's configuration file.
//
// How to use: `parse_settings(bytes)` tells, line by line, what the file gives; a line the file does not
// reach stays empty (nullopt), so the caller keeps its own start value for it. `settings_text(...)` is what
// the Editor writes when it closes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexm::common {

inline constexpr std::string_view kSettingsFileName = "vexmsim.ini";
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

struct Settings {
    // Lines 1 to 3: true means "check the option"; false means the line says otherwise (leave it as it is).
    std::optional<bool> hex, vhdl, normal;
    // Lines 4 and 5.
    std::optional<std::string> xsload_path, bit_path;
};

Settings parse_settings(std::string_view text);

std::string settings_text(bool hex, bool vhdl, bool normal, std::string_view xsload_path,
                          std::string_view bit_path);

}  // namespace vexm::common

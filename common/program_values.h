// The values the program's two windows hand each other: a load request from the Editor to the Simulator,
// an open request back, and the two board-tool paths. One instance lives for the whole program.
#pragma once

#include <string>
#include <string_view>

namespace vexm::common {

// The board-tool paths' built-in defaults: where a Windows lab machine keeps them.
inline constexpr std::string_view kDefaultXsloadPath = "c:\\xstools\\bin\\xsload.exe";
inline constexpr std::string_view kDefaultBitPath = "c:\\viredu40.bit";

struct ProgramValues {
    int editor_load_request = 0;  // 1: the Editor asks the Simulator to load editor_object_path
    std::string editor_object_path;
    int simulator_open_request = 0;  // 1: the Simulator asks the Editor to open simulator_source_path
    std::string simulator_source_path;
    std::string XsloadPath{kDefaultXsloadPath};  // the board download tool
    std::string BitPath{kDefaultBitPath};        // the board's configuration file
};

ProgramValues& program_values();

}  // namespace vexm::common

// The assembler stops at its first error: the passes throw one `Failure`, and `assemble` turns it into
// the result's error. Nothing outside the assembler core ever sees the exception.
#pragma once

#include <string>
#include <string_view>

namespace vexm::assembler {

struct Failure {
    int line;
    std::string_view message;
};

[[noreturn]] inline void fail(int line, std::string_view message) {
    throw Failure{line, message};
}

}  // namespace vexm::assembler

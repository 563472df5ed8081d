// Operand expressions: decimal, hexadecimal ("H") and binary ("B") numbers, + - * / and parentheses,
// evaluated to one byte.
#pragma once

#include <string_view>

namespace vexm::assembler {

// Evaluates the expression that starts at the beginning of `text` and runs to the first "," or line end.
// `relative` applies the relative displacement from the operand byte at `location`. Returns 0..255;
// throws Failure (against `line`) with the reader's message otherwise.
int evaluate_operand(std::string_view text, bool relative, int location, int line);

}  // namespace vexm::assembler

#include <gtest/gtest.h>
#include "asm/assembler.h"
TEST(Smoke, Builds) { EXPECT_FALSE(vexm::assembler::assemble("LDA #5\nHLT\n").error.has_value()); }

// Small Vexmira programs that several test suites run.
#pragma once

namespace vexm::testing {

// Multiplication by repeated addition: X * Y into P (6 * 7 = 42), ending at HLT.
inline constexpr const char* kMultiplica = R"(.code
INICIO: LDA #0
        STA P
        LDA Y
        STA CONT
LACO:   LDA CONT
        JZ FIM
        ADD #-1
        STA CONT
        LDA P
        ADD X
        STA P
        JMP LACO
FIM:    HLT
.endcode
.data
X:      DB #6
Y:      DB #7
P:      DB #0
CONT:   DB #0
.enddata
)";

// C = A + B (12 + 30 = 42).
inline constexpr const char* kSoma = R"(.code
        LDA A
        ADD B
        STA C
        HLT
.endcode
.data
A:      DB #12
B:      DB #30
C:      DB #0
.enddata
)";

// X = X + 1 (5 + 1 = 6): a board that keeps its memory gives 6, 7, 8 on three runs.
inline constexpr const char* kContador = R"(.code
        LDA X
        ADD #1
        STA X
        HLT
.endcode
.data
X:      DB #5
.enddata
)";

}  // namespace vexm::testing

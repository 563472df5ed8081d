; Multiplicacao por somas sucessivas: P = X * Y
.code
INICIO: LDA #0
        STA P
        LDA Y
        STA CONT        ; CONT = Y
LACO:   LDA CONT
        JZ FIM          ; terminou quando CONT chega a zero
        ADD #-1
        STA CONT        ; CONT = CONT - 1
        LDA P
        ADD X
        STA P           ; P = P + X
        JMP LACO
FIM:    HLT
.endcode
.data
X:      DB #6
Y:      DB #7
P:      DB #0
CONT:   DB #0
.enddata

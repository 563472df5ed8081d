; Maria: para uma volta antes (P = X * (Y - 1))
.code
        LDA #0
        STA P
        LDA Y
        ADD #-1
        STA CONT
LACO:   LDA CONT
        JZ FIM
        JN FIM
        ADD #-1
        STA CONT
        LDA P
        ADD X
        STA P
        JMP LACO
FIM:    HLT
.endcode
.data
X:      DB #0
Y:      DB #0
P:      DB #0
CONT:   DB #0
.enddata

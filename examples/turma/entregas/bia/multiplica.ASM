; Bia: soma Y vezes o X, com uma subrotina
.code
        LDA #0
        STA P
        LDA Y
        STA CONT
LACO:   LDA CONT
        JZ FIM
        ADD #-1
        STA CONT
        JSR SOMA
        JMP LACO
FIM:    HLT
SOMA:   LDA P
        ADD X
        STA P
        RTS
.endcode
.data
X:      DB #0
Y:      DB #0
P:      DB #0
CONT:   DB #0
.enddata

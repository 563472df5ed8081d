; Pedro: esqueceu de descontar o contador
.code
        LDA #0
        STA P
LACO:   LDA Y
        JZ FIM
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
.enddata

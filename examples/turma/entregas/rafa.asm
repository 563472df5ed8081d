; Rafa: uma instrucao que o Vexmira nao tem
.code
        LDA X
        MUL Y
        STA P
        HLT
.endcode
.data
X:      DB #0
Y:      DB #0
P:      DB #0
.enddata

; Soma de duas variaveis: C = A + B
.code
INICIO: LDA A           ; AC = A
        ADD B           ; AC = AC + B
        STA C           ; C = AC
        HLT
.endcode
.data
A:      DB #12
B:      DB #30
C:      DB #0
.enddata

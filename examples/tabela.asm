; Soma dos elementos de uma tabela com enderecamento indireto
.code
INICIO: LDA #TAB        ; PTR aponta para o primeiro elemento
        STA PTR
        LDA #4
        STA CONT        ; quatro elementos
LACO:   LDA SOMA
        ADD PTR,I       ; soma o elemento para o qual PTR aponta
        STA SOMA
        LDA PTR
        ADD #1
        STA PTR         ; PTR aponta para o proximo
        LDA CONT
        ADD #0FFH
        STA CONT        ; CONT = CONT - 1
        JZ FIM
        JMP LACO
FIM:    HLT
.endcode
.data
TAB:    DB #3, #5, #7, #9
PTR:    DB #0
CONT:   DB #0
SOMA:   DB #0
.enddata

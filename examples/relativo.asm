; Laco com saltos relativos: TOTAL = 10 + 9 + ... + 1
.code
INICIO: LDA #10
        STA CONT
LACO:   LDA TOTAL
        ADD CONT
        STA TOTAL       ; TOTAL = TOTAL + CONT
        LDA CONT
        ADD #-1
        STA CONT        ; CONT = CONT - 1
        JZ FIM,R        ; salto relativo: distancia ate FIM
        JMP LACO,R      ; salto relativo para tras
FIM:    HLT
.endcode
.data
CONT:   DB #0
TOTAL:  DB #0
.enddata

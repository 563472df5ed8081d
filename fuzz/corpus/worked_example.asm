.code
INICIO: LDA X    ; = 44 09
    ADD #1       ; = 50 01
    STA X        ; = 24 09
    JMP INICIO   ; = 84 00
    HLT          ; = F0
.endcode
.data
X: DB #5         ; = 05
.enddata

; Labels: alone on a line, forward, backward, immediate and direct.
        JMP END          ; = 84 0E
LOOP:
        LDA #1           ; = 40 01
        JMP LOOP         ; = 84 02
X:      LDA #X           ; = 40 06
Y:      LDA Y            ; = 44 08
        LDA #X+1         ; = 40 07
        LDA #X+Y         ; = 40 0E
END:    HLT              ; = F0
Data_1: DB Data_1, END   ; = 0F 0E
9LIVES: DB #9LIVES+1     ; = 12

; Operand values: negative numbers, the top of the range, data lists.
LDA #-1          ; = 40 FF
LDA #-128        ; = 40 80
LDA #255         ; = 40 FF
lda #0ah         ; = 40 0A
DB #1,#2,#3      ; = 01 02 03
DB #1, #2        ; = 01 02
DB #(1+2)*3, #-1 ; = 09 FF

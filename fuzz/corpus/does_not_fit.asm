        ORG 0FDH
        LDA #1
        HLT
; the size check reports the last line
.endcode        ; error: Codigo nao cabe na memória.

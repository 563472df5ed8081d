Loop:   LDA #1
LOOP:   HLT     ; error: Label ja declarado.

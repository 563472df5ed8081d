        ORG 0FFH
        LDA #1          ; error: Codigo passa do endereco FFh.
        HLT

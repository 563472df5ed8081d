        LDA #1
        FOO BAR         ; error: Instrucao invalida.
        HLT

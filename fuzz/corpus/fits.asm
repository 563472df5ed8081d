; The last byte at address 254 is the largest program.
        ORG 0FCH
        LDA #1           ; = 40 01
        HLT              ; = F0

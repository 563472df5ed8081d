LDA #5 ; = 40 05
HLT ; = F0
; A label at ABh is written #0ABH; a later, lower ORG keeps the high end.
        ORG 0ABH
HIGH:   HLT              ; = F0
        ORG 20H
        LDA #HIGH        ; = 40 AB
        LDA HIGH,I       ; = 48 AB
        ORG 0BH
LOW:    DB #LOW          ; = 0B

; Displacements count from the next instruction and wrap around.
BACK:   ORG 10H
LOOP:   JMP LOOP,R      ; = 8C FE
        JMP NEXT,R      ; = 8C 00
NEXT:   JZ BACK,R       ; = BC EA
        JMP FAR,R       ; = 8C 18
        ORG 30H
FAR:    HLT             ; = F0
        ORG 0F0H
        JMP 0,R         ; = 8C 0E

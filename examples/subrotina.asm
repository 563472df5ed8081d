; Sub-rotina com JSR e RTS: R = 2 * (N + 1)
.code
INICIO: LDA N
        ADD #1
        JSR DOBRA       ; RS guarda o endereco de retorno
        STA R
        HLT
DOBRA:  STA TEMP        ; AC = AC + AC
        ADD TEMP
        RTS             ; volta para a instrucao depois do JSR
.endcode
.data
N:      DB #20
R:      DB #0
TEMP:   DB #0
.enddata

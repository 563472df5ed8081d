A: B: HLT               ; error: Instrucao invalida.
HLT

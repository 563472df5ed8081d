DB #1
DB #1,,#2               ; error: Label nao encontrado, ou falta de operando.
HLT

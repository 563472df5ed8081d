; Blank lines, comments and an unrecognised last line place nothing.

;text
LDA #1           ; = 40 01
   	
HLT              ; = F0
the end.

; João: conta X para baixo e soma Y
.code
	lda #0
	sta p
	lda x
	sta k
volta:	lda k
	jz fim
	add #-1
	sta k
	lda p
	add y
	sta p
	jmp volta
fim:	hlt
.endcode
.data
x: db #0
y: db #0
p: db #0
k: db #0
.enddata

' console.asm - console helpers
	equ	PRINTCHAR,2		; COP command: print the accumulator

	mdl	print			// assembled only when called
	cop	#PRINTCHAR
	rts
	mde

	mdl	unused			; nobody calls it: skipped
	nop
	mde

; ---------------------------------------------------------------
;  hello.asm - prints a greeting on the console
; ---------------------------------------------------------------
	cpu	65c02			; the 65C02 instruction set
	org	$1000
	obj	hello

	equ	ptr,$fb			' zero-page pointer to the text

	bas	Start
	lbl	start
	ldi.w	#text			; pointer to the text
	sti	ptr
	ldy	#0
	lbl	next
	lda	(ptr),y			// next character
	beq	done
	jsr	print
	iny
	bne	next
	lbl	done
	rts

	lbl	text
	chr	"Hello, world!"
	dcb	13,0			; end of line, end of text
	lbl	vectors
	dcw	start, print

	ins	"console.asm"		; the print routine

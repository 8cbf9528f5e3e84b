// memmap.asm - a table for the 65QV24, with the memory map the statistics show
@symbolsoff

	CPU	65QV24
@UNRESOLVED24				; forward addresses take 24 bits
	ORG	$020000

	LBL	DATA
	STR	"Korvel"			; length byte, then the text
	DCL	$12345678
	LBL	ENDOFDATA

	ORG	$020010				' the code starts on a paragraph
	LBL	STARTRUNTIME
	jsl	init
	lda	DATA+1
	sta	$7E0000,x
	rtl

	MDL	init
	ldx	#<count
	rts
	MDE

	equ	count=16
	LBL	VAR
	DSB	0,count
	LBL	ENDOFVAR

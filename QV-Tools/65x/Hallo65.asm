; Hallo65.asm - a first program for the 65xx family
;
; Prints a greeting through the console service, waits for a key and returns
; to the monitor prompt of the ROM (">"), where the machine can be examined.
; "Ausführung" > "Stop" ends the run.
	cpu	65QV24
	org	$1000

	equ	PrintChar,2		; COP: the character in A to the console
	equ	KeyAvail,3		; COP: Z set when a key waits
	equ	KeyPress,6		; COP: takes the key into A
	equ	Suspend,87		; COP: sleeps C:B:A milliseconds
	equ	Monitor,$FA62		; the ROM's monitor prompt

	ldx	#0
	lbl	next
	lda	text,x
	beq	wait
	cop	#PrintChar
	inx
	bra	next

; Waiting sleeps 10 ms at a time, so the machine does not spin.
	lbl	wait
	cop	#KeyAvail
	beq	takekey
	lda.l	#10
	cop	#Suspend
	bra	wait
	lbl	takekey
	cop	#KeyPress
	jmp	Monitor

	lbl	text
	bch	"Hallo aus Korvel! Bitte eine Taste drücken."
	dcb	13,0

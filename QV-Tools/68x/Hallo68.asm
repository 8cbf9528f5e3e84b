; Hallo68.asm - a first program for the 68QV64
;
; Prints a greeting through the console (the ROM's output slot), waits for a
; key (its input slot) and returns to the monitor prompt of the ROM ("*"),
; where the machine can be examined. "Ausführung" > "Stop" ends the run.
	cpu	68QV64
	org	$10000

	equ	OutSlot,$40		; the ROM's output vector: prints R0
	equ	InSlot,$48		; the ROM's input vector: R0 = key, $FF when none
	equ	Monitor,$C047		; the ROM's monitor prompt

	move.x	#text,r2
	lbl	next
	clr.x	r0
	move.b	(r2)+,r0
	beq.b	wait
	move.x	OutSlot,r1
	jsr.x	(r1)
	bra.b	next

; Waiting sleeps 10 ms at a time, so the core does not spin.
	lbl	wait
	move.x	InSlot,r1
	jsr.x	(r1)
	cmp.b	#:B:$FF,r0
	bne.b	done
	suspend	#10000000
	bra.b	wait
	lbl	done
	jmp.x	Monitor

	lbl	text
	bch	"Hallo aus Korvel! Bitte eine Taste drücken."
	dcb	13,0

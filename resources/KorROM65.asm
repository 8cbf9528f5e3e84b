; ---------------------------------------------------------------------------
;  KorROM65.asm - the 65xx machine's ROM image, $F800-$FFFF
;
;  Reset sets up the console and the slots, rings the bell, clears the
;  screen, shows the banner and enters the monitor prompt. A program run
;  patches two places of the start-up: the bell call at $FA23 becomes three
;  NOPs, and the eight bytes at $FA7E call the program between the screen
;  set-up and the 65QV24 STP. Everything else here serves the monitor: the
;  line input, the host text buffer, the resume of a G or "!", and the
;  entries of BRK and NMI, which save the registers for the monitor.
;
;  Direct-page cells (D is 0 whenever the ROM runs its own code):
;    $36/$37 output routine, $38/$39 input routine (the slot entries)
;    $3A-$3C resume address, $3E-$4C the registers saved for the monitor
;    $32     inverse mask
; ---------------------------------------------------------------------------
	cpu	65QV24
	org	$F800

	equ	PrintChar,2		; COP commands
	equ	KeyPress,6
	equ	ReadText,9
	equ	Color,12
	equ	Text,17
	equ	RegInfo,24
	equ	MonitorLine,26
	equ	Assemble,23
	equ	OutSlot,32
	equ	InSlot,48
	equ	Suspend,87

	equ	Line,$200		; the input line, ended by CR
	equ	Inverse,$32
	equ	OutVector,$36
	equ	InVector,$38
	equ	ResumeAt,$3A
	equ	SavedA,$3E
	equ	SavedX,$42
	equ	SavedY,$43
	equ	SavedP,$46
	equ	SavedS,$47
	equ	CursorH,$24		; the cursor's column in the text window

; ---- Character output and input ---------------------------------------------
; The slot entries are reached by JMP (abs), $6C, which reads its pointer in
; bank 0 whatever D and the data bank hold. Written as "jmp (OutVector)" the
; 65QV24 would take its direct-page form for an address below $100.

	lbl	cout			; prints A through the output slot
	dcb	$6C,OutVector,0		; jmp (OutVector)

	lbl	crout
	lda	#13
	dcb	$6C,OutVector,0		; jmp (OutVector)

	lbl	callin
	dcb	$6C,InVector,0		; jmp (InVector)

; A key from the input slot, bit 7 cleared. While the slot has nothing the
; program thread sleeps 10 ms at a time instead of spinning.
	lbl	rdkey
	lda	#$FF			; what a slot without a key leaves
	jsr	callin
	cmp	#$FF
	bne	rdkey2
	lda.l	#10
	cop	#Suspend
	bra	rdkey
	lbl	rdkey2
	and	#$7F
	rts

	org	$F82B
; "!" of the monitor: the line assembler. Each line goes to the Assemble
; service at the address C:B:A, which it answers with the listing line (or
; the error) and the address after the new instruction; an empty line
; returns to the monitor.
	lbl	miniasm
	lda.l	#$300
	lbl	miniasm2
	pha.l
	lda	#"!"
	jsr	getln
	jsr	crout			; the answer takes the line's place
	pla.l
	cop	#Assemble
	php
	pha.l
	jsr	prbuf
	pla.l
	plp
	bvc	miniasm2
	jmp	monitor

; Prints A as the prompt at the start of a line, then reads a line into
; Line with echo; Backspace or Delete removes the last character. The line
; ends with CR, which is not echoed: the answer of the line continues it.
	lbl	getln
	pha
	lda	CursorH
	beq	getln1
	jsr	crout
	lbl	getln1
	pla
	jsr	cout
	ldx	#0
	lbl	getln2
	phx
	jsr	rdkey
	plx
	cmp	#13
	beq	getln4
	cmp	#8
	beq	getln3
	cmp	#127
	beq	getln3
	cpx	#$FE			; room for the CR
	bcs	getln2
	sta	Line,x
	inx
	phx
	jsr	cout
	plx
	bra	getln2
	lbl	getln3
	cpx	#0
	beq	getln2
	dex
	phx
	lda	#8
	jsr	cout
	lda	#32
	jsr	cout
	lda	#8
	jsr	cout
	plx
	bra	getln2
	lbl	getln4
	sta	Line,x
	rts

; Prints the host text buffer that a service left.
	lbl	prbuf
	cop	#ReadText
	bvs	prbuf2
	jsr	cout
	bra	prbuf
	lbl	prbuf2
	rts

; ---- Slot entries --------------------------------------------------------------

	org	$F970
	cop	#PrintChar
	rts
	cop	#OutSlot+1
	rts
	cop	#OutSlot+2
	rts
	cop	#OutSlot+3
	rts
	cop	#OutSlot+4
	rts
	cop	#OutSlot+5
	rts
	cop	#OutSlot+6
	rts
	cop	#OutSlot+7
	rts

	org	$F9A0
	cop	#KeyPress
	rts
	cop	#InSlot+1
	rts
	cop	#InSlot+2
	rts
	cop	#InSlot+3
	rts
	cop	#InSlot+4
	rts
	cop	#InSlot+5
	rts
	cop	#InSlot+6
	rts
	cop	#InSlot+7
	rts

; ---- Reset ---------------------------------------------------------------------

	org	$FA00
	lbl	reset
	sei
	cld
	ldx	#$FF
	txs
	stz	Line			; no re-entry of an old G
	bra	reset1

	org	$FA23
	lbl	reset1
	jsr	bell			; a program run starts without it
	bra	reset2

	lbl	bell
	lda	#7
	cop	#PrintChar
	rts

; BRK and NMI: the registers go to the save area, the resume address is
; the one the processor pushed, and the monitor shows them.
	lbl	break
	sta	SavedA
	stx	SavedX
	sty	SavedY
	pla
	sta	SavedP
	pla
	sta	ResumeAt
	pla
	sta	ResumeAt+1
	stz	ResumeAt+2
	tsx
	stx	SavedS
	jsr	crout
	cop	#RegInfo
	jsr	prbuf
	bra	monitor

	org	$FA62
; The monitor's warm entry: its prompt without a reset.
	lbl	warm
	jmp	monitor

; Back into a program after G, Ctrl-Y or a resume of the monitor: the
; saved registers, then the resume address.
	lbl	resume
	ldx	SavedX
	ldy	SavedY
	lda	SavedP
	pha
	lda	SavedA
	plp
	jml	[ResumeAt]

	org	$FA7E
	lbl	reset2
	jsr	setup			; the program's call replaces the next five bytes
	jsr	banner
	bra	monitor

; The monitor prompt: a line into Line, the monitor service, its text
; buffer printed; V set means leave the prompt for the resume address.
	lbl	monitor
	lda	#">"
	jsr	getln
	cop	#MonitorLine
	php
	jsr	prbuf
	plp
	bvc	monitor
	bra	resume

	lbl	banner
	ldx	#0
	lbl	banner2
	lda	bannertext,x
	beq	banner3
	phx
	jsr	cout
	plx
	inx
	bra	banner2
	lbl	banner3
	rts

	lbl	bannertext
	bch	"Korvel 65QV24 Monitor"
	dcb	13,0

; ---- Console set-up ------------------------------------------------------------

	org	$FC58
; The whole window as the text window, light text on black, normal
; characters, slot 0 for output and input, a clear screen.
	lbl	setup
	cop	#Text
	lda	#$0C
	cop	#Color
	lda	#$FF
	sta	Inverse
	lda	#0
	cop	#OutSlot
	lda	#0
	cop	#InSlot
	lda	#12
	jmp	cout

; ---- Slot 0 entries and vectors ------------------------------------------------

	org	$FD1B
	cop	#KeyPress
	rts

	org	$FDF0
	cop	#PrintChar
	rts

	org	$FFFA
	dcw	break			; NMI
	dcw	reset
	dcw	break			; BRK

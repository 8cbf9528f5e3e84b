; ---------------------------------------------------------------------------
;  KorROM68.asm - the 68QV64 machine's ROM image, $C000-$FFFF
;
;  Reset loads the stack pointer, maps the io slots (the keyboard is slot 0),
;  points the output and input slot vectors at the screen and the keyboard,
;  sets the prompt character and calls the monitor prompt at $C03B. A
;  program run patches those twelve bytes into a call of the program and a
;  STOP. The prompt reads a line into $200, hands it to the monitor service
;  and prints what the service left in the host text buffer; after the
;  monitor's G it first calls the procedure the monitor left at 56.
;
;  Cells shared with the services (addresses):
;    $33     prompt character ("!" while the monitor assembles)
;    $38     procedure pointer, 8 bytes
;    $40     output slot vector, 8 bytes: $F200 + 4 * slot
;    $48     input slot vector, 8 bytes: $F280 + 4 * slot
;    $10     the PC that RegInfo shows
; ---------------------------------------------------------------------------
	cpu	68QV64
	org	$C000

	equ	Line,$200		; the input line, ended by CR
	equ	IoSlots,$10000000	; the io slots are mapped here
	equ	KeyTake,$10000001	; slot 0, register 1: the next key, 255 when none
	equ	Stack,$C000		; the supervisor stack grows down below the ROM

; ---- Reset --------------------------------------------------------------------

	lbl	reset
	move.x	#Stack,sp
	mmualloc	#5,#$80000,IoSlots
	move.x	#$F200,$40		; output: slot 0, the screen
	move.x	#$F280,$48		; input: slot 0, the keyboard
	move.b	#$2A,$33		; the prompt "*"

; The program launcher patches these twelve bytes: a call of the program,
; then STOP. Written as data so that the call keeps its 8-byte address form.
	org	$C03B
	dcb	$80,$DE			; JSR.L to an absolute 8-byte address
	dcx	prompt
	stop

; ---- The monitor prompt ---------------------------------------------------------

	lbl	prompt
	jsr.x	crout
	move.b	$33,r0
	jsr.x	cout
	jsr.x	getline
	cop	#0			; Monitor
	bvc.b	show
	jsr.x	($38)			; G: the procedure the monitor left
	lbl	show			; the host text buffer to the screen
	cop	#1			; ReadText
	bvs.b	prompt
	jsr.x	cout
	bra.b	show

; A line into Line, ended by CR. Backspace takes the last character back.
	lbl	getline
	move.x	#Line,r2
	lbl	getkey
	jsr.x	rdkey
	cmp.b	#13,r0
	beq.b	endline
	cmp.b	#8,r0
	beq.b	rubout
	cmp.x	#$2FF,r2		; the last byte stays for the CR
	beq.b	getkey
	move.b	r0,(r2)+
	jsr.x	cout
	bra.b	getkey
	lbl	rubout
	cmp.x	#Line,r2
	beq.b	getkey
	sub.x	#1,r2
	jsr.x	cout
	move.x	#32,r0
	jsr.x	cout
	move.x	#8,r0
	jsr.x	cout
	bra.b	getkey
	lbl	endline
	move.b	r0,(r2)
	rts

; ---- Characters through the slot vectors (R1 is used) -----------------------

	lbl	crout
	move.x	#13,r0
	lbl	cout			; prints R0
	move.x	$40,r1
	jmp.x	(r1)

; R0: the next key. While the slot has none the core sleeps 10 ms at a
; time instead of spinning; a stop ends the sleep at once.
	lbl	rdkey
	move.x	$48,r1
	jsr.x	(r1)
	cmp.b	#:B:$FF,r0
	bne.b	havekey
	suspend	#10000000
	bra.b	rdkey
	lbl	havekey
	rts

; ---- Exceptions -------------------------------------------------------------------

; A trap, an internal exception or the run menu's NMI shows the registers
; with the PC it saved and enters the prompt.
	lbl	fault
	move.x	8(sp),$10
	cop	#6			; RegInfo
	move.x	#Stack,sp
	jsr.x	crout
	jmp.x	show

	lbl	ignore			; interrupts 0 to 30
	rte

; ---- Slot entries -----------------------------------------------------------------

	org	$F200			; output slots 0 to 7
	bra.w	screen
	bra.w	printer
	bra.w	pasteboard
	bra.w	stdout
	bra.w	nodevice
	bra.w	nodevice
	bra.w	nodevice
	bra.w	nodevice

	org	$F280			; input slots 0 to 7
	bra.w	keyboard
	bra.w	printerin
	bra.w	pastein
	bra.w	nokey
	bra.w	nokey
	bra.w	nokey
	bra.w	nokey
	bra.w	nokey

	lbl	screen
	gpuchar	r0
	rts
	lbl	printer
	cop	#$21			; PutSlot#1
	rts
	lbl	pasteboard
	cop	#$22			; PutSlot#2
	rts
	lbl	stdout
	cop	#$23			; PutSlot#3
	lbl	nodevice
	rts

	lbl	keyboard
	clr.x	r0
	move.b	KeyTake,r0
	rts
	lbl	printerin
	cop	#$31			; GetSlot#1
	rts
	lbl	pastein
	cop	#$32			; GetSlot#2
	rts
	lbl	nokey
	move.x	#$FF,r0
	rts

; ---- Vectors ------------------------------------------------------------------------

	org	$FE00			; interrupts 0 to 31; 31 is the NMI
	dcx	ignore,ignore,ignore,ignore,ignore,ignore,ignore,ignore
	dcx	ignore,ignore,ignore,ignore,ignore,ignore,ignore,ignore
	dcx	ignore,ignore,ignore,ignore,ignore,ignore,ignore,ignore
	dcx	ignore,ignore,ignore,ignore,ignore,ignore,ignore,fault
	org	$FF00			; TRAP #0 to #15
	dcx	fault,fault,fault,fault,fault,fault,fault,fault
	dcx	fault,fault,fault,fault,fault,fault,fault,fault
	org	$FF80			; address error, privilege violation, illegal
	dcx	fault,fault,fault,fault,fault,fault	; instruction, division by zero, MMU, GPU
	org	$FFF0
	dcx	fault			; any other exception
	dcx	reset

// The line services of the 65xx ROM's prompts: one instruction disassembled
// or assembled, the typed input line normalised, an address range as dump
// lines. Text results replace cpu_TextBuffer, which the ROM prints.
#pragma once

// DisAsm (19): the listing line of the instruction at C:B:A; C:B:A moves
// behind it, X is its length.
void cpu65_COP_13();
// UpperCase (20): the X + 1 bytes of the input line at $200 of the data bank
// rewritten in place: bit 7 set, letters outside quotes in upper case, the
// blanks after REM dropped and the rest of a REM line kept as typed.
void cpu65_COP_14();
// HexDump (22): dump lines from Y:A to the address in D+62/63; Y:A becomes
// the address after the end.
void cpu65_COP_16();
// Assemble (23): the instruction typed at $200 of the data bank assembled
// at C:B:A (or at an address typed in front of it), answered with its
// listing line, or with the message and BEL.
void cpu65_COP_17();

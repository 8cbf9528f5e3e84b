// The 68QV64 monitor's line assembler: one line as the user typed it (or as a
// program hands it to the coprocessor's Assemble service), optionally
// beginning with a hex address and ":", becomes one instruction in emulated
// memory at cpu_Monitor_SetAdr.
//
// The line assembler writes but does not measure: cpu_Monitor_SetAdr is the
// instruction's address afterwards (the address part's, when there is one),
// and the caller disassembles what was written and advances by its length
// when the message is empty. An empty statement (an empty line, or an address
// and ":" alone) ends the monitor's assemble mode and puts back the byte the
// monitor saved from address 51.
//
// The language is the file assembler's with the monitor's syntax: numbers are
// hex digits without "$", no expressions or symbols, and blanks may separate
// the parts of a line (or be left out: MOVE.L#5,R1).
#pragma once

#include "tools/bytes.h"

// The message as UTF-8 bytes: empty when the instruction was written or the
// statement was empty; otherwise a text beginning with "*** ".
Bytes cpu68_AsmLine(const Bytes& line);

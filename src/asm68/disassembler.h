// The 68QV64 disassembler: one instruction of emulated memory as text. It
// reads the instruction rows the core executes from (cpu68/instruction_set.h)
// for mnemonics, operand fields, roles and sizes, and the alternative
// mnemonics (asm68/aliases.h) that the assemblers accept.
//
// Every byte is read in supervisor state; nothing is written and no processor
// state changes. The state lives in the globals below, so the disassembler is
// not reentrant: all its callers (the monitor, the coprocessor services, the
// source assembler) run on the main program thread.
#pragma once

#include <cstdint>
#include <string>

#include "tools/bytes.h"

// Address of the next byte to read; set by the caller, advanced by every read.
extern int64_t cpu68_DisAsmAddress;
// The bytes of the current instruction: two hex digits per byte ("--" for a
// byte that cannot be read), a blank after each group of bytes read together.
extern String& cpu68_DisAsmBytes;
// Mnemonic field and operands of the current instruction.
extern String& cpu68_DisAsmText;
// The targets of PC-relative operands, appended to the text at the end.
extern String& cpu68_DisAsmComment;

// The monitor's assemble mode, and the byte it saved from address 51 when it
// entered the mode; the line assembler ends the mode and puts the byte back.
extern bool cpu68_AssembleMode;
extern uint8_t cpu68_SavedPrompt;

// Decodes the instruction at cpu68_DisAsmAddress into cpu68_DisAsmBytes and
// cpu68_DisAsmText; the address ends behind it.
void cpu68_DisAsm();

struct cpu68_DisAsmListing {
  Bytes Line;      // in the program's byte form
  int64_t Length;  // bytes of the instruction
};

// The listing line of the instruction at address, for a window of width
// characters: the address (10 hex digits), the bytes and the text, each in a
// field that the width decides.
cpu68_DisAsmListing cpu68_DisAsmLine(int64_t address, int64_t width);

// ---- The steps, each reading at cpu68_DisAsmAddress --------------------------------------
// Reads count bytes as one group (big-endian); an unreadable byte counts as 0xFF.
// A count below 1 reads and shows nothing and gives 0.
int64_t cpu68_DisAsmFetch(int64_t count);
// The size suffix of a size group: ".B", ".W", ".L", ".X", ".?" for any other value.
std::string cpu68_DisAsmSize(int64_t group);
// Reads one effective address (role 1 source, 2 destination, 3 address) at a
// size code and returns its text; srAllowed lets "SR" be a long or extended
// destination. A mode the role does not allow reads as "???".
std::string cpu68_DisAsmOperand(int role, int64_t size, bool srAllowed);
// Reads a register-list word: "R0125,SP" (general) or "FP01EF" (floating point).
std::string cpu68_DisAsmRegList();
std::string cpu68_DisAsmFPList();
// Reads a condition byte and gives its name: kind 1 a branch ("RA", "SR", ...),
// kind 2 a decrement-and-branch (the low nibble, "T", "F", ...), any other kind
// SETcc; "??" for a code above 15. The byte itself comes back in code.
std::string cpu68_DisAsmCondition(int kind, int64_t& code);
// A branch target: 8 hex digits of the address after the displacement plus
// the displacement, then the displacement itself: "00001013 {+10}".
std::string cpu68_DisAsmTarget(int64_t displacement);

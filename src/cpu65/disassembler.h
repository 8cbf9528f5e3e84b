// The 65xx disassembler: one instruction of emulated memory as text, decoded
// with the same opcode table that the processor executes.
#pragma once

#include <cstdint>

#include "cpu65/modes.h"  // cpu65_OperandBytes
#include "tools/bytes.h"

struct cpu65_Disassembly {
  int64_t Length;  // bytes of the instruction, prefix byte included
  Bytes Text;      // mnemonic and operand, or the whole listing line
};

// Decodes the instruction at the address: the sized mnemonic column ("LDA.B")
// when sized is true, the short one ("LDA") otherwise. Values are upper-case
// hex without "$"; unreadable bytes read as 0.
cpu65_Disassembly cpu65_Disassemble(int64_t address, bool sized);
// The same text appended to out; returns the length.
int64_t cpu65_AppendDisassembly(Bytes& out, int64_t address, bool sized);
// The same for an instruction at address whose first count bytes (prefix
// byte included) are given rather than read; further bytes are read.
int64_t cpu65_AppendDisassemblyOf(Bytes& out, const uint8_t* bytes, int64_t count, int64_t address, bool sized);

// The listing line of the instruction at address AND $FFFFFF: six address
// digits, ":", the instruction bytes in a 25-column field, a blank and the
// text of cpu65_Disassemble in the column that cpu65_SizedMnemonics selects.
cpu65_Disassembly cpu65_DisassembleLine(int64_t address);
cpu65_Disassembly cpu65_DisassembleLine24(int64_t address);

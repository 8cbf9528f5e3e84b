// The 65xx one-line assembler of the running machine: one typed instruction
// with plain hex operands, written into emulated memory.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

struct cpu65_AsmResult {
  int64_t Address;  // where the instruction was (or would have been) written
  bool Ok;
  String Message;   // empty on success, else a "*** " message; nothing written then
};

// Assembles the line at the address (low 24 bits), or at the hex address typed
// in front of the instruction ("1000:LDA#12"). Blanks are ignored, letters may
// be lower case; the operand size follows from the number of typed digits.
// An instruction is stored whole or not at all: when one of its bytes cannot
// be stored (past $FFFFFF, unmapped, no write right) the line fails.
cpu65_AsmResult cpu65_AsmCommand(int64_t address, const String& line);

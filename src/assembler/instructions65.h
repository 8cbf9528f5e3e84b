// The 65xx instruction assembler of the source assembler: finds the opcode
// table row whose mnemonic, operand prefix, suffix and operand size fit the
// statement and writes the instruction straight into emulated memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/statements.h"
#include "tools/bytes.h"

// Assembles one instruction at the address. The operand's size comes from
// its value; reservedSize (operand bytes, asm_AnyWidth in the pass) keeps the
// width a forward reference reserved when the link phase assembles the
// statement again. A forward reference leaves a fix-up record. On failure
// the text is empty, the message is in asm_errorText and the size is the
// room the caller still lists and skips.
asm_CommandResult asm_Asm65Command(int64_t address, const Bytes& mnemonic, const Bytes& operand,
                                   int64_t reservedSize = asm_AnyWidth);

// The same with the listing text appended to text, where the caller has put
// the address already; nothing is appended when the instruction fails.
struct asm_Asm65Outcome {
  int64_t Size;
  bool Listed;
};
asm_Asm65Outcome asm_Asm65CommandInto(int64_t address, std::string_view mnemonic, std::string_view operand,
                                      int64_t reservedSize, Bytes& text);

// The 65xx instruction assembler of the source assembler: finds the opcode
// table row whose mnemonic, operand prefix, suffix and operand size fit the
// statement and writes the instruction straight into emulated memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/statements.h"
#include "tools/bytes.h"

// Assembles one instruction at the address and appends its listing text to
// text, where the caller has put the address already. The operand's size
// comes from its value; reservedSize (operand bytes, asm_AnyWidth in the
// pass) keeps the width a forward reference reserved when the link phase
// assembles the statement again. A forward reference leaves a fix-up record.
// On failure nothing is appended (Listed false), the message is in
// asm_errorText and the size is the room the caller still lists and skips.
asm_LineResult asm_Asm65Command(int64_t address, std::string_view mnemonic, std::string_view operand,
                                int64_t reservedSize, Bytes& text);

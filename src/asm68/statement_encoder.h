// One 68QV64 instruction statement to machine code, for both assemblers: the
// mnemonic is recognised (asm68/mnemonic_table.h), alternative mnemonics are
// rebuilt into their instruction, and the operands go to the operand forms of
// the front end. Bytes are written from cpu_Monitor_SetAdr on, which is the
// same again afterwards; a failed statement leaves what it wrote (the callers
// do not advance past it).
#pragma once

#include <cstdint>
#include <string_view>

#include "asm68/operand_syntax.h"
#include "assembler/statements.h"
#include "assembler/symbols.h"
#include "tools/bytes.h"

// statement: as written (the monitor's collapsed and upper-cased); upper: the
// same in upper case. The message, empty on success.
String cpu68_EncodeStatement(cpu68_FrontEnd frontEnd, std::string_view statement, std::string_view upper);

// The file assembler's statement at address: its size and listing text (the
// disassembler's bytes in a column of asm_listBannerWidth, then its text), or
// size 0 and no text with the message in asm_errorText. A failed statement
// also takes back the fix-up records it made, so the link phase never patches
// bytes that the next statement writes over.
asm_CommandResult asm_Asm68Command(int64_t address, const Bytes& mnemonic, const Bytes& operand);

// The instruction at address as the listing shows it: its length, and the
// disassembler's bytes in a column of asm_listBannerWidth followed by its text.
asm_CommandResult cpu68_ListingOf(int64_t address);

// The link phase's 68QV64 record (asm_Link68Hook): an operand field is
// patched in place by the width the pass reserved for it; a branch and a data
// directive are assembled again. The listing entry shows the new bytes.
void cpu68_Link68(const AsmFixup& f);

// Connects the file assembler to this module: asm_Asm68CommandHook and the
// 68QV64 branch of the link phase (asm_Link68Hook).
void asm_InstallAsm68();

// The link phase: after the pass every forward reference is resolved now
// that all symbols are known. Each fix-up record carries its statement, so the
// statement is assembled again at its address and at the operand width the
// pass reserved (it never grows, shrinks or moves what follows), and its
// listing entry is rebuilt. Errors go under the statement's entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "assembler/symbols.h"
#include "tools/bytes.h"

// Resolves the records of the pass in the order of recording (records that
// a statement assembled again appends are not visited). The errors are
// inserted into the listing when every record is done, so an error never
// moves the entry of a later record.
void asm_LinkPhase();

// For the linker of each family, while asm_LinkPhase runs:
// the record's statement assembled again at its address (reservedSize as
// asm_AsmLine takes it) with its entry rebuilt, or an error under it...
void asm_AssembleAgain(const AsmFixup& f, int64_t reservedSize);
// the rebuilt listing entry of the record's statement...
void asm_SetLinkEntry(const AsmFixup& f, std::string_view entry);
// ...and an error under it: the message, ": " and the quoted text.
void asm_LinkError(const AsmFixup& f, const String& message, const Bytes& quoted);
// A statement's error as the link phase reports it: "*** Error" becomes
// "*** Linker Error".
String asm_LinkerErrorText(const String& message);

// Links one record in the 68QV64 family (operands patched by their size
// code, branches and data assembled again, the listing line disassembled);
// installed by the module of the 68QV64 encoder. Without it a 68QV64 record
// gets a linker error.
using asm_FixupLinker = std::function<void(const AsmFixup&)>;
extern asm_FixupLinker& asm_Link68Hook;

// The statement kinds that asm_AsmLine hands on, and the pieces of generated
// listing text they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/statements.h"
#include "tools/bytes.h"

// The statement as asm_AsmLine received it.
struct asm_StatementText {
  int64_t Address;
  const Bytes& Mnemonic;
  const Bytes& Operand;
  std::string_view UpperMnemonic;
  int64_t ReservedSize;
};

// Each statement kind returns the bytes it occupies and writes its listing
// text in place: complete lines into an empty whole, or the text after the
// address appended to code. No text: the statement is not listed.

// DCB, DCW, DCL, DCX (and DCD.B to DCD.X): unit is 1, 2, 4 or 8; whole lines.
int64_t asm_ValueList(const asm_StatementText& s, int unit, Bytes& whole);
// DSB, DSD.B: a byte repeated count times; appended to code.
int64_t asm_FillBlock(const asm_StatementText& s, Bytes& code);
// STR, CHR, BST, BCH; whole lines.
int64_t asm_StringDirective(const asm_StatementText& s, Bytes& whole);
// LDI, STI, PHI, PLI (with or without ".W"); whole lines.
int64_t asm_WordMacro(const asm_StatementText& s, Bytes& whole);

// A mnemonic as the tables spell it: ASCII letters in upper case.
std::string asm_UpperAscii(const Bytes& text);

// Generated text.
void asm_AppendText(Bytes& out, std::string_view text);
// The value in the fewest hex digits (at least one).
void asm_AppendHexFewest(Bytes& out, uint64_t value);
// Blanks until out holds width bytes from lineStart on.
void asm_PadColumn(Bytes& out, size_t lineStart, int64_t width);
// A mnemonic padded to asm_listMnemonicWidth columns.
void asm_AppendMnemonicField(Bytes& out, std::string_view mnemonic);
// Completes the statement's first line, which begins the text, with the source
// statement (asm_ListingLine).
void asm_FinishFirstLine(Bytes& text, const asm_StatementText& s);

// A term's value read as unsigned: the form a range test of 0...n expects.
inline uint64_t asm_Unsigned(int64_t value) { return static_cast<uint64_t>(value); }

// The fixed layout of the assembler's listing and the cleaning of a source
// line before it is parsed.
//
// A listing line: the address as ten hex digits, ":" and two blanks; the hex
// column up to column 64; generated text; blanks up to asm_listCodeWidth
// (100) columns; then "// " and the source statement, which the link phase
// reads back from there.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/bytes.h"

// The low 40 bits of the address as ten hex digits, ":" and two blanks.
Bytes asm_ListingAddress(int64_t address);
void asm_AppendListingAddress(Bytes& out, int64_t address);
inline constexpr size_t asm_ListingAddressWidth = 13;

// The low bits of the value as that many upper-case hex digits.
void asm_AppendHex(Bytes& out, uint64_t value, int digits);

// The code part completed with the source statement: padded or cut to
// asm_listCodeWidth, then "// ", the mnemonic and (after a blank in the 65xx
// family) the operand. The mnemonic BAS makes a banner line of the operand
// instead. An empty mnemonic leaves the code part as it is.
Bytes asm_ListingLine(const Bytes& code, const Bytes& mnemonic, const Bytes& operand);
// The same on the code part in place.
void asm_CompleteListingLine(Bytes& line, const Bytes& mnemonic, const Bytes& operand);
// The mnemonic of a banner line, "BAS" in upper case.
extern const Bytes& asm_BannerMnemonic;

// Appends an empty entry unless the listing is empty or ends with one.
void asm_ListingBlankLine();

// The line without its comment (";", "'" or "//" outside double quotes) and
// without the blanks and tabs outside double quotes.
Bytes asm_StripComment(std::string_view line);
Bytes asm_StripComment(const Bytes& line);
// The same into out, whose room is kept from line to line.
void asm_StripComment(std::string_view line, Bytes& out);

// Puts an error entry (message, ": " and the statement in double quotes)
// under the entry at index, framed by empty entries; counts the error and the
// inserted entries (asm_errorCount, asm_listingShift). An index past the
// listing puts it at the end.
void asm_InsertErrorLine(const String& message, const Bytes& statement, int64_t index);

// An error entry as asm_InsertErrorLine makes it, and the entry it goes under.
struct asm_ListingError {
  int64_t Index;
  Bytes Entry;
};
Bytes asm_ErrorEntry(const String& message, const Bytes& statement);
// Inserts all the error entries in one pass over the listing, each framed
// and counted as asm_InsertErrorLine does it; several under one entry stay in
// their order. The indices are those before any of them is inserted.
void asm_InsertErrorLines(std::vector<asm_ListingError> errors);

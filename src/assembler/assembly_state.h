// The state of one assembly that the statement level, the driver and the link
// phase share: the current address, the statement's error, the listing and the
// statement being assembled.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/listing_lines.h"
#include "tools/bytes.h"

// Current assembly address: advanced by every statement, set by ORG.
extern int64_t asm_address;
// Start of the code: the object file covers asm_startAddress up to
// asm_address (exclusive).
extern int64_t asm_startAddress;
// The lines of a skipped module are being passed over (up to its MDE).
extern bool asm_skipModule;

// Error of the statement being handled, "" when none. A host text: bytes of
// the source that it quotes are carried as their code points (stringfrombytes),
// so bytesfromstring gives them back unchanged for the listing.
extern String& asm_errorText;

// Errors of this assembly.
extern int64_t asm_errorCount;

// Listing page width, the driver's third argument (139 from the assembler loop).
extern int64_t asm_pageWidth;

// The listing: one entry per listed statement (several lines joined by CR),
// plus blank and error entries.
extern asm_Listing& asm_listingLines;

// Entries inserted by asm_InsertErrorLine so far; the link phase adds it to
// the entry index a fix-up record took before those insertions.
extern int64_t asm_listingShift;

// The statement that asm_AsmLine is assembling. Fix-up records copy it, so the
// link phase can assemble the statement again without reading it back from
// the listing. The views are valid only while asm_AsmLine runs.
struct asm_StatementView {
  int64_t Address = 0;
  std::string_view Mnemonic;
  std::string_view Operand;
};
extern asm_StatementView asm_statement;

// Empties what one assembly fills (listing, symbols, fix-ups, errors) and sets
// both addresses to 0 and the page width; the options and the processor
// choice stay as they are.
void asm_BeginAssembly(int64_t pageWidth);

// A byte string seen as text, for the scanners that must not copy.
inline std::string_view asm_View(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline Bytes asm_Bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

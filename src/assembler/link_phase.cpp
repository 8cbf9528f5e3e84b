#include "assembler/link_phase.h"

#include <string>
#include <utility>
#include <vector>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/expressions.h"
#include "assembler/listing.h"
#include "assembler/statements.h"
#include "tools/conversion.h"
#include "tools/log.h"

// Never destroyed: the program thread may still assemble while exit() runs.
asm_FixupLinker& asm_Link68Hook = *new asm_FixupLinker();

namespace {

// The errors found so far, inserted when the last record is done.
std::vector<asm_ListingError>& pendingErrors = *new std::vector<asm_ListingError>();
// The entry being rebuilt, as a code column or as whole lines; their room is
// kept from record to record.
Bytes& rebuiltEntry = *new Bytes();
Bytes& rebuiltLines = *new Bytes();

const char* const kUnresolved = "*** Linker Error: Symbol could not be resolved";

Bytes Joined(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

bool IsDataDirective(const Bytes& mnemonic) {
  return mnemonic.size() >= 2 && (mnemonic[0] | 0x20) == 'd' && (mnemonic[1] | 0x20) == 'c';
}

// The 65xx family: the value must fit the room the pass reserved (branches
// and data directives test their own ranges when assembled again), then the
// statement is assembled again at its address and width.
void Link65(const AsmFixup& f) {
  const asm_TermValue v = asm_EvaluateTerm(f.Name, false);
  if (v.Unresolved) return asm_LinkError(f, kUnresolved, f.Name);
  const int needed = asm_ValueBytes(v.Value);
  if (f.Size < needed && f.Relative != 1 && !IsDataDirective(f.Mnemonic)) {
    return asm_LinkError(f,
                         "*** Linker Error: Symbol '" + stringfrombytes(f.Name) + "' size (" +
                             std::to_string(needed) + " bytes) is greater than the reserved size (" +
                             std::to_string(f.Size) + " bytes)",
                         f.Name);
  }
  asm_AssembleAgain(f, f.Size);
}

void Link68(const AsmFixup& f) {
  if (asm_Link68Hook) return asm_Link68Hook(f);
  asm_LinkError(f, "*** Linker Error: No linker for 68QV64 references available", f.Name);
}

}  // namespace

void asm_AssembleAgain(const AsmFixup& f, int64_t reservedSize) {
  // The entry is built behind the statement's address, then put in place of
  // the old one.
  Bytes& code = rebuiltEntry;
  code.clear();
  asm_AppendListingAddress(code, f.StatementAddress);
  const asm_LineResult r = asm_AsmLine(f.StatementAddress, f.Mnemonic, f.Operand, reservedSize, code, rebuiltLines);
  if (!asm_errorText.empty())
    return asm_LinkError(f, asm_LinkerErrorText(asm_errorText), Joined(f.Mnemonic, f.Operand));
  if (r.Size == 0) return asm_LinkError(f, "*** Linker Error: Symbol could not be linked", f.Name);
  if (!r.WholeLine) asm_CompleteListingLine(code, f.Mnemonic, f.Operand);
  asm_SetLinkEntry(f, asm_View(r.WholeLine ? rebuiltLines : code));
}

void asm_SetLinkEntry(const AsmFixup& f, std::string_view entry) {
  if (f.Line >= 0 && static_cast<size_t>(f.Line) < asm_listingLines.size())
    return asm_listingLines.Replace(static_cast<size_t>(f.Line), entry);
  // A statement that made no entry gets one at the end.
  asm_listingLines.Append(entry);
}

void asm_LinkError(const AsmFixup& f, const String& message, const Bytes& quoted) {
  pendingErrors.push_back({f.Line, asm_ErrorEntry(message, quoted)});
}

String asm_LinkerErrorText(const String& message) {
  String text = message;
  const size_t at = text.find("Error");
  if (at != String::npos) text.replace(at, 5, "Linker Error");
  return text;
}

void asm_LinkPhase() {
  printlog("*** Linker is starting...");
  pendingErrors.clear();
  // Assembling a statement again may append records; only the pass's count.
  const size_t count = asm_fixups.size();
  for (size_t k = 0; k < count; ++k) {
    const AsmFixup& f = asm_fixups[k];
    asm_errorText.clear();
    if (asm_cpuFamily == asm_Family68) Link68(f);
    else Link65(f);
  }
  asm_errorText.clear();
  asm_InsertErrorLines(std::move(pendingErrors));
  pendingErrors.clear();
}

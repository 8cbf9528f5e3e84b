// The link phase's 68QV64 records. A branch's displacement depends on where
// its target is, so a branch is assembled again; so is a data directive,
// which checks its own ranges. Every other record is an operand field whose
// place and width the pass fixed.
#include <string>

#include "asm68/number_fields.h"
#include "asm68/statement_encoder.h"
#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "assembler/link_phase.h"
#include "assembler/listing.h"
#include "assembler/options.h"
#include "assembler/statements.h"
#include "cpu68/instruction_set.h"
#include "memory/mmu.h"
#include "tools/conversion.h"

namespace {

const char* const kUnresolved = "*** Linker Error: Symbol could not be resolved";

Bytes Statement(const AsmFixup& f) {
  Bytes s = f.Mnemonic;
  s.insert(s.end(), f.Operand.begin(), f.Operand.end());
  return s;
}

void Rebuild(const AsmFixup& f, Bytes text) {
  Bytes& entry = asm_LinkEntry(f);
  const Bytes address = asm_ListingAddress(f.StatementAddress);
  text.insert(text.begin(), address.begin(), address.end());
  asm_CompleteListingLine(text, f.Mnemonic, f.Operand);
  entry = std::move(text);
}

void AssembleAgain(const AsmFixup& f) {
  asm_LineResult r = asm_AsmLine(f.StatementAddress, f.Mnemonic, f.Operand);
  if (!asm_errorText.empty()) return asm_LinkError(f, asm_LinkerErrorText(asm_errorText), Statement(f));
  if (r.Size == 0) return asm_LinkError(f, "*** Linker Error: Symbol could not be linked", f.Name);
  if (r.WholeLine) asm_LinkEntry(f) = std::move(r.Text);
  else Rebuild(f, std::move(r.Text));
}

// The bytes a value needs in its field. A displacement is read sign-extended,
// so it needs room for its sign; any other field (an immediate, an address)
// is read zero-extended and takes a negative value only as the two's
// complement of its width. 0 when the value fits the field.
int Overflow(int64_t value, int bytes, bool signedField) {
  if (bytes >= 8) return 0;
  const int bits = 8 * bytes;
  if (cpu68_FitsSigned(value, bits)) return 0;
  if (!signedField && value >= 0 && value < (int64_t{1} << bits)) return 0;
  if (!signedField) return asm_ValueBytes(value);
  int needed = 2;
  while (needed < 8 && !cpu68_FitsSigned(value, 8 * needed)) needed *= 2;
  return needed;
}

void Patch(const AsmFixup& f, int64_t value) {
  const int bytes = cpu68_SizeBytesOf(static_cast<int>(f.Size));
  const auto mode = static_cast<uint8_t>(mmu_GetByte(f.Address - 1, true));
  const bool signedField = cpu68_ModeOf(mode).Mode == cpu68_Mode::Displacement;
  if (const int needed = Overflow(value, bytes, signedField)) {
    asm_LinkError(f,
                  "*** Linker Error: Symbol '" + stringfrombytes(f.Name) + "' size (" + std::to_string(needed) +
                      " bytes) is greater than the reserved size (" +
                      std::to_string(bytes) + (bytes == 1 ? " byte)" : " bytes)"),
                  f.Name);
  }
  // Written with the error too: the low bytes of the value.
  switch (bytes) {
    case 1: mmu_SetByte(f.Address, value & 0xFF, true); break;
    case 2: mmu_SetWord(f.Address, value & 0xFFFF, true); break;
    case 4: mmu_SetLong(f.Address, value & 0xFFFFFFFF, true); break;
    default: mmu_SetExtended(f.Address, value, true); break;
  }
  Rebuild(f, cpu68_ListingOf(f.StatementAddress).Text);
}

bool IsDataDirective(const Bytes& mnemonic) {
  return mnemonic.size() >= 2 && (mnemonic[0] | 0x20) == 'd' && (mnemonic[1] | 0x20) == 'c';
}

}  // namespace

void cpu68_Link68(const AsmFixup& f) {
  asm_linkSizeCode = f.Size;
  const asm_TermValue v = asm_EvaluateTerm(f.Name, false);
  if (v.Unresolved) return asm_LinkError(f, kUnresolved, f.Name);
  if (f.Relative != 0 || f.Address == 0 || IsDataDirective(f.Mnemonic)) return AssembleAgain(f);
  Patch(f, v.Value);
}

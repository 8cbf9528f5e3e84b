// The link phase's 68QV64 records. A branch's displacement depends on where
// its target is, so a branch is assembled again; so is a data directive,
// which checks its own ranges. Every other record is an operand field whose
// place and width the pass fixed; a value goes into it only where the field,
// read as the core reads it, gives that value back, else the statement would
// load another value than the same statement written after the definition.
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

void Rebuild(const AsmFixup& f, const Bytes& text) {
  Bytes entry = asm_ListingAddress(f.StatementAddress);
  appendbytes(entry, text);
  asm_CompleteListingLine(entry, f.Mnemonic, f.Operand);
  asm_SetLinkEntry(f, asm_View(entry));
}

// What a field gives back as the core reads it: a displacement
// sign-extended, an immediate zero-extended (the 8-byte one whole), an
// absolute address zero-extended and never negative (the core takes an 8-byte
// address with its top bit set as one outside the memory).
enum class FieldKind { Signed, Unsigned, Whole };

FieldKind KindOf(uint8_t mode) {
  switch (cpu68_ModeOf(mode).Mode) {
    case cpu68_Mode::Displacement: return FieldKind::Signed;
    case cpu68_Mode::Immediate64: return FieldKind::Whole;
    default: return FieldKind::Unsigned;
  }
}

// The bytes a value needs in a field of its kind; 0 when the field of bytes
// bytes holds it.
int Overflow(int64_t value, int bytes, FieldKind kind) {
  if (bytes >= 8 || kind == FieldKind::Whole) return 0;
  const int bits = 8 * bytes;
  if (kind == FieldKind::Unsigned) return static_cast<uint64_t>(value) < (uint64_t{1} << bits) ? 0 : asm_ValueBytes(value);
  if (cpu68_FitsSigned(value, bits)) return 0;
  int needed = 2;
  while (needed < 8 && !cpu68_FitsSigned(value, 8 * needed)) needed *= 2;
  return needed;
}

// The error of a value its field cannot give back; empty when it can.
String FieldError(const AsmFixup& f, int64_t value, int bytes, FieldKind kind) {
  const String name = stringfrombytes(f.Name);
  if (value < 0 && kind == FieldKind::Unsigned)
    return "*** Linker Error: Symbol '" + name + "' must not be negative (its field is read without sign)";
  const int needed = Overflow(value, bytes, kind);
  if (needed == 0) return "";
  return "*** Linker Error: Symbol '" + name + "' size (" + std::to_string(needed) +
         " bytes) is greater than the reserved size (" + std::to_string(bytes) + (bytes == 1 ? " byte)" : " bytes)");
}

void Patch(const AsmFixup& f, int64_t value) {
  const int bytes = cpu68_SizeBytesOf(static_cast<int>(f.Size));
  const auto mode = static_cast<uint8_t>(mmu_GetByte(f.Address - 1, true));
  if (const String error = FieldError(f, value, bytes, KindOf(mode)); !error.empty()) asm_LinkError(f, error, f.Name);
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
  if (f.Relative == 1 || f.Address == 0 || IsDataDirective(f.Mnemonic)) return asm_AssembleAgain(f, asm_AnyWidth);
  // Without a width prefix a value below -8 means no width; the 8-byte field
  // would take it all the same. Assembled again with the value known, the
  // statement is refused as when it stands after the definition.
  if (f.Relative == asm_FixupBareImmediate && v.Value < -8 && f.Size == 0xC0) return asm_AssembleAgain(f, asm_AnyWidth);
  Patch(f, v.Value);
}

#include "assembler/instructions65.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "assembler/listing.h"
#include "assembler/mnemonic_index.h"
#include "assembler/options.h"
#include "assembler/statement_parts.h"
#include "assembler/symbols.h"
#include "cpu65/disassembler.h"
#include "cpu65/modes.h"
#include "cpu65/opcode_table.h"
#include "memory/mmu.h"
#include "tools/number_text.h"

namespace {

const char* const kUnknownMnemonic = "*** Error: Unknown mnemonic";
const char* const kModeNotPossible = "*** Error: Addressing mode not possible for this mnemonic";
const char* const kTooFar = "*** Error: Address too far away for branch";

constexpr uint8_t kPrefixByte[] = {0, 0x42, 0xCB, 0xDB};

// The operand as the rows see it: "(12),Y" is prefix "(", argument "12" and
// suffix "),Y" (compared in upper case).
struct Operand {
  std::string_view Prefix;
  std::string_view Argument;
  std::string_view Suffix;
};

Operand Split(std::string_view operand) {
  Operand o;
  if (!operand.empty() && (operand[0] == '#' || operand[0] == '(' || operand[0] == '[')) {
    o.Prefix = operand.substr(0, 1);
    operand.remove_prefix(1);
  }
  bool quoted = false;
  size_t end = operand.size();
  for (size_t i = 0; i < operand.size(); ++i) {
    const char c = operand[i];
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == ')' || c == ',' || c == ']')) {
      end = i;
      break;
    }
  }
  o.Argument = operand.substr(0, end);
  o.Suffix = operand.substr(end);
  return o;
}

uint8_t Upper(char c) { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c); }

// Prefixes and suffixes are a few bytes: compared in place, not by a call.
// The rows spell them in upper case.
bool Same(const Bytes& row, std::string_view text) {
  if (row.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (row[i] != Upper(text[i])) return false;
  return true;
}

// What the search found: the slot and the operand to write (its bytes low
// first), or a failure that ends the search.
struct Match {
  int Slot = -1;
  uint64_t Operand = 0;
  const char* Failure = nullptr;
};

struct Search {
  int64_t Address;
  std::string_view Prefix;
  std::string_view Suffix;
  asm_TermValue Term;
  int ArgBytes;  // 0: no operand at all
  uint64_t Form = asm_OperandForm(Prefix, Suffix);

  // Whether the row takes the operand; in a widening pass a short value may
  // also go into a larger plain form.
  bool Accepts(int slot, bool widen, Match& m) const {
    // Texts too long for a form are compared as they stand.
    const uint64_t rowForm = asm_SlotOperandForm(slot);
    if (rowForm != Form) return false;
    if (rowForm == asm_NoOperandForm && (!Same(cpu65_OpPrefix[slot], Prefix) || !Same(cpu65_OpSuffix[slot], Suffix)))
      return false;
    const cpu65_ModeRow& mode = cpu65_OperandOf(cpu65_OpOperandCode[slot]);
    const uint64_t value = asm_Unsigned(Term.Value);
    m.Slot = slot;
    m.Operand = value;
    switch (mode.Kind) {
      case cpu65_OperandKind::None:
        return ArgBytes == 0;
      case cpu65_OperandKind::Value:
        if (ArgBytes == mode.Bytes) return true;
        return widen && mode.Bytes > ArgBytes && ArgBytes >= 1 && ArgBytes <= 3;
      case cpu65_OperandKind::Branch:
        // A branch needs its target: without one it would silently take 0.
        if (ArgBytes == 0 || ArgBytes > 3) return false;
        m.Operand = mode.Bytes == 1 ? ShortBranch(value, m) : LongBranch(value);
        return true;
      case cpu65_OperandKind::ByteList:
        if (ArgBytes == 0) return false;
        if (Term.Unresolved) m.Operand = (uint64_t{1} << (8 * mode.Bytes)) - 1;
        return true;
      case cpu65_OperandKind::BitDirect:
      case cpu65_OperandKind::BitBranch:
        // Only the processor types that are never selected here have them.
        return false;
    }
    return false;
  }

  // The 8-bit displacement from the end of the two-byte branch; a target out
  // of reach fails the instruction.
  uint64_t ShortBranch(uint64_t target, Match& m) const {
    if (Term.Unresolved) return 0xFF;
    const auto distance = static_cast<int64_t>(target - asm_Unsigned(Address));
    if (distance < -126 || distance > 129) m.Failure = kTooFar;
    return static_cast<uint64_t>(distance - 2) & 0xFF;
  }

  // The 16-bit displacement from the end of the three-byte instruction.
  uint64_t LongBranch(uint64_t target) const {
    return Term.Unresolved ? 0xFFFF : (target - asm_Unsigned(Address) - 3) & 0xFFFF;
  }

  bool Pass(std::span<const uint16_t> slots, bool widen, Match& m) const {
    for (uint16_t slot : slots)
      if (Accepts(slot, widen, m)) return true;
    return false;
  }
};

// Writes the instruction's bytes; false when one of them did not go to plain
// memory (io, a failure), whose bytes must then be read back for the listing.
bool Store(int64_t address, const uint8_t* bytes, int count) {
  bool plain = true;
  for (int i = 0; i < count; ++i) {
    if (uint8_t* p = mmu_HostWritePointer(address + i, true)) [[likely]] {
      mmu_HostStore(p, bytes[i]);
    } else {
      mmu_SetByte(address + i, bytes[i], true);
      plain = false;
    }
  }
  return plain;
}

// The instruction's disassembly, kept from statement to statement; never
// destroyed, as the program thread may still assemble while exit() runs.
Bytes& disassembly = *new Bytes();

// The bytes as written, then the disassembler's mnemonic in an
// eight-column field and its operand. Bytes in plain memory read back as
// they were written, so they are taken from the instruction itself.
void AppendListingText(Bytes& text, int64_t address, const uint8_t* bytes, int count, bool plain) {
  const size_t start = text.size();
  const auto hexLength = static_cast<size_t>(3 * count);
  appendrepeated(text, ' ', std::max(hexLength, static_cast<size_t>(std::max<int64_t>(asm_listBannerWidth, 0))));
  for (int i = 0; i < count; ++i) {
    const uint64_t b = plain ? bytes[i] : asm_Unsigned(mmu_GetByte(address + i, true)) & 0xFF;
    std::copy_n(hexdigitpairs[b].data(), 2, text.begin() + static_cast<std::ptrdiff_t>(start + 3 * static_cast<size_t>(i)));
  }
  disassembly.clear();
  if (plain) cpu65_AppendDisassemblyOf(disassembly, bytes, count, address, true);
  else cpu65_AppendDisassembly(disassembly, address, true);
  const size_t length = disassembly.size();
  const size_t mnemonicLength = length > 3 && disassembly[3] == '.' ? 5 : 3;
  const size_t field = std::min(mnemonicLength, length);
  appendbytes(text, disassembly.data(), field);
  appendrepeated(text, ' ', 8 - mnemonicLength);
  appendbytes(text, disassembly.data() + field, length - field);
}

// The mnemonic as the index keys it: upper case, at most seven bytes.
uint64_t MnemonicKey(std::string_view mnemonic) {
  if (mnemonic.size() > 7) return 0;
  char upper[7];
  for (size_t i = 0; i < mnemonic.size(); ++i) upper[i] = static_cast<char>(Upper(mnemonic[i]));
  return asm_MnemonicKey(std::string_view(upper, mnemonic.size()));
}

}  // namespace

asm_LineResult asm_Asm65Command(int64_t address, std::string_view mnemonic, std::string_view operand,
                                int64_t reservedSize, Bytes& text) {
  const Operand o = Split(operand);
  if (!o.Prefix.empty() && o.Argument.empty() && o.Suffix.empty()) {
    asm_errorText = "*** Error: Empty argument";
    return {1, false, false};
  }
  Search search{address, o.Prefix, o.Suffix, {0, false}, 0};
  if (!o.Argument.empty() || !o.Suffix.empty()) {
    search.Term = asm_EvaluateTerm(o.Argument, true);
    if (!asm_errorText.empty()) return {1, false, false};
    search.ArgBytes = asm_ValueBytes(search.Term.Value);
    // Assembled again in the link phase, the statement keeps its width.
    if (!search.Term.Unresolved && reservedSize > search.ArgBytes && reservedSize <= 4)
      search.ArgBytes = static_cast<int>(reservedSize);
  }
  const asm_MnemonicSlots slots = asm_FindMnemonicKey(MnemonicKey(mnemonic));
  const bool known = !slots.Sized.empty() || !slots.Short.empty();
  Match m;
  // Exact sizes first in both columns, then widening in both.
  const bool found = search.Pass(slots.Sized, false, m) || search.Pass(slots.Short, false, m) ||
                     search.Pass(slots.Sized, true, m) || search.Pass(slots.Short, true, m);
  if (!found) {
    asm_errorText = known ? kModeNotPossible : kUnknownMnemonic;
    return {search.ArgBytes + 1, false, false};
  }
  if (m.Failure != nullptr) {
    asm_errorText = m.Failure;
    return {2, false, false};
  }
  const cpu65_ModeRow& mode = cpu65_OperandOf(cpu65_OpOperandCode[m.Slot]);
  const int operandBytes = mode.Bytes;
  uint8_t bytes[6];
  int size = 0;
  if (m.Slot >= 0x100) bytes[size++] = kPrefixByte[m.Slot >> 8];
  bytes[size++] = static_cast<uint8_t>(m.Slot & 0xFF);
  for (int i = 0; i < operandBytes; ++i) bytes[size++] = static_cast<uint8_t>((m.Operand >> (8 * i)) & 0xFF);
  const bool plain = Store(address, bytes, size);
  asm_errorText.clear();
  if (search.Term.Unresolved)
    asm_AddFixup(o.Argument, operandBytes, mode.Kind == cpu65_OperandKind::Branch && mode.Bytes == 1, 0);
  AppendListingText(text, address, bytes, size, plain);
  return {size, false, true};
}

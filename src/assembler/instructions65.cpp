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

namespace {

const char* const kUnknownMnemonic = "*** Error: Unknown mnemonic";
const char* const kModeNotPossible = "*** Error: Addressing mode not possible for this mnemonic";
const char* const kTooFar = "*** Error: Address too far away for branch";

constexpr uint8_t kPrefixByte[] = {0, 0x42, 0xCB, 0xDB};

// The operand as the rows see it: "(12),Y" is prefix "(", argument "12" and
// suffix "),Y".
struct Operand {
  std::string_view Prefix;
  std::string_view Argument;
  std::string Suffix;  // upper case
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
  for (char c : operand.substr(end)) o.Suffix.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  return o;
}

// Prefixes and suffixes are a few bytes: compared in place, not by a call.
bool Same(const Bytes& row, std::string_view text) {
  if (row.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (row[i] != static_cast<uint8_t>(text[i])) return false;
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

  // Whether the row takes the operand; in a widening pass a short value may
  // also go into a larger plain form.
  bool Accepts(int slot, bool widen, Match& m) const {
    if (!Same(cpu65_OpPrefix[slot], Prefix) || !Same(cpu65_OpSuffix[slot], Suffix)) return false;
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

// The bytes as written, then the disassembler's mnemonic in an
// eight-column field and its operand.
Bytes ListingText(int64_t address, int64_t size, size_t statement) {
  Bytes text;
  // Room for the whole listing line the caller makes of it: address, code
  // column, "// " and the statement.
  text.reserve(asm_ListingAddressWidth + static_cast<size_t>(std::max<int64_t>(asm_listCodeWidth, 0)) + 3 +
               statement);
  for (int64_t i = 0; i < size; ++i) {
    asm_AppendHex(text, asm_Unsigned(mmu_GetByte(address + i, true)) & 0xFF, 2);
    text.push_back(' ');
  }
  asm_PadColumn(text, 0, asm_listBannerWidth);
  const Bytes d = cpu65_Disassemble(address, true).Text;
  const std::string_view disassembled = asm_View(d);
  const size_t mnemonicLength = disassembled.size() > 3 && disassembled[3] == '.' ? 5 : 3;
  asm_AppendText(text, disassembled.substr(0, mnemonicLength));
  asm_AppendText(text, std::string_view("        ").substr(mnemonicLength));
  if (disassembled.size() > mnemonicLength) asm_AppendText(text, disassembled.substr(mnemonicLength));
  return text;
}

}  // namespace

asm_CommandResult asm_Asm65Command(int64_t address, const Bytes& mnemonic, const Bytes& operand,
                                   int64_t reservedSize) {
  const Operand o = Split(asm_View(operand));
  if (!o.Prefix.empty() && o.Argument.empty() && o.Suffix.empty()) {
    asm_errorText = "*** Error: Empty argument";
    return {1, {}};
  }
  Search search{address, o.Prefix, o.Suffix, {0, false}, 0};
  if (!o.Argument.empty() || !o.Suffix.empty()) {
    search.Term = asm_EvaluateTerm(o.Argument, true);
    if (!asm_errorText.empty()) return {1, {}};
    search.ArgBytes = asm_ValueBytes(search.Term.Value);
    // Assembled again in the link phase, the statement keeps its width.
    if (!search.Term.Unresolved && reservedSize > search.ArgBytes && reservedSize <= 4)
      search.ArgBytes = static_cast<int>(reservedSize);
  }
  const asm_MnemonicSlots slots = asm_FindMnemonic(asm_UpperAscii(mnemonic));
  const bool known = !slots.Sized.empty() || !slots.Short.empty();
  Match m;
  // Exact sizes first in both columns, then widening in both.
  const bool found = search.Pass(slots.Sized, false, m) || search.Pass(slots.Short, false, m) ||
                     search.Pass(slots.Sized, true, m) || search.Pass(slots.Short, true, m);
  if (!found) {
    asm_errorText = known ? kModeNotPossible : kUnknownMnemonic;
    return {search.ArgBytes + 1, {}};
  }
  if (m.Failure != nullptr) {
    asm_errorText = m.Failure;
    return {2, {}};
  }
  const cpu65_ModeRow& mode = cpu65_OperandOf(cpu65_OpOperandCode[m.Slot]);
  const int operandBytes = mode.Bytes;
  int64_t at = address;
  if (m.Slot >= 0x100) mmu_SetByte(at++, kPrefixByte[m.Slot >> 8], true);
  mmu_SetByte(at++, m.Slot & 0xFF, true);
  for (int i = 0; i < operandBytes; ++i) mmu_SetByte(at++, static_cast<int64_t>((m.Operand >> (8 * i)) & 0xFF), true);
  asm_errorText.clear();
  const int64_t size = at - address;
  if (search.Term.Unresolved)
    asm_AddFixup(o.Argument, operandBytes, mode.Kind == cpu65_OperandKind::Branch && mode.Bytes == 1, 0);
  return {size, ListingText(address, size, mnemonic.size() + 1 + operand.size())};
}

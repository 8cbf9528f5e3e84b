// The disassembler's instruction level: the row of the opcode, its operand
// fields in encoding order, the alternative mnemonics, and the listing line.
#include "asm68/disassembler.h"

#include <algorithm>
#include <array>

#include "asm68/aliases.h"
#include "asm68/number_fields.h"
#include "cpu68/instruction_set.h"
#include "cpu68/names.h"
#include "tools/conversion.h"
#include "tools/log.h"

namespace {

// Column where the operands start; Text pads the mnemonic with blanks up to it.
constexpr size_t kMnemonicField = 9;

// What one instruction reads as, before the text is put together.
struct Decoded {
  std::string Mnemonic;  // with the condition name, without the size suffix
  std::string Suffix;
  std::array<std::string, 3> Operands;
  int Count = 0;
  bool Wait = false;  // BRA.B to itself

  void Add(std::string text) {
    if (Count < 3) Operands[static_cast<size_t>(Count++)] = std::move(text);
  }
};

std::string RegisterPair() {
  const auto p = static_cast<unsigned>(cpu68_DisAsmFetch(1));
  const unsigned x = p >> 4, y = p & 15;
  const std::string frame = y <= 13 ? std::string(cpu68_RegisterNames[y]) : "???";
  if (x == y) return frame;
  const std::string stack = x <= 14 ? std::string(cpu68_RegisterNames[x]) : "???";
  return stack + "," + frame;
}

// A branch displacement of the size group's width, sign-extended.
int64_t BranchDisplacement(uint8_t group) {
  const int bytes = cpu68_SizeBytes(group);
  return cpu68_SignExtendField(static_cast<uint64_t>(cpu68_DisAsmFetch(bytes)), 8 * bytes);
}

// Each field reads on from cpu68_DisAsmAddress, so the row's fields must be visited in encoding
// order. condition carries the byte of a condition field on to the displacement field after it,
// for the WAIT test.
void ReadField(const cpu68_Instruction& row, int entry, cpu68_OperandField field, Decoded& d, int64_t& condition) {
  const uint8_t size = cpu68_ResolvedSize(field.Size, entry);
  const uint8_t group = cpu68_GroupOfEntry(entry);
  using F = cpu68_Field;
  switch (field.Field) {
    case F::None: break;
    case F::Source: d.Add(cpu68_DisAsmOperand(1, size, row.LongSR)); break;
    case F::Destination: d.Add(cpu68_DisAsmOperand(2, size, row.LongSR)); break;
    case F::Address: d.Add(cpu68_DisAsmOperand(3, size, row.LongSR)); break;
    case F::Condition: d.Mnemonic += cpu68_DisAsmCondition(row.Op == cpu68_Op::Bcc ? 1 : 0, condition); break;
    case F::CounterCondition:
      d.Mnemonic += cpu68_DisAsmCondition(2, condition);
      d.Add(condition >= 0xE0 ? "???" : "R" + cpu68_Hex(static_cast<uint64_t>(condition >> 4), 1));
      break;
    case F::Displacement: {
      const int64_t displacement = BranchDisplacement(group);
      // The displacement counts from the end of the three-byte instruction, so -3 lands on the
      // opcode byte itself.
      d.Wait = row.Op == cpu68_Op::Bcc && group == cpu68_SizeB && condition == 0 && displacement == -3;
      d.Add(cpu68_DisAsmTarget(displacement));
      break;
    }
    case F::RegisterList: d.Add("<" + cpu68_DisAsmRegList() + ">"); break;
    case F::FPRegisterList: d.Add("<" + cpu68_DisAsmFPList() + ">"); break;
    case F::RegisterPair: d.Add(RegisterPair()); break;
    case F::TrapNumber: {
      const auto n = static_cast<uint64_t>(cpu68_DisAsmFetch(1));
      d.Add(n < 16 ? "#" + cpu68_HexFewest(n) : "???");
      break;
    }
    case F::CommandByte: {
      const auto c = static_cast<uint64_t>(cpu68_DisAsmFetch(1));
      d.Add("#" + cpu68_Hex(c, 2) + " (" + cpu68_COPNames[c & 0xFF] + ")");
      break;
    }
    case F::Word: d.Add("#" + cpu68_Hex(static_cast<uint64_t>(cpu68_DisAsmFetch(2)), 4)); break;
  }
}

// The instruction an alias row names: the opcode at .B for sized rows, the
// whole opcode or extension entry otherwise.
int AliasKey(const cpu68_Instruction& row, int entry) {
  // Extension entries (0x100 and up, after a prefix byte) are keyed whole. A sized opcode keys by
  // its low six bits, so 0x54 keys as 0x14.
  return entry < 0x100 && row.Suffixed ? entry & 0x3F : entry;
}

// Each non-empty Fixed text must equal the operand at its position, and all operands flagged in
// Same must be equal. A flagged or fixed position beyond Count fails.
bool Matches(const cpu68_Alias& alias, const Decoded& d) {
  for (int i = 0; i < 3; ++i) {
    const std::string_view fixed = alias.Fixed[static_cast<size_t>(i)];
    if (!fixed.empty() && (i >= d.Count || d.Operands[static_cast<size_t>(i)] != fixed)) return false;
  }
  const std::string* first = nullptr;
  for (int i = 0; i < 3; ++i) {
    if (!((alias.Same >> i) & 1)) continue;
    if (i >= d.Count) return false;
    if (first && *first != d.Operands[static_cast<size_t>(i)]) return false;
    first = &d.Operands[static_cast<size_t>(i)];
  }
  return true;
}

// The first alias in table order that matches is applied. Its mnemonic, if any, replaces the
// decoded one, and Kept picks the operands that stay, in order; the suffix is left as it is.
void ApplyAlias(const cpu68_Instruction& row, int entry, Decoded& d) {
  const int key = AliasKey(row, entry);
  for (const cpu68_Alias& alias : cpu68_Aliases) {
    if (key < alias.First || key > alias.Last || !Matches(alias, d)) continue;
    if (!alias.Mnemonic.empty()) d.Mnemonic = alias.Mnemonic;
    Decoded kept = d;
    kept.Count = 0;
    for (int i = 0; i < d.Count; ++i)
      if ((alias.Kept >> i) & 1) kept.Add(d.Operands[static_cast<size_t>(i)]);
    d = kept;
    return;
  }
}

std::string Text(const Decoded& d) {
  if (d.Wait) return "WAIT";
  std::string mnemonic = d.Mnemonic + d.Suffix;
  if (d.Count == 0) return mnemonic;
  mnemonic.resize(kMnemonicField, ' ');
  for (int i = 0; i < d.Count; ++i) mnemonic += (i ? "," : "") + d.Operands[static_cast<size_t>(i)];
  return mnemonic;
}

// The block moves of registers to memory report what they read.
void LogRegisterStore(int entry, const Decoded& d) {
  // Entry 0x183 and every size of opcode 0x14 are logged; operand 0 is the "<...>" list with its
  // brackets cut off.
  const char* tag = entry == 0x183 ? "83" : (entry < 0x100 && (entry & 0x3F) == 0x14) ? "14" : nullptr;
  if (!tag || d.Count < 2) return;
  const std::string& list = d.Operands[0];
  printlog(std::string(tag) + ": param1 = " + list.substr(1, list.size() - 2));
  printlog(std::string(tag) + ": param2 = " + d.Operands[1]);
}

std::string InstructionText(const cpu68_Instruction& row, int entry) {
  Decoded d;
  d.Mnemonic = row.Mnemonic;
  if (row.Suffixed) d.Suffix = cpu68_DisAsmSize(cpu68_GroupOfEntry(entry));
  int64_t condition = -1;
  for (const cpu68_OperandField& field : row.Operands) ReadField(row, entry, field, d, condition);
  // Logged before ApplyAlias, while the operands are still in encoding order.
  LogRegisterStore(entry, d);
  ApplyAlias(row, entry, d);
  return Text(d);
}

}  // namespace

void cpu68_DisAsm() {
  cpu68_DisAsmBytes.clear();
  int entry = static_cast<int>(cpu68_DisAsmFetch(1));
  cpu68_DisAsmComment.clear();
  const cpu68_Instruction* row = cpu68_InstructionOf(entry);
  if (row && row->Op == cpu68_Op::Prefix) {
    entry = 0x100 + static_cast<int>(cpu68_DisAsmFetch(1));
    row = cpu68_InstructionOf(entry);
  }
  cpu68_DisAsmText = row ? InstructionText(*row, entry) : "???";
  cpu68_DisAsmText += cpu68_DisAsmComment;
}

cpu68_DisAsmListing cpu68_DisAsmLine(int64_t address, int64_t width) {
  // Far-out widths behave as the nearest sensible one, without overflow.
  width = std::clamp<int64_t>(width, -1000000, 1000000);
  int64_t bytesField = 52, textField = 56;
  // From width 110 up the fields stay 52 and 56; below it, half the shortfall comes off each. For
  // width 80, half is 15, so the bytes field is 37 and the text field 80 + 15 - 54 = 41, making 79
  // characters with the blank. For width 0 the bytes field (-3) is dropped and one text character
  // stays.
  if (width <= 109) {
    const int64_t half = (110 - width) / 2;
    bytesField = 52 - half;
    textField = width + half - 54;
  }
  cpu68_DisAsmAddress = address;
  cpu68_DisAsm();
  std::string line;
  if (bytesField >= 1) {
    line = cpu68_Hex(static_cast<uint64_t>(address), 10) + ": " + cpu68_DisAsmBytes;
    line.resize(static_cast<size_t>(bytesField), ' ');
  }
  line += ' ';
  if (textField >= 1) line += cpu68_DisAsmText.substr(0, static_cast<size_t>(textField));
  // The length is how far the reads moved cpu68_DisAsmAddress, taken unsigned so a wrap at the top
  // of the range still gives the byte count.
  return {bytesfromstring(line), static_cast<int64_t>(static_cast<uint64_t>(cpu68_DisAsmAddress) - static_cast<uint64_t>(address))};
}

#include "cpu65/disassembler.h"

#include <algorithm>
#include <iterator>

#include "cpu65/cop_names_65.h"
#include "cpu65/cpu65.h"
#include "cpu65/opcode_table.h"
#include "memory/mmu.h"
#include "tools/number_text.h"

namespace {

constexpr int64_t kAddressMask = 0xFFFFFF;

// address + offset as the address bus sees it: wrapping, never overflowing.
int64_t After(int64_t address, int64_t offset) {
  return static_cast<int64_t>(static_cast<uint64_t>(address) + static_cast<uint64_t>(offset));
}

uint8_t ReadByte(int64_t address) {
  const auto value = mmu_GetByte(address, true);
  return value < 0 ? 0 : static_cast<uint8_t>(value);
}

// The bytes of one instruction, prefix byte included (at most a prefix, the
// opcode and four operand bytes).
struct Instruction {
  int64_t Address = 0;  // of the first byte
  uint8_t Bytes[6] = {};
  int Slot = 0;
  int PrefixBytes = 0;  // 1 after a 65QV24 prefix
  const cpu65_ModeRow* Mode = nullptr;

  uint8_t Operand(int i) const { return Bytes[PrefixBytes + 1 + i]; }
  // Little-endian value of the first count operand bytes.
  uint32_t Value(int count) const {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | Operand(i);
    return value;
  }
  int64_t Length() const { return 1 + PrefixBytes + Mode->Bytes; }
};

int PrefixPage(uint8_t op) {
  switch (op) {
    case 0x42: return 1;
    case 0xCB: return 2;
    case 0xDB: return 3;
    default: return 0;
  }
}

// Decodes the instruction whose byte at offset i read(i) gives; only the
// bytes the instruction has are read.
template <class Read>
Instruction Decode(int64_t address, Read read) {
  Instruction in;
  in.Address = address;
  in.Bytes[0] = read(0);
  in.Slot = in.Bytes[0];
  if (cpu65_CPUType == cpu_Type65QV24) {
    // The byte after a prefix is always an opcode of that page, even $42.
    if (const int page = PrefixPage(in.Bytes[0]); page != 0) {
      in.Bytes[1] = read(1);
      in.Slot = page * 256 + in.Bytes[1];
      in.PrefixBytes = 1;
    }
  }
  in.Mode = &cpu65_OperandOf(cpu65_OpOperandCode[in.Slot]);
  // In the order the operand is written out (a reading io slot sees it so):
  // a value highest byte first, a bit branch's direct-page byte first.
  const int first = in.PrefixBytes + 1;
  const int room = static_cast<int>(std::size(in.Bytes)) - first;
  const int count = in.Mode->Kind == cpu65_OperandKind::None ? 0 : std::min<int>(in.Mode->Bytes, room);
  if (in.Mode->Kind == cpu65_OperandKind::BitBranch) {
    for (int i = 0; i < count; ++i) in.Bytes[first + i] = read(first + i);
  } else {
    for (int i = count - 1; i >= 0; --i) in.Bytes[first + i] = read(first + i);
  }
  return in;
}

void AppendHex(Bytes& out, uint32_t value, int digits) {
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(digits));
  uint8_t* p = out.data() + at;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *p++ = hexdigits[(value >> shift) & 15];
}

void Append(Bytes& out, const Bytes& text) { appendbytes(out, text); }
void Append(Bytes& out, std::string_view text) { appendbytes(out, text); }

// Target and signed displacement of a relative operand: "001000 {-02}".
// nextAddress is the address after the whole instruction.
void AppendBranch(Bytes& out, int64_t nextAddress, uint32_t displacement, int digits) {
  const uint32_t half = digits == 2 ? 0x80 : 0x8000;
  const int64_t signedDisplacement = displacement < half ? displacement : int64_t(displacement) - 2 * half;
  AppendHex(out, static_cast<uint32_t>(After(nextAddress, signedDisplacement) & kAddressMask), 6);
  Append(out, " {");
  if (displacement == 0) {
    out.push_back(' ');
    AppendHex(out, 0, digits);
  } else if (displacement < half) {
    out.push_back('+');
    AppendHex(out, displacement, digits);
  } else {
    out.push_back('-');
    AppendHex(out, 2 * half - displacement, digits);
  }
  out.push_back('}');
}

// Multi-byte vector operands, highest byte first: "44:33>22>11".
void AppendVectorOperand(Bytes& out, const Instruction& in, int count) {
  for (int i = count - 1; i >= 0; --i) {
    AppendHex(out, in.Operand(i), 2);
    if (i == count - 1) out.push_back(':');
    else if (i > 0) out.push_back('>');
  }
}

void AppendBitNumber(Bytes& out, int slot) {
  AppendHex(out, static_cast<uint32_t>((slot >> 4) & 7), 1);
  out.push_back(',');
}

// The operand as its mode writes it.
void AppendOperand(Bytes& out, const Instruction& in) {
  const cpu65_ModeRow& mode = *in.Mode;
  const int64_t nextAddress = After(in.Address, in.Length());
  switch (mode.Kind) {
    case cpu65_OperandKind::None:
      break;
    case cpu65_OperandKind::Value:
      AppendHex(out, in.Value(mode.Bytes), 2 * mode.Bytes);
      break;
    case cpu65_OperandKind::BitDirect:
      AppendBitNumber(out, in.Slot);
      AppendHex(out, in.Operand(0), 2);
      break;
    case cpu65_OperandKind::Branch:
      AppendBranch(out, nextAddress, in.Value(mode.Bytes), 2 * mode.Bytes);
      break;
    case cpu65_OperandKind::BitBranch:
      AppendBitNumber(out, in.Slot);
      AppendHex(out, in.Operand(0), 2);
      out.push_back(',');
      AppendBranch(out, nextAddress, in.Operand(1), 2);
      break;
    case cpu65_OperandKind::ByteList:
      AppendVectorOperand(out, in, mode.Bytes);
      break;
  }
}

constexpr int kCopSlot = 0x02;

int64_t AppendText(Bytes& text, const Instruction& in, bool sized, uint8_t copCommand) {
  const int slot = in.Slot;
  Append(text, sized ? cpu65_OpMnemonicSized[slot] : cpu65_OpMnemonic[slot]);
  text.push_back(' ');
  Append(text, cpu65_OpPrefix[slot]);
  AppendOperand(text, in);
  Append(text, cpu65_OpSuffix[slot]);
  if (slot == kCopSlot) {
    Append(text, " (");
    Append(text, cpu65_COPName(copCommand));
    text.push_back(')');
  }
  return in.Length();
}

}  // namespace

cpu65_Disassembly cpu65_Disassemble(int64_t address, bool sized) {
  cpu65_Disassembly result{0, {}};
  result.Text.reserve(40);
  result.Length = cpu65_AppendDisassembly(result.Text, address, sized);
  return result;
}

int64_t cpu65_AppendDisassembly(Bytes& text, int64_t address, bool sized) {
  const Instruction in = Decode(address, [address](int i) { return ReadByte(After(address, i)); });
  // The COP command byte follows the opcode, which has no operand bytes.
  const uint8_t command = in.Slot == kCopSlot ? ReadByte(After(address, 1)) : 0;
  return AppendText(text, in, sized, command);
}

int64_t cpu65_AppendDisassemblyOf(Bytes& text, const uint8_t* bytes, int64_t count, int64_t address,
                                  bool sized) {
  const auto read = [bytes, count, address](int i) { return i < count ? bytes[i] : ReadByte(After(address, i)); };
  const Instruction in = Decode(address, read);
  return AppendText(text, in, sized, in.Slot == kCopSlot ? read(1) : 0);
}

cpu65_Disassembly cpu65_DisassembleLine(int64_t address) {
  constexpr size_t kBytesField = 25;
  const int64_t a = address & kAddressMask;
  const cpu65_Disassembly instruction = cpu65_Disassemble(a, cpu65_SizedMnemonics);
  cpu65_Disassembly result{instruction.Length, {}};
  Bytes& line = result.Text;
  AppendHex(line, static_cast<uint32_t>(a), 6);
  Append(line, ": ");
  // Bytes past the end of the 24-bit address space are left out.
  for (int64_t i = 0; i < instruction.Length && a + i <= kAddressMask; ++i) {
    AppendHex(line, ReadByte(a + i), 2);
    line.push_back(' ');
  }
  line.resize(kBytesField, ' ');
  line.push_back(' ');
  Append(line, instruction.Text);
  return result;
}

cpu65_Disassembly cpu65_DisassembleLine24(int64_t address) { return cpu65_DisassembleLine(address); }

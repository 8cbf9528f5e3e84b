#include "cpu65/disassembler.h"

#include "cpu65/cop_names_65.h"
#include "cpu65/cpu65.h"
#include "cpu65/opcode_table.h"
#include "memory/mmu.h"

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

// Little-endian value of count bytes from address.
uint32_t ReadValue(int64_t address, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | ReadByte(After(address, i));
  return value;
}

void AppendHex(Bytes& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 15]);
}

void Append(Bytes& out, const Bytes& text) { out.insert(out.end(), text.begin(), text.end()); }
void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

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
void AppendVectorOperand(Bytes& out, int64_t operandAddress, int count) {
  for (int i = count - 1; i >= 0; --i) {
    AppendHex(out, ReadByte(After(operandAddress, i)), 2);
    if (i == count - 1) out.push_back(':');
    else if (i > 0) out.push_back('>');
  }
}

void AppendBitNumber(Bytes& out, int slot) {
  AppendHex(out, static_cast<uint32_t>((slot >> 4) & 7), 1);
  out.push_back(',');
}

// The operand as its mode writes it; nextAddress is the address after the
// whole instruction.
void AppendOperand(Bytes& out, int slot, const cpu65_ModeRow& mode, int64_t opcodeAddress) {
  const int64_t operand = After(opcodeAddress, 1);
  const int64_t nextAddress = After(operand, mode.Bytes);
  switch (mode.Kind) {
    case cpu65_OperandKind::None:
      break;
    case cpu65_OperandKind::Value:
      AppendHex(out, ReadValue(operand, mode.Bytes), 2 * mode.Bytes);
      break;
    case cpu65_OperandKind::BitDirect:
      AppendBitNumber(out, slot);
      AppendHex(out, ReadByte(operand), 2);
      break;
    case cpu65_OperandKind::Branch:
      AppendBranch(out, nextAddress, ReadValue(operand, mode.Bytes), 2 * mode.Bytes);
      break;
    case cpu65_OperandKind::BitBranch:
      AppendBitNumber(out, slot);
      AppendHex(out, ReadByte(operand), 2);
      out.push_back(',');
      AppendBranch(out, nextAddress, ReadByte(After(operand, 1)), 2);
      break;
    case cpu65_OperandKind::ByteList:
      AppendVectorOperand(out, operand, mode.Bytes);
      break;
  }
}

int PrefixPage(uint8_t op) {
  switch (op) {
    case 0x42: return 1;
    case 0xCB: return 2;
    case 0xDB: return 3;
    default: return 0;
  }
}

constexpr int kCopSlot = 0x02;

}  // namespace

cpu65_Disassembly cpu65_Disassemble(int64_t address, bool sized) {
  int64_t opcodeAddress = address;
  int slot = ReadByte(opcodeAddress);
  int prefixBytes = 0;
  if (cpu65_CPUType == cpu_Type65QV24) {
    // The byte after a prefix is always an opcode of that page, even $42.
    if (const int page = PrefixPage(static_cast<uint8_t>(slot)); page != 0) {
      opcodeAddress = After(opcodeAddress, 1);
      slot = page * 256 + ReadByte(opcodeAddress);
      prefixBytes = 1;
    }
  }
  const cpu65_ModeRow& mode = cpu65_OperandOf(cpu65_OpOperandCode[slot]);
  cpu65_Disassembly result{1 + prefixBytes + mode.Bytes, {}};
  Bytes& text = result.Text;
  text.reserve(40);
  Append(text, sized ? cpu65_OpMnemonicSized[slot] : cpu65_OpMnemonic[slot]);
  text.push_back(' ');
  Append(text, cpu65_OpPrefix[slot]);
  AppendOperand(text, slot, mode, opcodeAddress);
  Append(text, cpu65_OpSuffix[slot]);
  if (slot == kCopSlot) {
    Append(text, " (");
    Append(text, cpu65_COPName(ReadByte(After(opcodeAddress, 1))));
    text.push_back(')');
  }
  return result;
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

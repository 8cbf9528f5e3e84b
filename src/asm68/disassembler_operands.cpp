// The operand texts of the disassembler: byte groups, effective addresses,
// register lists, conditions and branch targets.
#include "asm68/disassembler.h"
#include "asm68/number_fields.h"
#include "cpu68/instruction_set.h"
#include "memory/mmu.h"

int64_t cpu68_DisAsmAddress = 0;
// Never destroyed: the monitor on the program thread may still disassemble
// while exit() runs.
String& cpu68_DisAsmBytes = *new String();
String& cpu68_DisAsmText = *new String();
String& cpu68_DisAsmComment = *new String();
bool cpu68_AssembleMode = false;
uint8_t cpu68_SavedPrompt = 0;

namespace {

// Moves the read address on; an address at the top of the range wraps.
void Advance(int64_t count) {
  cpu68_DisAsmAddress = static_cast<int64_t>(static_cast<uint64_t>(cpu68_DisAsmAddress) + static_cast<uint64_t>(count));
}

std::string_view RegisterName(unsigned r) { return cpu68_RegisterNames[r & 15]; }

// A displacement field of bits bits as a sign and digits hex digits: "+05",
// "-80", "00"; the one 4-bit field of the short indexed form is left out when 0.
std::string Displacement(uint64_t v, int bits, int digits) {
  const uint64_t half = uint64_t{1} << (bits - 1);
  if (v < half) {
    if (digits == 1 && v == 0) return {};
    return (v == 0 ? std::string() : std::string("+")) + cpu68_Hex(v, digits);
  }
  const uint64_t magnitude = bits == 64 ? 0 - v : (uint64_t{1} << bits) - v;
  return "-" + cpu68_Hex(magnitude, digits);
}

// A quick immediate (mode 0x00-0x0F) as the core sees it at the size: the
// nibble sign-extended.
uint64_t QuickValue(unsigned r, int64_t size) {
  if (r < 8) return r;
  const uint64_t all = size == cpu68_SizeB ? 0xFF : size == cpu68_SizeW ? 0xFFFF
                       : size == cpu68_SizeL ? 0xFFFFFFFF : ~uint64_t{0};
  return (all & ~uint64_t{15}) | r;
}

// d(Rr) with a 1, 2, 4 or 8-byte displacement; relative to PC, the target goes
// to the comment.
std::string DisplacementOperand(unsigned r, int bytes) {
  const auto v = static_cast<uint64_t>(cpu68_DisAsmFetch(bytes));
  const int bits = 8 * bytes;
  std::string text = Displacement(v, bits, 2 * bytes) + "(" + std::string(RegisterName(r)) + ")";
  if (r == 15) {
    const uint64_t d = bits == 64 ? v : static_cast<uint64_t>(cpu68_SignExtendField(v, bits));
    cpu68_DisAsmComment += " {" + cpu68_Hex(static_cast<uint64_t>(cpu68_DisAsmAddress) + d, 8) + "}";
  }
  return text;
}

// d(Xi,Rr): an extension byte whose high nibble names Xi, then 0, 1, 3 or 7 more
// bytes; the low nibble and those bytes are the displacement.
std::string IndexedOperand(unsigned r, int bytes) {
  const auto x = static_cast<uint64_t>(cpu68_DisAsmFetch(1));
  const auto rest = static_cast<uint64_t>(cpu68_DisAsmFetch(bytes - 1));
  const int bits = 8 * bytes - 4;
  const uint64_t field = ((x & 15) << (bits - 4)) | rest;
  const int digits = bytes == 1 ? 1 : bits / 4;
  return Displacement(field, bits, digits) + "(" + std::string(RegisterName(static_cast<unsigned>(x >> 4))) + "," +
         std::string(RegisterName(r)) + ")";
}

// (Xi,Rr*S): S a register 0-13, or an immediate of 1 or 3 bytes.
std::string ScaledOperand(unsigned r) {
  const auto x = static_cast<unsigned>(cpu68_DisAsmFetch(1));
  const unsigned s = x & 15;
  std::string scale;
  if (s <= 13) scale = RegisterName(s);
  else if (s == 14) scale = "#" + cpu68_Hex(static_cast<uint64_t>(cpu68_DisAsmFetch(1)), 2);
  else scale = "#" + cpu68_Hex(static_cast<uint64_t>(cpu68_DisAsmFetch(3)), 6);
  return "(" + std::string(RegisterName(x >> 4)) + "," + std::string(RegisterName(r)) + "*" + scale + ")";
}

}  // namespace

int64_t cpu68_DisAsmFetch(int64_t count) {
  if (count < 1) return 0;
  uint64_t value = 0;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t byte = mmu_GetByte(cpu68_DisAsmAddress, true);
    if (byte < 0) {
      cpu68_DisAsmBytes += "--";
      value = (value << 8) | 0xFF;
    } else {
      cpu68_DisAsmBytes += cpu68_Hex(static_cast<uint64_t>(byte), 2);
      value = (value << 8) | static_cast<uint64_t>(byte);
    }
    Advance(1);
  }
  cpu68_DisAsmBytes += ' ';
  return static_cast<int64_t>(value);
}

std::string cpu68_DisAsmSize(int64_t group) {
  switch (group) {
    case cpu68_SizeB: case cpu68_SizeW: case cpu68_SizeL: case cpu68_SizeX:
      return std::string(cpu68_SizeSuffix(static_cast<uint8_t>(group)));
    default: return ".?";
  }
}

std::string cpu68_DisAsmOperand(int role, int64_t size, bool srAllowed) {
  const auto b = static_cast<uint8_t>(cpu68_DisAsmFetch(1));
  const cpu68_ModeInfo m = cpu68_ModeOf(b);
  const unsigned r = b & 15;
  const bool allowed = role >= 1 && role <= 3 && ((m.Roles >> role) & 1);
  const std::string reg(RegisterName(r));
  using enum cpu68_Mode;
  switch (m.Mode) {
    case Quick: return allowed ? "#" + cpu68_HexFewest(QuickValue(r, size)) : "???";
    case Register: return allowed ? reg : "???";
    case Immediate8:
      if (role == 2) return "VOID";
      return role == 1 ? "#" + cpu68_Hex(static_cast<uint64_t>(cpu68_DisAsmFetch(1)), 2) : "???";
    case Immediate16: case Immediate32: case Immediate64: {
      // The data is read whatever the role, so the next operand starts in place.
      const auto v = static_cast<uint64_t>(cpu68_DisAsmFetch(m.DataBytes));
      return allowed ? "#" + cpu68_Hex(v, 2 * m.DataBytes) : "???";
    }
    case Indirect: return "(" + reg + ")";
    case PostIncrement: return "(" + reg + ")+";
    case PreDecrement: return "-(" + reg + ")";
    case ScaledIndex: return ScaledOperand(r);
    case StatusRegister: {
      const bool wide = size == cpu68_SizeL || size == cpu68_SizeX;
      if (!allowed || (role == 2 && wide && !srAllowed)) return "???";
      return wide ? "SR" : "CCR";
    }
    case UserStackPointer: return allowed ? "USP" : "???";
    case Displacement: return DisplacementOperand(r, m.DataBytes);
    case Indexed: return IndexedOperand(r, m.DataBytes);
    case Absolute: return cpu68_Hex(static_cast<uint64_t>(cpu68_DisAsmFetch(m.DataBytes)), 2 * m.DataBytes);
    case AbsoluteIndirect:
      return "(" + cpu68_Hex(static_cast<uint64_t>(cpu68_DisAsmFetch(m.DataBytes)), 2 * m.DataBytes) + ")";
    case FPRegister: return allowed ? "FP" + cpu68_Hex(r, 1) : "???";
    case Illegal: break;
  }
  return "???";
}

std::string cpu68_DisAsmRegList() {
  const auto mask = static_cast<unsigned>(cpu68_DisAsmFetch(2));
  std::string text;
  for (unsigned bit = 0; bit < 16; ++bit) {
    if (!((mask >> bit) & 1)) continue;
    if (bit <= 13) {
      if (text.empty()) text = "R";
      text += cpu68_Hex(bit, 1);
    } else {
      if (!text.empty()) text += ',';
      text += RegisterName(bit);
    }
  }
  return text;
}

std::string cpu68_DisAsmFPList() {
  const auto mask = static_cast<unsigned>(cpu68_DisAsmFetch(2));
  std::string text;
  for (unsigned bit = 0; bit < 16; ++bit)
    if ((mask >> bit) & 1) text += (text.empty() ? "FP" : "") + cpu68_Hex(bit, 1);
  return text;
}

std::string cpu68_DisAsmCondition(int kind, int64_t& code) {
  code = cpu68_DisAsmFetch(1);
  if (kind == 2) return std::string(cpu68_ConditionNames[code & 15]);
  if (code > 15) return "??";
  return std::string(kind == 1 ? cpu68_BranchConditionNames[code] : cpu68_ConditionNames[code]);
}

std::string cpu68_DisAsmTarget(int64_t displacement) {
  const uint64_t target = static_cast<uint64_t>(cpu68_DisAsmAddress) + static_cast<uint64_t>(displacement);
  const uint64_t magnitude = displacement < 0 ? 0 - static_cast<uint64_t>(displacement) : static_cast<uint64_t>(displacement);
  return cpu68_Hex(target, 8) + " {" + (displacement < 0 ? "-" : "+") + cpu68_HexFewest(magnitude) + "}";
}

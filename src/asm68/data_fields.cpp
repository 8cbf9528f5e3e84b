/*
 * Writes big-endian operand fields into emulated memory for both assembler front ends.
 * cpu68_StoreField picks a width from the value and a size-code hint, and Store writes at that
 * width. cpu68_WriteConstant parses and range-checks a "#" constant: as hex for the monitor, or as
 * an evaluated term for the file assembler.
 */
#include "asm68/data_fields.h"

#include "asm68/number_fields.h"
#include "asm68/operand_numbers.h"
#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "memory/mmu.h"
#include "tools/log.h"

namespace {

// Widths 1, 2 and 4 keep only the value's low bits; any other width passes the whole value to
// mmu_SetExtended.
void Store(int64_t value, int64_t address, int bytes) {
  switch (bytes) {
    case 1: mmu_SetByte(address, value & 0xFF, true); break;
    case 2: mmu_SetWord(address, value & 0xFFFF, true); break;
    case 4: mmu_SetLong(address, value & 0xFFFFFFFF, true); break;
    default: mmu_SetExtended(address, value, true); break;
  }
}

// The constant's value, or the message that refuses it.
struct Constant {
  int64_t Value = 0;
  String Message;
};

// The file assembler refuses a symbol that is still unresolved, so the constant is always known
// when it is range-checked.
Constant ReadConstant(std::string_view text, cpu68_FrontEnd frontEnd) {
  if (frontEnd == cpu68_FrontEnd::Monitor) {
    const auto v = cpu68_HexNumber(text);
    if (!v) return {0, "*** illegal constant"};
    return {static_cast<int64_t>(*v), ""};
  }
  const asm_TermValue v = asm_EvaluateTerm(text, true);
  if (!asm_errorText.empty()) return {0, asm_errorText};
  if (v.Unresolved) return {0, "*** constant must not be an unresolved symbol"};
  return {v.Value, ""};
}

}  // namespace

int64_t cpu68_StoreField(int64_t value, int64_t address, int64_t hint) {
  int bytes = 8;
  // A width is taken only when the value fits it unsigned and the hint is no wider, checked from
  // narrowest up. For example, 0x1234 with hint 0 gives 2 bytes and 0x12 with hint 0x40 gives 2.
  // Any negative value, or hint 0xC0, gives 8.
  if (value >= 0 && value < 0x100 && hint == 0) bytes = 1;
  else if (value >= 0 && value < 0x10000 && hint < 0x41) bytes = 2;
  else if (value >= 0 && value <= 0xFFFFFFFF && hint < 0x81) bytes = 4;
  Store(value, address, bytes);
  return bytes;
}

int64_t cpu68_AsmStoreArgument(int64_t value, int64_t address, int64_t hint) {
  printlog("cpu68_AsmStoreArgument: " + cpu68_HexFewest(static_cast<uint64_t>(value)));
  return cpu68_StoreField(value, address, hint);
}

int64_t asm_Asm68StoreArgument(int64_t value, int64_t address, int64_t hint) {
  return cpu68_StoreField(value, address, hint);
}

String cpu68_WriteConstant(std::string_view operand, uint8_t opcode, int64_t maximum, int64_t address,
                           cpu68_FrontEnd frontEnd) {
  mmu_SetByte(address, opcode, true);
  const std::string t = cpu68_Tidy(operand, frontEnd);
  if (t.empty() || t[0] != '#') return "*** '#' expected";
  const Constant c = ReadConstant(std::string_view(t).substr(1), frontEnd);
  if (!c.Message.empty()) return c.Message;
  if (c.Value < 0 || c.Value > maximum)
    return "*** constant must be in range from 0..." + cpu68_HexFewest(static_cast<uint64_t>(maximum));
  // The width follows the maximum, not the value: a maximum of 15 gives one byte and 0xFFFF two.
  const int bytes = maximum < 0x100 ? 1 : maximum < 0x10000 ? 2 : maximum <= 0xFFFFFFFF ? 4 : 8;
  Store(c.Value, cpu68_AddressPlus(address, 1), bytes);
  return "";
}

String cpu68_AsmConstant(std::string_view operand, uint8_t opcode, int64_t maximum, int64_t address) {
  return cpu68_WriteConstant(operand, opcode, maximum, address, cpu68_FrontEnd::Monitor);
}

String asm_Asm68Immediate(std::string_view operand, uint8_t opcode, int64_t maximum, int64_t address) {
  return cpu68_WriteConstant(operand, opcode, maximum, address, cpu68_FrontEnd::File);
}

/*
 * Encodes the floating-point register-list statements at the assembly address for both front ends.
 * FPForm fixes A when built, writes the prefix and the extension code, and splits the tidied
 * operand at the comma cpu68_FindComma reports. Store puts the list word right behind the code and
 * the address operand after it. Load puts the address operand first, so its list word moves with
 * the operand's data length. The file wrappers copy each result into asm_errorText.
 */
#include "asm68/list_forms.h"

#include <string>

#include "asm68/data_fields.h"
#include "asm68/effective_address.h"
#include "asm68/number_fields.h"
#include "assembler/assembly_state.h"
#include "memory/mmu.h"
#include "tools/log.h"
#include "tools/monitor_address.h"

namespace {

constexpr const char* kListRefused = "*** illegal adressing-mode for floating point register-list";

struct FPForm {
  explicit FPForm(cpu68_FrontEnd frontEnd) : FrontEnd(frontEnd) {}

  cpu68_FrontEnd FrontEnd;
  // Captured once at construction, so every offset below counts from the address the statement
  // starts at, and nothing here moves it.
  int64_t A = cpu_Monitor_SetAdr;
  std::string Text;
  size_t Comma = 0;

  int64_t At(int64_t offset) const { return cpu68_AddressPlus(A, offset); }

  // The prefix and code at A; false when the operand has no second part.
  bool Begin(std::string_view operand, uint8_t code) {
    // These are written before the comma is looked for, so a statement refused later still leaves
    // these two bytes at A.
    mmu_SetByte(A, 0x01, true);
    mmu_SetByte(At(1), code, true);
    Text = cpu68_Tidy(operand, FrontEnd);
    Comma = cpu68_FindComma(Text, FrontEnd);
    return Comma != std::string::npos;
  }
  std::string_view Before() const { return std::string_view(Text).substr(0, Comma); }
  std::string After() const { return cpu68_Tidy(std::string_view(Text).substr(Comma + 1), FrontEnd); }

  // The address operand: its mode at A + offset and its data behind it; the
  // data bytes, or -1 when the operand is refused.
  int64_t Address(std::string_view text, int64_t offset) const {
    const cpu68_EffectiveAddress ea =
        cpu68_ParseEffectiveAddress(text, {FrontEnd, cpu68_RoleAddress, 0xC0, false, At(offset + 1), 0xC0});
    if (ea.Refused()) return -1;
    mmu_SetByte(At(offset), ea.Mode, true);
    // The mode byte goes at A + offset and the data from the next byte on. The result is the data
    // length, or 0 when the mode carries no data field.
    return ea.DataSize < 0 ? 0 : cpu68_AsmStoreArgument(ea.Data, At(offset + 1), ea.DataSize);
  }

  String Refused(const char* message) const {
    // In the file front end, an expression error already in asm_errorText takes precedence over
    // the fixed message.
    return FrontEnd == cpu68_FrontEnd::File && !asm_errorText.empty() ? asm_errorText : String(message);
  }
};

String Store(cpu68_FrontEnd frontEnd, std::string_view operand, uint8_t code) {
  FPForm f(frontEnd);
  if (!f.Begin(operand, code)) return "*** missing second argument";
  const int64_t mask = cpu68_ParseFPRegisterList(f.Before());
  if (mask < 0 || mask > 0xFFFF) return kListRefused;
  // The bytes are 01, the code, the list word at A+2, the mode at A+4 and the data from A+5.
  mmu_SetWord(f.At(2), mask, true);
  if (f.Address(f.After(), 4) < 0) return f.Refused("*** illegal adressing-mode for parameter 2");
  return "";
}

String Load(cpu68_FrontEnd frontEnd, std::string_view operand, uint8_t code) {
  FPForm f(frontEnd);
  if (!f.Begin(operand, code)) return "*** missing second argument";
  const int64_t n = f.Address(f.Before(), 2);
  if (n < 0) return f.Refused("*** illegal adressing-mode for parameter 1");
  const std::string list = f.After();
  printlog("Register List = " + list + ", size = " + std::to_string(n));
  // The language loads FP0-FP7 with this form; only the store form names all sixteen.
  const int64_t mask = cpu68_ParseFPRegisterList(list);
  if (mask < 0 || mask > 0xFF) return kListRefused;
  printlog("Register List = " + cpu68_HexFewest(static_cast<uint64_t>(mask)));
  // The mode is at A+2 and n data bytes follow from A+3, so the word lands behind them: with n = 8
  // it is at A+11.
  mmu_SetWord(f.At(3 + n), mask, true);
  return "";
}

String IntoErrorText(String message) {
  // Every result, an empty one too, replaces asm_errorText, so a success clears an earlier error.
  asm_errorText = message;
  return message;
}

}  // namespace

String cpu68_AsmFPListStore(std::string_view operand, uint8_t code) { return Store(cpu68_FrontEnd::Monitor, operand, code); }
String cpu68_AsmFPListLoad(std::string_view operand, uint8_t code) { return Load(cpu68_FrontEnd::Monitor, operand, code); }
String asm_Asm68FPListStore(std::string_view operand, uint8_t code) {
  return IntoErrorText(Store(cpu68_FrontEnd::File, operand, code));
}
String asm_Asm68FPListLoad(std::string_view operand, uint8_t code) {
  return IntoErrorText(Load(cpu68_FrontEnd::File, operand, code));
}

/*
 * Builds the register displays of one core from the values cpu68_GetCoreRegister returns for it.
 * The integer display shows R0 to RD, both stack pointers, PC, SR and the SR's bits; the
 * floating-point display shows FP0 to FPF. Each SR bit appears as a letter: upper case wrapped in
 * toggle-inverse codes when set, lower case when clear.
 */
#include "coprocessor/cop68_registers.h"

#include <bit>
#include <string>

#include "cpu68/core.h"
#include "cpu68/machine.h"
#include "tools/number_text.h"

namespace {

constexpr char kToggleInverse = 17;
constexpr char kReturn = 13;

// Inverse video for a set bit; a clear bit shows the lower-case form.
std::string flag(bool set, const std::string& upper, const std::string& lower) {
  // Example: flag(true, "Z", "z") gives 17 'Z' 17, and flag(false, "Z", "z") gives "z"; an empty
  // lower form makes a label that only shows when set.
  return set ? kToggleInverse + upper + kToggleInverse : lower;
}

}  // namespace

String cpu68_RegInfo(int64_t core) {
  auto reg = [core](int slot) { return cpu68_GetCoreRegister(core, slot); };
  String text;
  for (int i = 0; i <= 13; ++i) {
    text += std::string("R") + hexdigits[i] + "=" + hex16string(reg(i));
    // R0–R3, R4–R7 and R8–RB each end with a CR; RC and RD share the last line with the stack
    // pointers that follow.
    if (i == 3 || i == 7 || i == 11)
      text += kReturn;
    else if (i < 13)
      text += ' ';
  }
  const int64_t sr = reg(cpu68_SR);
  // With S set, SP is the supervisor stack and the saved user stack is shown next to it; otherwise
  // it is the reverse. The current pointer is the one in inverse upper case.
  if (sr & cpu68_FlagS)
    text += flag(true, "SSP", "") + "=" + hex16string(reg(cpu68_SP)) + "usp=" + hex16string(reg(cpu68_SavedUSP));
  else
    text += "ssp=" + hex16string(reg(cpu68_SavedSSP)) + flag(true, "USP", "") + "=" + hex16string(reg(cpu68_SP));
  text += kReturn;
  text += "PC=" + hex16string(reg(cpu68_PC)) + " SR=" + hex16string(sr);
  text += "  I=" + hexbyte((sr >> cpu68_MaskShift) & 31);
  text += "  SSR=" + flag(sr & cpu68_FlagS, "S", "u") + flag(sr & cpu68_RunningFlag, "R", "r") +
          flag(sr & cpu68_FlagE, "E", "e");
  text += "  CCR=" + flag(sr & cpu68_FlagN, "N", "n") + flag(sr & cpu68_FlagZ, "Z", "z") +
          flag(sr & cpu68_FlagV, "V", "v") + flag(sr & cpu68_FlagC, "C", "c");
  text += "  Core=" + std::to_string(core);
  return text;
}

String cpu68_FPRegInfo(int64_t core) {
  String text;
  for (int i = 0; i < 16; ++i) {
    const double value = std::bit_cast<double>(cpu68_GetCoreRegister(core, cpu68_FP0 + i));
    // The number is padded with 21 spaces and then cut to 21 characters, so every field has the
    // same width, and longer numbers lose their tail.
    text += std::string("FP") + hexdigits[i] + "=" + (doublestring(value) + std::string(21, ' ')).substr(0, 21);
    // A CR follows FP2, FP5, FP8, FPB and FPE; FPF is followed by a space and then the core
    // number.
    text += i % 3 == 2 ? kReturn : ' ';
  }
  text += "Core=" + std::to_string(core);
  return text;
}

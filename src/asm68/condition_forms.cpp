/*
 * Assembles conditional branches (Bcc, DBcc) and SETcc into emulated memory at cpu_Monitor_SetAdr,
 * in one form for the monitor front end and one for the file assembler. The monitor forms parse
 * the condition themselves and read the target as a hex number. The file forms take the condition
 * code from the caller and evaluate the target as an expression that the link phase may finish.
 * Reach chooses the displacement width for both branch forms, and ReadCounter splits off the DBcc
 * counter register.
 */
#include "asm68/condition_forms.h"

#include <string>

#include "asm68/data_fields.h"
#include "asm68/effective_address.h"
#include "asm68/form_run.h"
#include "asm68/number_fields.h"
#include "asm68/operand_numbers.h"
#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "assembler/options.h"
#include "memory/mmu.h"
#include "tools/log.h"
#include "tools/monitor_address.h"

namespace {

constexpr auto kMonitor = cpu68_FrontEnd::Monitor;
constexpr auto kFile = cpu68_FrontEnd::File;

// Writes the low byte of value at a + offset with supervisor rights; a refused write is not
// reported.
void Byte(int64_t a, int64_t offset, int64_t value) { mmu_SetByte(cpu68_AddressPlus(a, offset), value & 0xFF, true); }

// How a branch's condition or suffix is quoted: two characters, or one when the
// second is the suffix's ".".
std::string QuoteCondition(std::string_view text) {
  return text.size() >= 2 && text[1] == '.' ? std::string(text.substr(0, 1)) : cpu68_QuoteStart(text);
}

// The displacement field of a branch from a to a + d: its width in bytes (1, 2
// or 4) and value, or width 0 when none that the suffix allows reaches.
struct BranchField {
  int Bytes = 0;
  int64_t Value = 0;
};

// Tries the widths from narrowest up, so the first that reaches wins. A width whose size code is
// below the suffix's code is skipped, and a nonzero onlyBytes admits that width alone. A branch to
// its own address (d = 0) gives the byte field 0 - 3 = -3; a target 0x10 ahead gives 0x0D.
BranchField Reach(int64_t d, int size, int onlyBytes) {
  for (int bytes : {1, 2, 4}) {
    const int code = bytes == 1 ? 0x00 : bytes == 2 ? 0x40 : 0x80;
    if (code < size || (onlyBytes && bytes != onlyBytes)) continue;
    // Measured from the end of the instruction: opcode, condition and the field.
    const auto field = static_cast<int64_t>(static_cast<uint64_t>(d) - static_cast<uint64_t>(2 + bytes));
    if (cpu68_FitsSigned(field, 8 * bytes)) return {bytes, field};
  }
  return {};
}

int SizeCodeOf(int bytes) { return bytes == 1 ? 0x00 : bytes == 2 ? 0x40 : 0x80; }

// The counter register of DBcc in front of the first comma; its text and the
// rest, or false when the register is missing or not R0-R13.
struct Counter {
  int Register = -1;
  std::string Rest;
};

Counter ReadCounter(std::string_view text, cpu68_FrontEnd frontEnd) {
  const size_t c = cpu68_FindComma(text, frontEnd);
  if (c == std::string_view::npos) return {-2, ""};
  const int r = cpu68_ParseRegister(text.substr(0, c));
  return {r >= 0 && r <= 13 ? r : -1, cpu68_Tidy(text.substr(c + 1), frontEnd)};
}

}  // namespace

// The condition byte at a + 1 is written before the suffix and target are checked, and the opcode
// at a only on success. A refused statement has therefore changed only the condition byte.
String cpu68_AsmConditionBranch(std::string_view text, uint8_t opcode, bool decrement) {
  const int64_t a = cpu_Monitor_SetAdr;
  const size_t letters = decrement ? 2 : 1;
  const std::string_view tail = text.substr(std::min(letters, text.size()));
  const cpu68_ConditionName cond =
      cpu68_ParseCondition(tail, decrement ? cpu68_ConditionDecrement : cpu68_ConditionBranch);
  std::string rest = cpu68_CollapseBlanks(tail.substr(static_cast<size_t>(cond.Letters)));
  if (cond.Code < 0) return "*** illegal condition for branch";
  Byte(a, 1, cond.Code);
  cpu68_Suffixed s = cpu68_ParseSizeSuffix(rest, 0, kMonitor);
  if (s.Size < 0) return "*** illegal argument length";
  rest = std::move(s.Rest);
  printlog("cpu68_AsmConditionBranch: Zeile = " + rest);
  if (decrement) {
    const Counter counter = ReadCounter(rest, kMonitor);
    if (counter.Register == -2) return "*** missing second argument";
    if (counter.Register < 0) return "*** illegal register";
    // DBcc puts the counter register in the high nibble: condition 3 with R5 gives 3 + 16 * 5 =
    // 0x53, which the disassembler splits back into condition and register.
    Byte(a, 1, cond.Code + 16 * counter.Register);
    rest = counter.Rest;
  }
  printlog("cpu68_AsmConditionBranch: Zeile = " + rest);
  // Only a hex number is accepted as the target here, no symbol or expression.
  const auto target = cpu68_HexNumber(rest);
  if (!target) return "*** illegal address for branch";
  // The distance is taken in unsigned arithmetic, so a target below a or across the top of the
  // range does not overflow.
  const BranchField f = Reach(static_cast<int64_t>(*target - static_cast<uint64_t>(a)), s.Size, 0);
  if (f.Bytes == 0) return "*** illegal address for branch";
  cpu68_AsmStoreArgument(static_cast<int64_t>(cpu68_FieldBits(f.Value, 8 * f.Bytes)), cpu68_AddressPlus(a, 2),
                         SizeCodeOf(f.Bytes));
  // The opcode carries the same size code as the stored field, so the disassembler reads the width
  // that was chosen.
  Byte(a, 0, opcode + SizeCodeOf(f.Bytes));
  return "";
}

// text starts after the condition letters, and the condition byte at a + 1 is written before any
// other check.
String asm_Asm68ConditionBranch(std::string_view text, uint8_t opcode, bool decrement, int code) {
  const int64_t a = cpu_Monitor_SetAdr;
  if (code < 0) return "*** Illegal condition for branch '" + QuoteCondition(text) + "'";
  Byte(a, 1, code);
  cpu68_Suffixed s = cpu68_ParseSizeSuffix(text, 0, kFile);
  if (s.Size < 0) return "*** Illegal argument length '" + cpu68_QuoteStart(text) + "'";
  // No displacement has 8 bytes; a branch written .X can never be placed.
  if (s.Size == 0xC0) return "*** Illegal address for branch";
  std::string target = std::move(s.Rest);
  if (decrement) {
    const Counter counter = ReadCounter(target, kFile);
    if (counter.Register == -2) return "*** Missing second argument";
    if (counter.Register < 0) return "*** Illegal register";
    Byte(a, 1, code + 16 * counter.Register);
    target = counter.Rest;
  }
  // The target is passed with the suffix's size code and a + 2, where the displacement starts. Any
  // message left in asm_errorText ends the statement.
  const asm_TermValue v = asm_EvaluateOrDefer(target, s.Size, 1, cpu68_AddressPlus(a, 2));
  if (!asm_errorText.empty()) return asm_errorText;
  // An unresolved target writes only the opcode with the suffix's size code, and no displacement.
  if (v.Unresolved) {
    Byte(a, 0, opcode + s.Size);
    return "";
  }
  const int64_t d = static_cast<int64_t>(static_cast<uint64_t>(v.Value) - static_cast<uint64_t>(a));
  // Assembled again by the link phase, the branch keeps the width it reserved.
  const int only = asm_linkSizeCode == 0x00 ? 1 : asm_linkSizeCode == 0x40 ? 2 : 0;
  const BranchField f = Reach(d, s.Size, only);
  if (f.Bytes == 0) {
    if (only == 1) return "*** Illegal address for byte-branch";
    if (only == 2) return "*** Illegal address for word-branch";
    return "*** Illegal address for branch";
  }
  asm_Asm68StoreArgument(static_cast<int64_t>(cpu68_FieldBits(f.Value, 8 * f.Bytes)), cpu68_AddressPlus(a, 2),
                         SizeCodeOf(f.Bytes));
  Byte(a, 0, opcode + SizeCodeOf(f.Bytes));
  return asm_errorText;
}

// Opcode at a, condition at a + 1, mode byte at a + 2 and any data from a + 3. The first two are
// written before the operand is parsed, so a refused mode leaves them in memory.
String cpu68_AsmConditionDestination(std::string_view text, uint8_t opcode, bool anySize) {
  const int64_t a = cpu_Monitor_SetAdr;
  const cpu68_ConditionName cond = cpu68_ParseCondition(text, cpu68_ConditionPlain);
  std::string rest = cpu68_CollapseBlanks(text.substr(std::min(static_cast<size_t>(cond.Letters), text.size())));
  if (cond.Code < 0) return "*** illegal condition";
  cpu68_Suffixed s = cpu68_ParseSizeSuffix(rest, 0, kMonitor);
  // No suffix and .B both give size 0, so without anySize only those pass.
  if (s.Size != 0 && !anySize) return "*** illegal argument length";
  Byte(a, 0, opcode);
  Byte(a, 1, cond.Code);
  const cpu68_EffectiveAddress ea = cpu68_AsmEffectiveAddress(s.Rest, cpu68_RoleDestination, 0, false);
  printlog("cpu68_AsmConditionDestination: EA = " + cpu68_HexFewest(static_cast<uint64_t>(ea.Mode)));
  if (ea.Refused()) return "*** illegal adressing-mode for destination";
  Byte(a, 2, ea.Mode);
  // A negative DataSize means the mode has no data field.
  if (ea.DataSize >= 0) cpu68_AsmStoreArgument(ea.Data, cpu68_AddressPlus(a, 3), ea.DataSize);
  return "";
}

// Same layout as the monitor form; the effective address is given a + 3, where its data field
// goes.
String asm_Asm68QV64ConditionDestination(std::string_view text, uint8_t opcode, bool sized, int code) {
  const int64_t a = cpu_Monitor_SetAdr;
  if (code < 0) return "*** Illegal condition '" + QuoteCondition(text) + "'";
  std::string rest(text);
  if (sized) {
    // SETcc exists at .B only: another suffix would make the opcode another instruction.
    cpu68_Suffixed s = cpu68_ParseSizeSuffix(text, 0, kFile);
    if (s.Size != 0) return "*** Illegal argument length '" + cpu68_QuoteStart(text) + "'";
    rest = std::move(s.Rest);
  }
  Byte(a, 0, opcode);
  Byte(a, 1, code);
  const cpu68_EffectiveAddress ea =
      asm_Asm68EffectiveAddress(rest, cpu68_RoleDestination, 0, false, cpu68_AddressPlus(a, 3));
  printlog("asm_Asm68QV64ConditionDestination: EA = " + cpu68_Hex(static_cast<uint64_t>(ea.Mode), 2));
  if (ea.Refused()) return "*** Illegal adressing-mode for destination";
  Byte(a, 2, ea.Mode);
  if (ea.DataSize >= 0) asm_Asm68StoreArgument(ea.Data, cpu68_AddressPlus(a, 3), ea.DataSize);
  return asm_errorText;
}

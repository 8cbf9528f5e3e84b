// One, two and three operands, and the register-list forms of MOVEM, for both
// front ends.
#include "asm68/operand_forms.h"

#include <array>
#include <string>

#include "asm68/data_fields.h"
#include "asm68/effective_address.h"
#include "asm68/form_run.h"
#include "asm68/number_fields.h"
#include "assembler/assembly_state.h"
#include "cpu68/instruction_set.h"
#include "memory/mmu.h"
#include "tools/log.h"
#include "tools/monitor_address.h"

namespace {

// Reads the size suffix and writes the opcode; message gets the refusal of an
// unknown suffix letter.
cpu68_FormRun Begin(const cpu68_FormRequest& r, std::string_view operand, String& message) {
  cpu68_FormRun run(r);
  message = run.Start(operand);
  // Only the monitor's two-operand forms log the data size, and only after a suffix that was
  // accepted.
  if (message.empty() && r.Count == 2 && !run.File())
    printlog(std::string(r.LogName) + ": datalen = " + cpu68_Hex(static_cast<uint64_t>(run.Size), 2));
  return run;
}

String One(const cpu68_FormRequest& r, std::string_view operand) {
  String message;
  cpu68_FormRun run = Begin(r, operand, message);
  if (!message.empty()) return message;
  const int role = r.Roles[0];
  // The mode byte goes at A+1 and the data field from A+2, behind the opcode at A.
  const cpu68_EffectiveAddress ea = run.Parse(run.Text, 0, role, 2);
  if (ea.Refused()) return run.Refusal(0, role, false);
  // VOID where no source is meant: CLR VOID would do nothing.
  if (ea.Mode == 0x1F && role != cpu68_RoleSource) return run.Refusal(0, role, true);
  run.Put(ea, 1);
  return "";
}

// Register list first (registers to memory): the mask, then the memory
// operand in the role the form is given (the file assembler's address; none
// in the monitor, which thus takes a register there too).
String ListFirst(cpu68_FormRun& run, std::string_view first, std::string_view second) {
  // Any of the sixteen mask bits may be set in this direction; a negative result is the parser's
  // refusal.
  const int64_t mask = cpu68_ParseRegisterList(first);
  if (mask < 0 || mask > 0xFFFF) return run.ListRefusal();
  // The list word takes A+1 and A+2, so the memory operand's mode goes to A+3 and its data from
  // A+4.
  run.Word(1, mask);
  const int role = run.Request.Roles[1];
  const cpu68_EffectiveAddress ea = run.Parse(cpu68_CollapseBlanks(second), 1, role, 4);
  // The file assembler reports any refused memory operand as a list error; the monitor names it as
  // parameter 2.
  if (ea.Refused()) return run.File() ? run.ListRefusal() : run.Refusal(2, role, false);
  run.Put(ea, 3);
  return "";
}

// Register list second (memory to registers): the memory operand, then the
// mask. .B and .W moves have no room for SP and PC.
String ListSecond(cpu68_FormRun& run, std::string_view first, std::string_view second) {
  const int role = run.Request.Roles[0];
  const cpu68_EffectiveAddress ea = run.Parse(first, 0, role, 2);
  if (ea.Refused()) return run.File() ? run.ListRefusal() : run.Refusal(1, role, false);
  // n is the memory operand's data length and places the list word at A+2+n: with 4 data bytes,
  // the word is at A+6.
  const int64_t n = run.Put(ea, 1);
  if (!run.File()) printlog("Register List = " + std::string(second) + ", size = " + std::to_string(n));
  const int64_t mask = cpu68_ParseRegisterList(second);
  // A size below 0x80 is a .B or .W move (size codes 0x00 and 0x40), and then the two top mask
  // bits are refused: 0x3FFF passes, 0x4000 fails.
  const int64_t limit = run.Size < 0x80 ? 0x3FFF : 0xFFFF;
  if (mask < 0 || mask > limit) return run.ListRefusal();
  if (!run.File()) printlog("Register List = " + cpu68_HexFewest(static_cast<uint64_t>(mask)));
  run.Word(2 + n, mask);
  return "";
}

// A parsed operand that a role may not take: refused by the parser, or VOID
// (the byte immediate's mode) anywhere but as a source.
bool Unfit(const cpu68_EffectiveAddress& ea, int role) {
  return ea.Refused() || (ea.Mode == 0x1F && role != cpu68_RoleSource);
}

// Two effective addresses, the second behind the first's data field.
String TwoOperands(cpu68_FormRun& run, std::string_view first, std::string_view second) {
  const cpu68_FormRequest& r = run.Request;
  if (!run.File()) printlog(std::string(r.LogName) + ": Source Zeile = " + std::string(first));
  // This is logged before the fit check below, so the monitor logs the data of a refused source
  // too.
  const cpu68_EffectiveAddress a = run.Parse(first, 0, r.Roles[0], 2);
  if (!run.File())
    printlog(std::string(r.LogName) + ": Source arg = " + std::to_string(a.Data) + " = " +
             cpu68_Hex(static_cast<uint64_t>(a.Data), 16));
  if (Unfit(a, r.Roles[0])) return run.Refusal(1, r.Roles[0], false);
  const int64_t k1 = run.Put(a, 1);
  // b's mode byte follows a's data at A+2+k1 and its data starts one byte later: with k1 = 8, the
  // mode is at A+10 and the data from A+11.
  const cpu68_EffectiveAddress b = run.Parse(cpu68_Tidy(second, run.Request.FrontEnd), 1, r.Roles[1], 3 + k1);
  if (Unfit(b, r.Roles[1])) return run.Refusal(2, r.Roles[1], false);
  run.Put(b, 2 + k1);
  return "";
}

String Two(const cpu68_FormRequest& r, std::string_view operand) {
  String message;
  cpu68_FormRun run = Begin(r, operand, message);
  if (!message.empty()) return message;
  const std::string_view text = run.Text;
  const size_t c = cpu68_FindComma(text, r.FrontEnd);
  std::string first, second;
  if (c != std::string_view::npos) {
    first = text.substr(0, c);
    second = text.substr(c + 1);
  } else if (r.SecondOptional) {
    // With no comma in an optional-second form, the same text is read as both operands.
    first = second = text;
  } else {
    return run.Missing("second");
  }
  if (r.SecondOptional && !run.File()) {
    // Only the monitor collapses blanks here, and only for the optional-second forms.
    first = cpu68_CollapseBlanks(first);
    second = cpu68_CollapseBlanks(second);
  }
  // A list role in either position makes this a register-list move; otherwise the two operands are
  // plain effective addresses.
  if (r.Roles[0] == cpu68_RoleList) return ListFirst(run, first, second);
  if (r.Roles[1] == cpu68_RoleList) return ListSecond(run, first, second);
  return TwoOperands(run, first, second);
}

String Three(const cpu68_FormRequest& r, std::string_view operand) {
  String message;
  cpu68_FormRun run = Begin(r, operand, message);
  if (!message.empty()) return message;
  const std::string_view text = run.Text;
  const size_t c1 = cpu68_FindComma(text, r.FrontEnd);
  if (c1 == std::string_view::npos) return run.Missing("second");
  const cpu68_EffectiveAddress a = run.Parse(text.substr(0, c1), 0, r.Roles[0], 2);
  if (Unfit(a, r.Roles[0])) return run.Refusal(1, r.Roles[0], false);
  const int64_t k1 = run.Put(a, 1);
  // The remainder is tidied again before the second comma is looked for. Without one, substr with
  // npos takes the whole remainder as the second operand.
  const std::string rest = cpu68_Tidy(text.substr(c1 + 1), r.FrontEnd);
  const size_t c2 = cpu68_FindComma(rest, r.FrontEnd);
  const std::string_view second = std::string_view(rest).substr(0, c2);
  const cpu68_EffectiveAddress b = run.Parse(second, 1, r.Roles[1], 3 + k1);
  if (Unfit(b, r.Roles[1])) return run.Refusal(2, r.Roles[1], false);
  const int64_t k2 = run.Put(b, 2 + k1);
  const int role3 = r.Roles[2];
  if (c2 == std::string::npos) {
    if (r.ThirdRequired) return run.Missing("third");
    // An omitted third operand is accepted only in a destination role; a source or address role is
    // refused as parameter 3.
    if (role3 != cpu68_RoleDestination) return run.Refusal(3, role3, false);
    // Left out, the third destination is VOID: that result is discarded.
    run.Byte(3 + k1 + k2, 0x1F);
    if (!run.File())
      printlog("cpu68_Asm3Param: length = " + std::to_string(b.DataSize) + ", longSR = " + (r.LongSR ? "true" : "false"));
    return "";
  }
  const cpu68_EffectiveAddress d = run.Parse(std::string_view(rest).substr(c2 + 1), 2, role3, 4 + k1 + k2);
  // Unlike Unfit, this lets the third operand be VOID as a destination too, not only as a source.
  const bool voidAllowed = role3 == cpu68_RoleSource || role3 == cpu68_RoleDestination;
  if (d.Refused() || (d.Mode == 0x1F && !voidAllowed)) return run.Refusal(3, role3, false);
  run.Put(d, 3 + k1 + k2);
  return "";
}

String Encode(const cpu68_FormRequest& r, std::string_view operand) {
  switch (r.Count) {
    case 0: return cpu68_FormRun(r).Start(operand);  // an entry without operands: its opcode alone
    case 1: return One(r, operand);
    case 2: return Two(r, operand);
    // Any count above 2 is handled as three operands.
    default: return Three(r, operand);
  }
}

constexpr auto kMonitor = cpu68_FrontEnd::Monitor;
constexpr auto kFile = cpu68_FrontEnd::File;

// The monitor's log lines name the form.
std::string_view LogName(int count, bool secondOptional) {
  static constexpr std::string_view kNames[4] = {"", "cpu68_Asm1Param", "cpu68_Asm2Param", "cpu68_Asm3Param"};
  // count & 3 keeps the index inside the table; a count of 0 names no form.
  return secondOptional && count == 2 ? "cpu68_Asm2OptParam" : kNames[count & 3];
}

String Page0(cpu68_FrontEnd fe, std::string_view operand, uint8_t opcode, int count, std::array<int, 3> roles,
             bool sized, bool longSR, bool secondOptional = false, bool thirdRequired = true) {
  // thirdRequired defaults to true, so only the two three-operand entry points can let the third
  // operand be left out.
  return Encode({fe, opcode, false, sized, longSR, count, roles, secondOptional, thirdRequired,
                 LogName(count, secondOptional)},
                operand);
}

int RoleOf(cpu68_Field field) {
  switch (field) {
    case cpu68_Field::Source: return cpu68_RoleSource;
    case cpu68_Field::Destination: return cpu68_RoleDestination;
    // Every field that is neither source nor destination reads as an address operand.
    default: return cpu68_RoleAddress;
  }
}

// The extension entry's operands with the roles its row gives them.
cpu68_FormRequest ExtensionRow(cpu68_FrontEnd fe, uint8_t code, bool secondOptional) {
  // Extension entries are unsized and start with no operands. Without a row for 0x100 + code, the
  // count stays 0 and Encode writes the code alone.
  cpu68_FormRequest r{fe, code, true, false, false, 0, {}, secondOptional, true, ""};
  if (const cpu68_Instruction* row = cpu68_InstructionOf(0x100 + code)) {
    for (const cpu68_OperandField& f : row->Operands)
      if (f.IsEffectiveAddress()) r.Roles[static_cast<size_t>(r.Count++)] = RoleOf(f.Field);
  }
  // The name is set after the count is known, so the monitor logs under the matching form name.
  r.LogName = LogName(r.Count, secondOptional);
  return r;
}

// Runs a form behind the prefix byte: 0x01 at A, the form from A + 1 on, and
// A as it was afterwards.
String BehindPrefix(const cpu68_FormRequest& r, std::string_view operand) {
  const int64_t a = cpu_Monitor_SetAdr;
  // The prefix goes at the original A, and A moves one byte on, so the form's opcode lands at A+1
  // and every operand offset shifts by one.
  mmu_SetByte(a, 0x01, true);
  cpu_Monitor_SetAdr = cpu68_AddressPlus(a, 1);
  const String message = Encode(r, operand);
  // A is restored whatever the message, so the caller measures the whole statement from the
  // prefix.
  cpu_Monitor_SetAdr = a;
  return message;
}

// asm_errorText is overwritten with the result, so an empty message clears any earlier error.
void FileExtension(const cpu68_FormRequest& r, std::string_view operand) { asm_errorText = BehindPrefix(r, operand); }

}  // namespace

String cpu68_Asm1Param(std::string_view operand, uint8_t opcode, int role, bool sized, bool longSR) {
  return Page0(kMonitor, operand, opcode, 1, {role}, sized, longSR);
}
String cpu68_Asm2Param(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized, bool longSR) {
  return Page0(kMonitor, operand, opcode, 2, {role1, role2}, sized, longSR);
}
String cpu68_Asm2OptParam(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized) {
  // longSR is always false for this monitor form, while the file version passes its own.
  return Page0(kMonitor, operand, opcode, 2, {role1, role2}, sized, false, true);
}
String cpu68_Asm3Param(std::string_view operand, uint8_t opcode, int role1, int role2, int role3,
                       bool thirdRequired, bool sized, bool longSR) {
  return Page0(kMonitor, operand, opcode, 3, {role1, role2, role3}, sized, longSR, false, thirdRequired);
}

String asm_Asm68OneParam(std::string_view operand, uint8_t opcode, int role, bool sized, bool longSR) {
  return Page0(kFile, operand, opcode, 1, {role}, sized, longSR);
}
String asm_Asm68TwoParam(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized, bool longSR) {
  return Page0(kFile, operand, opcode, 2, {role1, role2}, sized, longSR);
}
String asm_Asm68TwoOptParam(std::string_view operand, uint8_t opcode, int role1, int role2, bool sized, bool longSR) {
  return Page0(kFile, operand, opcode, 2, {role1, role2}, sized, longSR, true);
}
String asm_Asm68ThreeParam(std::string_view operand, uint8_t opcode, int role1, int role2, int role3,
                           bool thirdRequired, bool sized, bool longSR) {
  return Page0(kFile, operand, opcode, 3, {role1, role2, role3}, sized, longSR, false, thirdRequired);
}

void asm_Asm68ExtOneParam(std::string_view operand, uint8_t code, int role) {
  FileExtension({kFile, code, true, false, false, 1, {role}, false, true, ""}, operand);
}
void asm_Asm68ExtSrcDst(std::string_view operand, uint8_t code) {
  // This is the two-operand extension form read as source, then destination.
  asm_Asm68ExtTwoParam(operand, code, cpu68_RoleSource, cpu68_RoleDestination);
}
void asm_Asm68ExtTwoParam(std::string_view operand, uint8_t code, int role1, int role2) {
  FileExtension({kFile, code, true, false, false, 2, {role1, role2}, false, true, ""}, operand);
}
void asm_Asm68ExtTwoOptParam(std::string_view operand, uint8_t code) {
  FileExtension({kFile, code, true, false, false, 2, {cpu68_RoleSource, cpu68_RoleDestination}, true, true, ""},
                operand);
}
void asm_Asm68ExtParams(std::string_view operand, uint8_t code, bool secondOptional) {
  FileExtension(ExtensionRow(kFile, code, secondOptional), operand);
}
String cpu68_AsmExtParams(std::string_view operand, uint8_t code, bool secondOptional) {
  // The monitor version returns the message instead of storing it in asm_errorText.
  return BehindPrefix(ExtensionRow(kMonitor, code, secondOptional), operand);
}

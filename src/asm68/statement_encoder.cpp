/*
 * Turns one assembler statement into bytes in memory for either the monitor or the file assembler.
 * cpu68_EncodeStatement finds the mnemonic's row, and Run sends it by kind to the operand forms,
 * alias rebuilding, the constant, LINK/UNLINK, condition or fixed-byte writers. These write
 * through Put at offsets from the statement address A. cpu_Monitor_SetAdr is read as A at the
 * start and set back to A at the end. asm_Asm68Command wraps the encoder for the file assembler:
 * it drops the fix-up records of a failed statement and lists a good one by disassembling it.
 */
#include "asm68/statement_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "asm68/condition_forms.h"
#include "asm68/data_fields.h"
#include "asm68/disassembler.h"
#include "asm68/effective_address.h"
#include "asm68/list_forms.h"
#include "asm68/mnemonic_table.h"
#include "asm68/number_fields.h"
#include "asm68/operand_forms.h"
#include "assembler/assembly_state.h"
#include "assembler/link_phase.h"
#include "assembler/options.h"
#include "assembler/symbols.h"
#include "cpu68/names.h"
#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/monitor_address.h"

namespace {

using K = cpu68_MnemonicKind;
using FE = cpu68_FrontEnd;

// Holds one statement while it is encoded: Text keeps the written case for expressions, Upper is
// the upper-cased copy used for matching, and A is the address of its first byte.
struct Statement {
  FE FrontEnd;
  std::string_view Text;   // as written
  std::string_view Upper;
  int64_t A;
  std::string_view Mnemonic;  // as the mnemonic list has it, for this front end's roles

  bool File() const { return FrontEnd == FE::File; }
};

// Writes the low byte of value offset bytes past a, at the address cpu68_AddressPlus forms.
void Put(int64_t a, int64_t offset, int64_t value) { mmu_SetByte(cpu68_AddressPlus(a, offset), value & 0xFF, true); }

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// ---- Operands of a row --------------------------------------------------------------------

// The roles of the unnamed alias rows: a one-operand floating-point function
// (the operand stands for both), a division or multiplication whose third
// operand may be left out (VOID).
bool SecondOptional(int entry) {
  // An unnamed alias covering the entry with Same 3 (operands 0 and 1 repeated) marks it as an
  // entry whose one operand may stand for two.
  for (const cpu68_Alias& a : cpu68_Aliases)
    if (a.Mnemonic.empty() && entry >= a.First && entry <= a.Last && a.Same == 3) return true;
  return false;
}
bool ThirdOptional(int entry) {
  // An unnamed alias whose third fixed text is VOID lets the third operand be left out.
  for (const cpu68_Alias& a : cpu68_Aliases)
    if (a.Mnemonic.empty() && entry >= a.First && entry <= a.Last && a.Fixed[2] == "VOID") return true;
  return false;
}

int RoleOf(cpu68_Field f) {
  switch (f) {
    case cpu68_Field::None: return cpu68_RoleNone;
    case cpu68_Field::Source: return cpu68_RoleSource;
    case cpu68_Field::Destination: return cpu68_RoleDestination;
    case cpu68_Field::Address: return cpu68_RoleAddress;
    // Every other field takes the list role.
    default: return cpu68_RoleList;
  }
}

// A sized row that lacks some size groups (EXTB has no .B: that opcode is
// SETcc) refuses their suffixes instead of writing another instruction.
bool GroupRefused(const Statement& s, const cpu68_Instruction& row, std::string_view operand, String& message) {
  if (row.Groups == cpu68_GroupsAll) return false;
  // Without a suffix the default is X, so a row lacking the X group also refuses an unsuffixed
  // operand.
  const cpu68_Suffixed suffix = cpu68_ParseSizeSuffix(operand, cpu68_SizeX, s.FrontEnd);
  // Size >> 6 picks the group bit: .W is 0x40, group 1, and is refused when bit 1 of Groups is
  // clear; an unknown letter (-1) is not refused here.
  if (suffix.Size < 0 || ((row.Groups >> (suffix.Size >> 6)) & 1)) return false;
  message = s.File() ? "*** Illegal argument length '" + std::string(operand.substr(0, 2)) + "'"
                     : "*** illegal argument length";
  return true;
}

String Page0(const Statement& s, const cpu68_Instruction& row, int opcode, std::string_view operand) {
  const cpu68_RoleOverride* changed = cpu68_RoleOverrideOf(s.Mnemonic, s.FrontEnd, row.Entry);
  std::array<int, 3> roles{};
  int count = 0;
  for (size_t i = 0; i < row.Operands.size(); ++i) {
    if (row.Operands[i].Field == cpu68_Field::None) continue;
    // Roles are packed in the order of the non-empty fields, but an override is indexed by the
    // field position i, so it lines up with row.Operands.
    roles[static_cast<size_t>(count++)] = RoleOf(changed ? changed->Roles[i] : row.Operands[i].Field);
  }
  const bool sized = row.Suffixed;
  String message;
  if (sized && GroupRefused(s, row, operand, message)) return message;
  const auto op = static_cast<uint8_t>(opcode);
  const bool sr = changed ? changed->LongSR : row.LongSR;
  const bool file = s.File();
  // The count of non-empty fields picks the form; a two-operand entry covered by a repeat alias
  // uses the optional-second form, whose monitor version takes no long-SR flag.
  switch (count) {
    case 1:
      return file ? asm_Asm68OneParam(operand, op, roles[0], sized, sr) : cpu68_Asm1Param(operand, op, roles[0], sized, sr);
    case 2:
      if (SecondOptional(opcode))
        return file ? asm_Asm68TwoOptParam(operand, op, roles[0], roles[1], sized, sr)
                    : cpu68_Asm2OptParam(operand, op, roles[0], roles[1], sized);
      return file ? asm_Asm68TwoParam(operand, op, roles[0], roles[1], sized, sr)
                  : cpu68_Asm2Param(operand, op, roles[0], roles[1], sized, sr);
    default: {
      // third is true when the third operand is required, that is, when no VOID alias covers the
      // opcode.
      const bool third = !ThirdOptional(opcode);
      return file ? asm_Asm68ThreeParam(operand, op, roles[0], roles[1], roles[2], third, sized, sr)
                  : cpu68_Asm3Param(operand, op, roles[0], roles[1], roles[2], third, sized, sr);
    }
  }
}

String Extension(const Statement& s, const cpu68_Instruction& row, int entry, std::string_view operand) {
  // Extension entries are 0x100 and above; only their low byte is passed to the forms as the code.
  const auto code = static_cast<uint8_t>(entry & 0xFF);
  if (row.Operands[0].Field == cpu68_Field::FPRegisterList || row.Operands[1].Field == cpu68_Field::FPRegisterList) {
    // A row with an FP register list goes to the list forms; the FPMovemToMemory row takes the
    // store direction.
    const bool store = row.Op == cpu68_Op::FPMovemToMemory;
    if (s.File()) return store ? asm_Asm68FPListStore(operand, code) : asm_Asm68FPListLoad(operand, code);
    return store ? cpu68_AsmFPListStore(operand, code) : cpu68_AsmFPListLoad(operand, code);
  }
  if (!s.File()) return cpu68_AsmExtParams(operand, code, SecondOptional(entry));
  // The file form reports through asm_errorText, which is returned as the message.
  asm_Asm68ExtParams(operand, code, SecondOptional(entry));
  return asm_errorText;
}

String Operands(const Statement& s, const cpu68_Instruction* row, int entry, std::string_view operand) {
  // MOVEM and FPMOVEM: the register list written first stores the registers.
  if (row->Op == cpu68_Op::MovemToMemory || row->Op == cpu68_Op::FPMovemToMemory) {
    // Without ">," the list is not written first, so the row of the next entry is used in place of
    // the store row.
    if (s.Upper.find(">,") == std::string_view::npos) row = cpu68_InstructionOf(++entry);
  }
  // Entries below 0x100 are one-byte page-0 opcodes; the rest are on the extension page.
  return entry < 0x100 ? Page0(s, *row, entry, operand) : Extension(s, *row, entry, operand);
}

// ---- Alternative mnemonics ----------------------------------------------------------------------

// The operand text of the instruction an alias stands for: the written
// operands where the alias keeps them, its fixed texts (hex numbers with "$"
// in a source) and repeated operands elsewhere; a size suffix stays in front.
std::string Rebuilt(const Statement& s, const cpu68_Alias& alias, int count, std::string_view operand) {
  std::string suffix;
  // A leading two-character suffix such as ".L" is split off and put back in front of the rebuilt
  // text.
  if (operand.size() >= 2 && operand[0] == '.') {
    suffix = operand.substr(0, 2);
    operand.remove_prefix(2);
  }
  // kept counts the operand positions that the alias takes from the written text.
  const int kept = std::popcount(static_cast<unsigned>(alias.Kept));
  std::vector<std::string> written;
  std::string_view rest = operand;
  // The text is cut at top-level commas into at most kept pieces; the last piece keeps any further
  // commas.
  while (static_cast<int>(written.size()) + 1 < kept) {
    const size_t c = cpu68_FindComma(rest, s.FrontEnd);
    if (c == std::string_view::npos) break;
    written.emplace_back(rest.substr(0, c));
    rest.remove_prefix(c + 1);
  }
  written.emplace_back(rest);
  // Too few operands: the form reports the missing one.
  if (static_cast<int>(written.size()) < kept) return suffix + std::string(operand);
  std::string out = suffix, same;
  size_t next = 0;
  // Each of the row's count positions takes a written operand, a fixed text or the repeated one:
  // with Kept 1, Same 3 and count 2, "X" fills position 0, is saved as same and fills position 1,
  // giving "X,X".
  for (int i = 0; i < count; ++i) {
    std::string text;
    if ((alias.Kept >> i) & 1) {
      text = written[next++];
    } else if (const std::string_view fixed = alias.Fixed[static_cast<size_t>(i)]; !fixed.empty()) {
      // The fixed texts are hex numbers and a source marks hex with "$", so "#1" becomes "#$1"
      // there.
      text = s.File() && fixed[0] == '#' ? "#$" + std::string(fixed.substr(1)) : std::string(fixed);
    } else {
      text = same;
    }
    // Only the first text at a Same position is saved, so every later repeat copies that one.
    if ((alias.Same >> i) & 1 && same.empty()) same = text;
    out += (i ? "," : "") + text;
  }
  return out;
}

// Counts the fields that are not None; Rebuilt builds this many operand positions.
int OperandCount(const cpu68_Instruction& row) {
  int n = 0;
  for (const cpu68_OperandField& f : row.Operands) n += f.Field != cpu68_Field::None;
  return n;
}

String Alias(const Statement& s, const cpu68_Mnemonic& m, std::string_view operand) {
  const cpu68_Alias& alias = *m.Alias;
  const int kept = std::popcount(static_cast<unsigned>(alias.Kept));
  // One operand that stands for two (FPSQR x is FPMUL x,x) takes no second.
  if (alias.Same != 0 && kept == 1 && cpu68_FindComma(operand, s.FrontEnd) != std::string_view::npos)
    return "*** too much parameter";
  const std::string text = Rebuilt(s, alias, OperandCount(*m.Row), operand);
  // The rebuilt text is encoded through the row the alias stands for, split by page as plain
  // operands are.
  return m.Entry < 0x100 ? Page0(s, *m.Row, m.Entry, text) : Extension(s, *m.Row, m.Entry, text);
}

// ---- TRAP, COP, RTD -------------------------------------------------------------------------------

// A coprocessor command named instead of numbered becomes its number.
std::string CommandNumber(const Statement& s, std::string operand) {
  // A text that already starts with "#" is a number and is kept.
  if (!operand.empty() && operand[0] == '#') return operand;
  const std::string name = UpperAscii(operand);
  for (size_t n = 0; n < cpu68_COPNames.size(); ++n) {
    // Names match without regard to case; index n is written as two hex digits after "#" in the
    // monitor or "#$" in a source, so index 5 gives "#05" or "#$05".
    if (UpperAscii(cpu68_COPNames[n]) == name) return (s.File() ? "#$" : "#") + cpu68_Hex(n, 2);
  }
  // An unknown name is passed on unchanged.
  return operand;
}

String Constant(const Statement& s, const cpu68_Mnemonic& m, std::string_view operand) {
  std::string text = cpu68_CollapseBlanks(operand);
  // Sets the upper bound of the constant: 15 by default, 255 for COP and 65535 for RTD.
  int64_t maximum = 15;
  if (m.Row->Op == cpu68_Op::Cop) {
    maximum = 255;
    text = CommandNumber(s, text);
  } else if (m.Row->Op == cpu68_Op::Rtd) {
    maximum = 65535;
  }
  // Byte 0x01 opens the extension page; cpu68_WriteConstant gets the entry's low byte and the
  // address A + 1.
  Put(s.A, 0, 0x01);
  return cpu68_WriteConstant(text, static_cast<uint8_t>(m.Entry & 0xFF), maximum, cpu68_AddressPlus(s.A, 1), s.FrontEnd);
}

// ---- LINK, UNLINK ------------------------------------------------------------------------------

// The register byte at A + offset: one register is the frame register in
// both nibbles; two are the stack register (R0-R14) and the frame register (R0-R13).
String RegisterByte(const Statement& s, std::string_view text, int64_t offset) {
  const std::string rest = cpu68_Tidy(text, s.FrontEnd);
  const size_t c = cpu68_FindComma(rest, s.FrontEnd);
  int stack = -1;
  std::string frameText = rest;
  if (c != std::string::npos) {
    stack = cpu68_ParseRegister(cpu68_Tidy(rest.substr(0, c), s.FrontEnd));
    // The register byte is written only after both registers pass their range checks.
    if (stack < 0 || stack > 14) return "*** illegal stack-register";
    frameText = cpu68_Tidy(rest.substr(c + 1), s.FrontEnd);
  }
  const int frame = cpu68_ParseRegister(frameText);
  if (frame < 0 || frame > 13) return "*** illegal frame-register";
  // One register fills both nibbles, so R5 gives 0x55; with two, the stack register is the high
  // nibble and the frame register the low, so R14,R13 gives 0xED.
  Put(s.A, offset, c == std::string::npos ? frame * 0x11 : stack * 16 + frame);
  return "";
}

String LinkBody(const Statement& s, const cpu68_Mnemonic& m, std::string_view operand) {
  // UNLINK has no displacement, so its register byte follows the prefix and code at A + 2.
  if (m.Row->Op == cpu68_Op::Unlink) return RegisterByte(s, operand, 2);
  const std::string text = cpu68_Tidy(operand, s.FrontEnd);
  const size_t c = cpu68_FindComma(text, s.FrontEnd);
  if (c == std::string::npos) return "*** missing second argument";
  const std::string_view displacement = std::string_view(text).substr(0, c);
  // The prefix is at A, the code at A + 1 and the mode byte at A + 2, so the displacement's data
  // field starts at A + 3.
  const int64_t field = cpu68_AddressPlus(s.A, 3);
  const cpu68_EffectiveAddress ea =
      s.File() ? asm_Asm68EffectiveAddress(displacement, cpu68_RoleSource, cpu68_SizeL, false, field)
               : cpu68_AsmEffectiveAddress(displacement, cpu68_RoleSource, cpu68_SizeL, false);
  if (ea.Refused()) return "*** illegal adressing-mode for displacement";
  Put(s.A, 2, ea.Mode);
  // n counts the bytes after the code byte, so the register byte lands at A + 1 + n: A + 3 without
  // data, or A + 7 after 4 data bytes at A + 3 to A + 6.
  int64_t n = 2;
  // Only a mode with a data field stores one (a negative quick value has none).
  if (ea.DataSize >= 0)
    n += s.File() ? asm_Asm68StoreArgument(ea.Data, field, ea.DataSize) : cpu68_AsmStoreArgument(ea.Data, field, ea.DataSize);
  return RegisterByte(s, std::string_view(text).substr(c + 1), 1 + n);
}

String Link(const Statement& s, const cpu68_Mnemonic& m, std::string_view operand) {
  Put(s.A, 0, 0x01);
  Put(s.A, 1, m.Entry & 0xFF);
  // LinkBody runs with cpu_Monitor_SetAdr at A + 1, the code byte, and it is set back to A
  // afterwards.
  cpu_Monitor_SetAdr = cpu68_AddressPlus(s.A, 1);
  const String message = LinkBody(s, m, operand);
  cpu_Monitor_SetAdr = s.A;
  return message;
}

// ---- Conditions ---------------------------------------------------------------------------------

String Condition(const Statement& s, const cpu68_Mnemonic& m) {
  const size_t letters = m.Text.size();  // B, DB or SET
  const std::string_view tail = s.Text.substr(letters);
  const auto opcode = static_cast<uint8_t>(m.Entry);
  if (m.Row->Op == cpu68_Op::SetCC) {
    if (!s.File()) return cpu68_AsmConditionDestination(tail, opcode, false);
    // For a source, the condition name is read here from at most two characters, and its letters
    // are skipped before the destination; an unknown name gives code -3 and skips nothing.
    const cpu68_ConditionName c = asm_Asm68Condition(tail.substr(0, 2), cpu68_ConditionPlain);
    return asm_Asm68QV64ConditionDestination(tail.substr(std::min<size_t>(c.Letters, tail.size())), opcode, true, c.Code);
  }
  const bool decrement = m.Row->Op == cpu68_Op::DBcc;
  // The monitor's branch form takes the whole statement text and reads the condition itself.
  if (!s.File()) return cpu68_AsmConditionBranch(s.Text, opcode, decrement);
  const cpu68_ConditionName c =
      asm_Asm68Condition(tail.substr(0, 2), decrement ? cpu68_ConditionDecrement : cpu68_ConditionBranch);
  return asm_Asm68ConditionBranch(tail.substr(std::min<size_t>(c.Letters, tail.size())), opcode, decrement, c.Code);
}

String FixedBytes(const Statement& s, const cpu68_Mnemonic& m) {
  // WAIT writes its fixed byte sequence; other byte-only entries write one byte below 0x100, or
  // else the 0x01 prefix and the low byte.
  if (m.Kind == K::Wait) {
    for (size_t i = 0; i < cpu68_WaitBytes.size(); ++i) Put(s.A, static_cast<int64_t>(i), cpu68_WaitBytes[i]);
  } else if (m.Entry < 0x100) {
    Put(s.A, 0, m.Entry);
  } else {
    Put(s.A, 0, 0x01);
    Put(s.A, 1, m.Entry & 0xFF);
  }
  return "";
}

String Run(const Statement& s, const cpu68_Mnemonic& m) {
  // The operand starts where the mnemonic's suffix letters begin, so a suffix in the mnemonic
  // stays at the front of the operand: a 6-character mnemonic text with 2 suffix letters starts
  // the operand at index 4.
  const std::string_view operand = s.Text.substr(m.Text.size() - static_cast<size_t>(m.SuffixLetters));
  switch (m.Kind) {
    case K::Bytes: case K::Wait: return FixedBytes(s, m);
    case K::Operands: return Operands(s, m.Row, m.Entry, operand);
    case K::Alias: return Alias(s, m, operand);
    case K::Constant: return Constant(s, m, operand);
    case K::Link: return Link(s, m, operand);
    case K::Condition: return Condition(s, m);
  }
  return "";
}

}  // namespace

String cpu68_EncodeStatement(cpu68_FrontEnd frontEnd, std::string_view statement, std::string_view upper) {
  // A is taken from cpu_Monitor_SetAdr and restored at the end, so an encoder that moves it leaves
  // the caller's address unchanged.
  const int64_t a = cpu_Monitor_SetAdr;
  const cpu68_Mnemonic* m = cpu68_FindMnemonic(upper);
  String message;
  if (m == nullptr) {
    // An unknown mnemonic that looks like a floating-point statement gets its own message.
    message = cpu68_IsFloatingPointStatement(upper) ? "*** Unknown floating point mnemonic" : "*** Unknown mnemonic";
  } else {
    message = Run({frontEnd, statement, upper, a, m->Text}, *m);
  }
  cpu_Monitor_SetAdr = a;
  return message;
}

asm_CommandResult asm_Asm68Command(int64_t address, const Bytes& mnemonic, const Bytes& operand) {
  cpu_Monitor_SetAdr = address;
  // Mnemonic and operand are joined with nothing between them, because Run cuts the operand at the
  // length of the mnemonic text.
  std::string statement(mnemonic.begin(), mnemonic.end());
  statement.append(operand.begin(), operand.end());
  const std::string upper = UpperAscii(statement);
  // The fix-up count before encoding marks which records this statement adds.
  const size_t records = asm_fixups.size();
  const String message = cpu68_EncodeStatement(FE::File, statement, upper);
  if (!message.empty()) asm_errorText = message;
  // Any error text, whether the encoder's message or one the expression evaluation set during
  // encoding, drops this statement's fix-up records and gives an empty result.
  if (!asm_errorText.empty()) {
    asm_DropFixups(records);
    return {};
  }
  return cpu68_ListingOf(address);
}

asm_CommandResult cpu68_ListingOf(int64_t address) {
  // The disassembler starts at address, and the size below is taken from how far
  // cpu68_DisAsmAddress has moved after it runs.
  cpu68_DisAsmAddress = address;
  cpu68_DisAsmBytes.clear();
  cpu68_DisAsmText.clear();
  cpu68_DisAsm();
  std::string text = cpu68_DisAsmBytes;
  // The byte column is padded or cut to the banner width (a negative width counts as 0) before the
  // instruction text is appended.
  text.resize(static_cast<size_t>(std::max<int64_t>(asm_listBannerWidth, 0)), ' ');
  text += cpu68_DisAsmText;
  // The size is the distance moved, taken in unsigned arithmetic so a wrap past the top of the
  // address range still gives the byte count: from 0x1000 to 0x1003 is 3.
  const int64_t size = static_cast<int64_t>(static_cast<uint64_t>(cpu68_DisAsmAddress) - static_cast<uint64_t>(address));
  return {size, bytesfromstring(text)};
}

void asm_InstallAsm68() {
  // Installs the file assembler's statement hook and link hook.
  asm_Asm68CommandHook = asm_Asm68Command;
  asm_Link68Hook = cpu68_Link68;
}

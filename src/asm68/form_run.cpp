/*
 * Carries out one operand form on the instruction at A, the monitor address taken when the run is
 * built. Start must run first: it sets Size, Text and Entry and writes the opcode byte, and Parse
 * then uses Entry and Size to pick the size each operand is read at. Put writes a parsed operand's
 * mode byte and its data field through the front end's own store. The message helpers give the
 * monitor's or the file assembler's wording, and the file's refusals prefer an error text a deeper
 * parse already left.
 */
#include "asm68/form_run.h"

#include "asm68/data_fields.h"
#include "asm68/number_fields.h"
#include "assembler/assembly_state.h"
#include "cpu68/instruction_set.h"
#include "cpu68/names.h"
#include "memory/mmu.h"
#include "tools/monitor_address.h"

cpu68_FormRun::cpu68_FormRun(const cpu68_FormRequest& request) : Request(request), A(cpu_Monitor_SetAdr) {}

String cpu68_FormRun::Start(std::string_view operand) {
  if (Request.Sized) {
    cpu68_Suffixed s = cpu68_ParseSizeSuffix(operand, 0xC0, Request.FrontEnd);
    // An unknown suffix returns here, before Size, Text or any byte is set.
    if (s.Size < 0)
      return File() ? "*** Illegal argument length '" + cpu68_QuoteStart(operand) + "'" : "*** illegal argument length";
    Size = s.Size;
    Text = std::move(s.Rest);
  } else {
    Text = cpu68_Tidy(operand, Request.FrontEnd);
  }
  // A sized form adds its size code to the opcode: opcode 0x10 with .L (0x80) gives 0x90.
  const int opcode = Request.Opcode + (Request.Sized ? Size : 0);
  // An extension form looks up its row at 0x100 + Opcode, while memory gets only the low byte.
  Entry = Request.Extension ? 0x100 + Request.Opcode : opcode;
  Byte(0, opcode & 0xFF);
  return "";
}

cpu68_EffectiveAddress cpu68_FormRun::Parse(std::string_view text, int index, int role, int64_t patchOffset) const {
  // The size the core reads this operand at: its row's where the row has the
  // operand, else the instruction's size.
  int size = Size;
  // Only operand indices below 3 are looked up, and only a row's effective-address operand
  // overrides Size.
  if (const cpu68_Instruction* row = cpu68_InstructionOf(Entry); row && index < 3) {
    const cpu68_OperandField f = row->Operands[static_cast<size_t>(index)];
    if (f.IsEffectiveAddress()) size = cpu68_ResolvedSize(f.Size, Entry);
  }
  // PatchAddress is A + patchOffset, where a fix-up would later write the data field.
  const cpu68_OperandContext c{Request.FrontEnd, role, size, Request.LongSR, cpu68_AddressPlus(A, patchOffset), Size};
  return cpu68_ParseEffectiveAddress(text, c);
}

int64_t cpu68_FormRun::Put(const cpu68_EffectiveAddress& ea, int64_t offset) const {
  Byte(offset, ea.Mode);
  // A DataSize below 0 means the mode byte stands alone, so 0 field bytes; otherwise the field
  // starts right after it.
  if (ea.DataSize < 0) return 0;
  const int64_t at = cpu68_AddressPlus(A, offset + 1);
  return File() ? asm_Asm68StoreArgument(ea.Data, at, ea.DataSize) : cpu68_AsmStoreArgument(ea.Data, at, ea.DataSize);
}

void cpu68_FormRun::Byte(int64_t offset, int64_t value) const { mmu_SetByte(cpu68_AddressPlus(A, offset), value & 0xFF, true); }

void cpu68_FormRun::Word(int64_t offset, int64_t value) const { mmu_SetWord(cpu68_AddressPlus(A, offset), value & 0xFFFF, true); }

String cpu68_FormRun::Refusal(int parameter, int role, bool smallI) const {
  if (!File()) return "*** illegal adressing-mode for parameter" + (parameter ? " " + std::to_string(parameter) : "");
  // A text set while parsing, such as an immediate's range error, wins over the generic message.
  if (!asm_errorText.empty()) return asm_errorText;
  const String& name = role >= 0 && role < static_cast<int>(cpu68_OperandNames.size())
                           ? cpu68_OperandNames[static_cast<size_t>(role)] : cpu68_OperandNames[0];
  return (smallI ? "*** illegal adressing-mode for " : "*** Illegal adressing-mode for ") + name;
}

String cpu68_FormRun::ListRefusal() const {
  if (!File()) return "*** illegal adressing-mode for register-list";
  if (!asm_errorText.empty()) return asm_errorText;
  return "*** Illegal adressing-mode for " + cpu68_OperandNames[4];
}

String cpu68_FormRun::Missing(std::string_view which) const {
  return (File() ? "*** Missing " : "*** missing ") + std::string(which) + " argument";
}

std::string cpu68_QuoteStart(std::string_view text) { return std::string(text.substr(0, 2)); }

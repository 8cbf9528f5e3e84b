// Building the 1024-slot opcode table: the row builders of the four pages,
// the handler column, and the level filter of a processor type.
#include "cpu65/opcode_table.h"

#include "cpu65/cpu65.h"
#include "cpu65/opcode_rows_ext.h"
#include "cpu65ext/ext_handlers.h"

NeverDestroyed<cpu65_OpcodeColumns> cpu65_OpcodeTable;
constinit std::array<cpu65_Handler, cpu65_SlotCount> cpu65_OpHandler{};
uint64_t cpu65_OpcodeTableVersion = 0;

namespace {

// The next row that cpu65_AddOpcode fills.
int nextRow = 0;

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

void setRow(int slot, std::string_view mnemonic, std::string_view sizedMnemonic, uint8_t level,
            std::string_view prefix, std::string_view suffix, uint8_t operandCode) {
  auto& t = *cpu65_OpcodeTable;
  ++cpu65_OpcodeTableVersion;
  t.Mnemonic[slot] = textBytes(mnemonic);
  t.MnemonicSized[slot] = textBytes(sizedMnemonic);
  t.Level[slot] = level;
  t.Prefix[slot] = textBytes(prefix);
  t.Suffix[slot] = textBytes(suffix);
  t.OperandCode[slot] = operandCode;
}

void addExtPage(int page) {
  for (int i = 0; i < 256; ++i) {
    const cpu65_ExtRow& row = cpu65_ExtOpcodeRows[(page - 1) * 256 + i];
    cpu65_AddOpcode(row.Mnemonic, row.MnemonicSized, cpu65_ExtRowLevel, row.Prefix, row.Suffix,
                    row.OperandCode);
  }
}

}  // namespace

void cpu65_NOP() {}
void cpu65_EmptyHandler() {}

void cpu65_AddOpcode(std::string_view mnemonic, std::string_view sizedMnemonic, uint8_t level,
                     std::string_view prefix, std::string_view suffix, uint8_t operandCode) {
  if (nextRow >= cpu65_SlotCount) return;  // a full table takes no more rows
  setRow(nextRow++, mnemonic, sizedMnemonic, level, prefix, suffix, operandCode);
}

void cpu65_InitOpcodes0() {
  for (const cpu65_OpcodeRow& row : cpu65_Page0Rows)
    cpu65_AddOpcode(row.Mnemonic, row.MnemonicSized, row.Level, row.Prefix, row.Suffix,
                    row.OperandCode);
}

void cpu65_InitOpcodes1() { addExtPage(1); }
void cpu65_InitOpcodes2() { addExtPage(2); }

// Slots $380-$3FF have no instruction on any type.
void cpu65_InitOpcodes3() {
  addExtPage(3);
  for (int slot = 0x380; slot < 0x400; ++slot) cpu65_OpHandler[slot] = cpu65_NOP;
}

void cpu65_InitDispatch() {
  for (int op = 0; op < 256; ++op) cpu65_OpHandler[op] = cpu65_Page0Rows[op].Handler;
  for (int slot = 0x100; slot < 0x380; ++slot) {
    const cpu65_Handler handler = cpu65_ExtHandler(slot);
    cpu65_OpHandler[slot] = handler ? handler : cpu65_NOP;
  }
}

// Rebuilds every column: all rows of the four pages and their handlers, then
// disables what the processor type lacks. COP (slot 2) exists on every type.
void cpu65_BuildOpcodeTable(cpu_CPUType cpuType) {
  auto& t = *cpu65_OpcodeTable;
  nextRow = 0;
  for (int slot = 0; slot < cpu65_SlotCount; ++slot) {
    setRow(slot, "", "", 0, "", "", 0);
    cpu65_OpHandler[slot] = cpu65_EmptyHandler;
  }
  cpu65_InitOpcodes0();
  cpu65_InitOpcodes1();
  cpu65_InitOpcodes2();
  cpu65_InitOpcodes3();
  cpu65_InitDispatch();
  for (int slot = 0; slot < cpu65_SlotCount; ++slot) {
    if (t.Level[slot] <= cpuType || slot == 0x02) continue;
    setRow(slot, "???", "???", cpuType, "", "", 0);
    cpu65_OpHandler[slot] = cpu65_NOP;
  }
  if (cpuType == cpu_Type65QV24) cpu65_Patch65QV24();
  if (cpuType == cpu_Type6502Bits || cpuType == cpu_Type65C02Bits)
    cpu65_PatchBitInstructions(cpuType);
}

void cpu65_SetOpcodeRow(int slot, const cpu65_OpcodeRow& row) {
  setRow(slot, row.Mnemonic, row.MnemonicSized, row.Level, row.Prefix, row.Suffix, row.OperandCode);
  cpu65_OpHandler[slot] = row.Handler;
}

// The 1024-slot 65xx opcode table (slot = page * 256 + opcode byte) that the
// run loop executes from and the assemblers and the disassembler read.
// Page 0 holds the plain opcodes; pages 1-3 the opcodes after the 65QV24
// prefix bytes $42, $CB and $DB.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cpu65/cpu_type.h"
#include "tools/bytes.h"

// An instruction handler: cpu65_PC points after the opcode on entry; the
// handler fetches its own operands.
using cpu65_Handler = void (*)();

inline constexpr int cpu65_SlotCount = 1024;

// The operand form of a row.
enum cpu65_OperandCode : uint8_t {
  cpu65_OperandNone = 0,
  cpu65_Operand1 = 1,        // one byte: immediate, direct page, stack offset, COP command
  cpu65_Operand2 = 2,        // 16-bit value or address
  cpu65_Operand3 = 3,        // 24-bit address
  cpu65_Operand4 = 4,        // 32-bit immediate (pages 1 and 3)
  cpu65_OperandBitDP = 5,    // RMB/SMB direct-page byte; bit number in opcode bits 4-6
  cpu65_OperandRel8 = 11,    // 8-bit branch displacement
  cpu65_OperandRel16 = 12,   // 16-bit displacement (BRL, PER)
  cpu65_OperandBitRel = 13,  // BBR/BBS: direct-page byte, then 8-bit displacement
  cpu65_OperandBlock2 = 32,  // two bytes: MVP/MVN banks, two-operand vector forms
  cpu65_OperandBlock3 = 33,  // three bytes: MOV.V
  cpu65_OperandBlock4 = 34,  // four bytes: ADC.V, SBC.V
};

// One row as data: what the row builders append.
struct cpu65_OpcodeRow {
  std::string_view Mnemonic;       // short: "ORA", "???" for a disabled row
  std::string_view MnemonicSized;  // "ORA.B"; some without size ("BRK", "COP")
  uint8_t Level;                   // lowest cpu_CPUType that has the instruction
  std::string_view Prefix;         // operand text before the value: "#", "(", "[" or empty
  std::string_view Suffix;         // operand text after the value: ",X", "),Y", ...
  uint8_t OperandCode;             // cpu65_OperandCode
  cpu65_Handler Handler;           // page 0: the instruction; other pages: unused
};

// The table: seven parallel columns of 1024 entries. Rebuilt by every cpu65_Init.
struct cpu65_OpcodeColumns {
  std::array<Bytes, cpu65_SlotCount> Mnemonic;
  std::array<Bytes, cpu65_SlotCount> MnemonicSized;
  std::array<uint8_t, cpu65_SlotCount> Level{};
  std::array<Bytes, cpu65_SlotCount> Prefix;
  std::array<Bytes, cpu65_SlotCount> Suffix;
  std::array<uint8_t, cpu65_SlotCount> OperandCode{};
  std::array<cpu65_Handler, cpu65_SlotCount> Handler{};
};
extern cpu65_OpcodeColumns cpu65_OpcodeTable;

// The columns under their own names.
inline auto& cpu65_OpMnemonic = cpu65_OpcodeTable.Mnemonic;
inline auto& cpu65_OpMnemonicSized = cpu65_OpcodeTable.MnemonicSized;
inline auto& cpu65_OpLevel = cpu65_OpcodeTable.Level;
inline auto& cpu65_OpPrefix = cpu65_OpcodeTable.Prefix;
inline auto& cpu65_OpSuffix = cpu65_OpcodeTable.Suffix;
inline auto& cpu65_OpOperandCode = cpu65_OpcodeTable.OperandCode;
inline auto& cpu65_OpHandler = cpu65_OpcodeTable.Handler;

// The 256 rows of page 0 with their handlers, as the 65816 has them.
extern const std::array<cpu65_OpcodeRow, 256> cpu65_Page0Rows;

// Row builders, in the order cpu65_Init calls them.
void cpu65_AddOpcode(std::string_view mnemonic, std::string_view sizedMnemonic, uint8_t level,
                     std::string_view prefix, std::string_view suffix, uint8_t operandCode);
void cpu65_InitOpcodes0();
void cpu65_InitOpcodes1();
void cpu65_InitOpcodes2();
void cpu65_InitOpcodes3();
void cpu65_InitDispatch();
void cpu65_Patch65QV24();
void cpu65_PatchBitInstructions(cpu_CPUType cpuType);

// Empties the table and runs the builders above for a processor type, then
// disables every row above the type (except COP, slot 2) and applies the
// patches of types 1, 3 and 5. The table part of cpu65_Init.
void cpu65_BuildOpcodeTable(cpu_CPUType cpuType);

// Replaces one row, texts and handler (the patches use it).
void cpu65_SetOpcodeRow(int slot, const cpu65_OpcodeRow& row);

// Handlers of empty and disabled slots: both do nothing and skip no operand.
void cpu65_NOP();
void cpu65_EmptyHandler();

// The 1024-slot 65xx opcode table (slot = page * 256 + opcode byte) that the
// run loop executes from and the assemblers and the disassembler read.
// Page 0 holds the plain opcodes; pages 1-3 the opcodes after the 65QV24
// prefix bytes $42, $CB and $DB. How its rows are described and built:
// cpu65/modes.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cpu65/cpu_type.h"
#include "cpu65/modes.h"
#include "tools/bytes.h"
#include "tools/never_destroyed.h"

// An instruction handler: cpu65_PC points after the opcode on entry; the
// handler fetches its own operands.
using cpu65_Handler = void (*)();

inline constexpr int cpu65_SlotCount = 1024;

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
// The text columns are never destroyed: the disassembler and the assemblers
// on the program thread may still read them while exit() runs. The handler
// column, which the run loop executes from, is a plain array of its own, so
// the loop reaches it at a fixed address.
struct cpu65_OpcodeColumns {
  std::array<Bytes, cpu65_SlotCount> Mnemonic;
  std::array<Bytes, cpu65_SlotCount> MnemonicSized;
  std::array<uint8_t, cpu65_SlotCount> Level{};
  std::array<Bytes, cpu65_SlotCount> Prefix;
  std::array<Bytes, cpu65_SlotCount> Suffix;
  std::array<uint8_t, cpu65_SlotCount> OperandCode{};
};
extern NeverDestroyed<cpu65_OpcodeColumns> cpu65_OpcodeTable;

// The columns under their own names.
inline auto& cpu65_OpMnemonic = cpu65_OpcodeTable->Mnemonic;
inline auto& cpu65_OpMnemonicSized = cpu65_OpcodeTable->MnemonicSized;
inline auto& cpu65_OpLevel = cpu65_OpcodeTable->Level;
inline auto& cpu65_OpPrefix = cpu65_OpcodeTable->Prefix;
inline auto& cpu65_OpSuffix = cpu65_OpcodeTable->Suffix;
inline auto& cpu65_OpOperandCode = cpu65_OpcodeTable->OperandCode;
extern std::array<cpu65_Handler, cpu65_SlotCount> cpu65_OpHandler;

// A row whose operand texts and code are those of its mode.
constexpr cpu65_OpcodeRow cpu65_MakeRow(std::string_view mnemonic, std::string_view sizedMnemonic,
                                        uint8_t level, cpu65_Mode mode, cpu65_Handler handler) {
  const cpu65_ModeRow& m = cpu65_ModeOf(mode);
  return {mnemonic, sizedMnemonic, level, m.Prefix, m.Suffix, m.Code, handler};
}

// Grows whenever a row changes, so that what is derived from the table (the
// source assembler's mnemonic index) knows when to rebuild.
extern uint64_t cpu65_OpcodeTableVersion;

// The 256 rows of page 0 with their handlers, as the 65816 has them.
extern const std::array<cpu65_OpcodeRow, 256> cpu65_Page0Rows;

// Slot descriptions are written as lists keyed by slot. At compile time each
// list is checked to bind every slot at most once, inside its range, and then
// placed in slot order; a slot without a description gets `empty`.
template <typename List>
constexpr bool cpu65_EachSlotOnce(const List& list, int first, int count) {
  std::array<bool, cpu65_SlotCount> seen{};
  for (const auto& d : list) {
    const int slot = d.Slot;
    if (slot < first || slot >= first + count || seen[static_cast<size_t>(slot)]) return false;
    seen[static_cast<size_t>(slot)] = true;
  }
  return true;
}

template <size_t Count, typename List, typename T>
constexpr std::array<T, Count> cpu65_PlaceSlots(const List& list, int first, T empty) {
  std::array<T, Count> placed{};
  for (size_t i = 0; i < Count; ++i) {
    placed[i] = empty;
    placed[i].Slot = static_cast<uint16_t>(first + static_cast<int>(i));
  }
  for (const auto& d : list) placed[static_cast<size_t>(d.Slot - first)] = d;
  return placed;
}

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

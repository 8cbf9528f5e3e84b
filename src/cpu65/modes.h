// The addressing modes of the 65xx family, as one table: how each mode's
// operand is written (prefix and suffix text around the value), its operand
// code in the opcode table, how many operand bytes follow the opcode, and what
// kind of value they hold.
//
// How the family's instruction set is described:
// - This table: one row per addressing mode.
// - One description per opcode slot, naming its mode and what it does:
//   page 0 in cpu65/page0_slots.h (texts, level, mode, body), pages 1-3 of
//   the 65QV24 in cpu65ext/ext_slots.h (operation, width, mode, registers;
//   the mnemonics follow from these).
// - Built from them at compile time: the handler of each slot (the executor
//   takes its address from cpu65_EA<mode>, cpu65/addressing.h), the run
//   loop's code for each page-0 opcode (cpu65/fast_loop.cpp; both run the
//   same bodies, on different cores: cpu65/core.h) and the rows of texts
//   (cpu65_Page0Rows, cpu65_ExtOpcodeRows), which cpu65_Init copies into
//   cpu65_OpcodeTable.
// - The disassembler and the assemblers read cpu65_OpcodeTable and, for the
//   operand of a row, cpu65_OperandOf(operand code) below.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The operand form of a row, as the opcode table stores it.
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

// How the operand bytes are written in a listing and typed in an assembler line.
enum class cpu65_OperandKind : uint8_t {
  None,       // no operand
  Value,      // one value of the operand bytes, little-endian: "1234"
  BitDirect,  // bit number from the opcode, then the direct-page byte: "3,12"
  Branch,     // a displacement from the end of the instruction, written as the target
  BitBranch,  // bit number, direct-page byte, then an 8-bit branch: "3,12,1000"
  ByteList,   // separate bytes, highest first: "44:33>22>11"
};

enum class cpu65_Mode : uint8_t {
  Impl,
  Imm8, Imm16, Imm32,
  Dp, DpX, DpY, StackRel,
  Abs, AbsX, AbsY,
  Long, LongX,
  DpInd,         // (dp)
  DpXInd,        // (dp,X)   the index is added before the pointer is read
  DpIndX,        // (dp),X   and after
  DpIndY,        // (dp),Y
  StackRelIndY,  // (sr,S),Y
  DpIndLong, DpIndLongX, DpIndLongY,  // [dp], [dp],X, [dp],Y
  AbsInd,       // (abs)
  AbsXInd,      // (abs,X)
  AbsIndX,      // (abs),X
  AbsIndLong, AbsIndLongX,  // [abs], [abs],X
  Rel8, Rel16,
  BitDp, BitRel,  // RMB/SMB and BBR/BBS
  Block2, Block3, Block4,  // MVP/MVN banks; the direct-page offsets of the vector forms
};

struct cpu65_ModeRow {
  cpu65_Mode Mode;
  std::string_view Prefix;  // "#", "(", "[" or empty
  std::string_view Suffix;  // ",X", "),Y", "]" ... or empty
  cpu65_OperandCode Code;
  uint8_t Bytes;  // operand bytes after the opcode
  cpu65_OperandKind Kind;
};

namespace cpu65_mode_table {
using enum cpu65_Mode;
using K = cpu65_OperandKind;

inline constexpr cpu65_ModeRow kModes[] = {
    {Impl, "", "", cpu65_OperandNone, 0, K::None},
    {Imm8, "#", "", cpu65_Operand1, 1, K::Value},
    {Imm16, "#", "", cpu65_Operand2, 2, K::Value},
    {Imm32, "#", "", cpu65_Operand4, 4, K::Value},
    {Dp, "", "", cpu65_Operand1, 1, K::Value},
    {DpX, "", ",X", cpu65_Operand1, 1, K::Value},
    {DpY, "", ",Y", cpu65_Operand1, 1, K::Value},
    {StackRel, "", ",S", cpu65_Operand1, 1, K::Value},
    {Abs, "", "", cpu65_Operand2, 2, K::Value},
    {AbsX, "", ",X", cpu65_Operand2, 2, K::Value},
    {AbsY, "", ",Y", cpu65_Operand2, 2, K::Value},
    {Long, "", "", cpu65_Operand3, 3, K::Value},
    {LongX, "", ",X", cpu65_Operand3, 3, K::Value},
    {DpInd, "(", ")", cpu65_Operand1, 1, K::Value},
    {DpXInd, "(", ",X)", cpu65_Operand1, 1, K::Value},
    {DpIndX, "(", "),X", cpu65_Operand1, 1, K::Value},
    {DpIndY, "(", "),Y", cpu65_Operand1, 1, K::Value},
    {StackRelIndY, "(", ",S),Y", cpu65_Operand1, 1, K::Value},
    {DpIndLong, "[", "]", cpu65_Operand1, 1, K::Value},
    {DpIndLongX, "[", "],X", cpu65_Operand1, 1, K::Value},
    {DpIndLongY, "[", "],Y", cpu65_Operand1, 1, K::Value},
    {AbsInd, "(", ")", cpu65_Operand2, 2, K::Value},
    {AbsXInd, "(", ",X)", cpu65_Operand2, 2, K::Value},
    {AbsIndX, "(", "),X", cpu65_Operand2, 2, K::Value},
    {AbsIndLong, "[", "]", cpu65_Operand2, 2, K::Value},
    {AbsIndLongX, "[", "],X", cpu65_Operand2, 2, K::Value},
    {Rel8, "", "", cpu65_OperandRel8, 1, K::Branch},
    {Rel16, "", "", cpu65_OperandRel16, 2, K::Branch},
    {BitDp, "#", "", cpu65_OperandBitDP, 1, K::BitDirect},
    {BitRel, "#", "", cpu65_OperandBitRel, 2, K::BitBranch},
    {Block2, "", "", cpu65_OperandBlock2, 2, K::ByteList},
    {Block3, "", "", cpu65_OperandBlock3, 3, K::ByteList},
    {Block4, "", "", cpu65_OperandBlock4, 4, K::ByteList},
};

constexpr bool RowsInModeOrder() {
  for (size_t i = 0; i < std::size(kModes); ++i)
    if (static_cast<size_t>(kModes[i].Mode) != i) return false;
  return true;
}
static_assert(RowsInModeOrder(), "one row per mode, in the order of cpu65_Mode");

// The texts and the operand code name the mode, so an assembler can go back
// from a row of the opcode table to its mode; one operand code always means
// the same bytes.
constexpr bool ModesTellApart() {
  for (const cpu65_ModeRow& a : kModes)
    for (const cpu65_ModeRow& b : kModes) {
      if (&a == &b || a.Code != b.Code) continue;
      if (a.Prefix == b.Prefix && a.Suffix == b.Suffix) return false;
      if (a.Bytes != b.Bytes || a.Kind != b.Kind) return false;
    }
  return true;
}
static_assert(ModesTellApart(), "two modes share texts and code, or one code has two layouts");
}  // namespace cpu65_mode_table

inline constexpr const auto& cpu65_Modes = cpu65_mode_table::kModes;

constexpr const cpu65_ModeRow& cpu65_ModeOf(cpu65_Mode mode) {
  return cpu65_Modes[static_cast<size_t>(mode)];
}

namespace cpu65_mode_table {
// For each operand code the index of the first mode with it, so that going
// from a row to its mode is one load; an unknown code gets row 0.
constexpr std::array<uint8_t, 256> FirstModeByCode() {
  std::array<uint8_t, 256> first{};
  for (size_t code = 0; code < first.size(); ++code)
    for (size_t i = std::size(kModes); i-- > 0;)
      if (kModes[i].Code == code) first[code] = static_cast<uint8_t>(i);
  return first;
}
inline constexpr std::array<uint8_t, 256> kFirstModeByCode = FirstModeByCode();
}  // namespace cpu65_mode_table

// The first mode with the operand code; every mode of a code has the same
// bytes and kind. An unknown code reads as no operand.
constexpr const cpu65_ModeRow& cpu65_OperandOf(uint8_t operandCode) {
  return cpu65_Modes[cpu65_mode_table::kFirstModeByCode[operandCode]];
}

// The number of operand bytes that follow the opcode for an operand code.
constexpr int cpu65_OperandBytes(uint8_t operandCode) { return cpu65_OperandOf(operandCode).Bytes; }

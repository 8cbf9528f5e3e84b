// Effective addresses of the 68QV64 assemblers: one operand's text turned into
// a mode byte and the data field after it (cpu68/instruction_set.h gives the
// modes), with the smallest field that holds the value.
//
// The monitor reads numbers as hex digits; the file assembler reads
// expressions, which may name symbols defined further down: such a value
// takes an all-ones placeholder of the width its width prefix (":B:", ":W:",
// ":L:", ":X:") or asm_unresolvedBits gives, and a fix-up record for the link
// phase. Nothing is written here; the operand forms store the fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "asm68/operand_syntax.h"

// Operand roles of the assemblers: the core's three, and the register list.
inline constexpr int cpu68_RoleNone = 0;
inline constexpr int cpu68_RoleSource = 1;
inline constexpr int cpu68_RoleDestination = 2;
inline constexpr int cpu68_RoleAddress = 3;
inline constexpr int cpu68_RoleList = 4;

struct cpu68_EffectiveAddress {
  int64_t Mode;      // the mode byte 0x00-0xFF, -3 when the operand is refused
  int64_t Data;      // the data field's value, -1 when there is none
  int64_t DataSize;  // the field's width as a size code, -1 when there is none
  friend bool operator==(const cpu68_EffectiveAddress&, const cpu68_EffectiveAddress&) = default;
  bool Refused() const { return Mode < 0 || Mode > 0xFF; }
};
inline constexpr cpu68_EffectiveAddress cpu68_RefusedOperand{-3, -3, -3};

// What the operand is read for.
struct cpu68_OperandContext {
  cpu68_FrontEnd FrontEnd;
  int Role;             // cpu68_RoleSource ... cpu68_RoleAddress, or cpu68_RoleNone
  int Size;             // size code the core decodes the operand at
  bool LongSR;          // SR may be a .L or .X destination
  int64_t PatchAddress; // file assembler: where the data field goes (for fix-ups)
  // The size the statement gives the instruction: its suffix, .X where it has
  // none. The monitor reads an immediate at it, so an extension instruction
  // whose operand the core decodes as a byte still takes #100 as a word.
  int InstructionSize;
};

cpu68_EffectiveAddress cpu68_ParseEffectiveAddress(std::string_view operand, const cpu68_OperandContext& context);

cpu68_EffectiveAddress cpu68_AsmEffectiveAddress(std::string_view operand, int role, int size, bool longSR);
cpu68_EffectiveAddress asm_Asm68EffectiveAddress(std::string_view operand, int role, int size, bool longSR,
                                                 int64_t patchAddress);

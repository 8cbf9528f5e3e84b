// Operand fetch, effective-address functions and the stack: the machinery
// that the handlers of all four opcode pages share. Everything is inline so
// that a handler template over an address function compiles to straight code.
#pragma once

#include <cstdint>

#include "cpu65/cpu65.h"
#include "cpu65/memory_access.h"
#include "cpu65/modes.h"

// Where the operand fetch reads: on the 16-bit types (0-3) the PC is reduced
// to 16 bits first, so an instruction that straddles $FFFF continues at $0000;
// on the 24-bit types the PC is used as it stands. Set by cpu65_Init.
extern int64_t cpu65_FetchReadMask;

// ---- Operand fetch ----------------------------------------------------------------

// One operand byte at the PC; the PC moves past it.
[[gnu::always_inline]] inline uint8_t cpu65_FetchByte() {
  const int64_t pc = cpu65_PC & cpu65_FetchReadMask;
  const uint8_t v = cpu65_CodeByte(pc);
  cpu65_PC = (pc + 1) & cpu65_AddressMask;
  return v;
}

// Two operand bytes fetched one at a time, low first.
[[gnu::always_inline]] inline uint16_t cpu65_FetchOp16() {
  const uint8_t lo = cpu65_FetchByte();
  return static_cast<uint16_t>(lo | (cpu65_FetchByte() << 8));
}

[[gnu::always_inline]] inline uint32_t cpu65_FetchOp24() {
  const uint16_t lo = cpu65_FetchOp16();
  return lo | (static_cast<uint32_t>(cpu65_FetchByte()) << 16);
}

// A 16-bit operand read with one word access, then the PC moves by 2. On the
// 16-bit types a word at $FFFF is fetched as two bytes so that it never reads
// from $10000.
[[gnu::noinline]] uint16_t cpu65_FetchWordWrapped();
[[gnu::always_inline]] inline uint16_t cpu65_FetchWord() {
  const int64_t pc = cpu65_PC & cpu65_FetchReadMask;
  if (pc == 0xFFFF && cpu65_AddressMask == 0xFFFF) [[unlikely]]
    return cpu65_FetchWordWrapped();
  const uint16_t v = cpu65_ReadWord(pc);
  cpu65_PC = (pc + 2) & cpu65_AddressMask;
  return v;
}

// ---- Indexes --------------------------------------------------------------------

// X, or Y:X while the E flag is set.
[[gnu::always_inline]] inline int64_t cpu65_Index16() {
  return cpu65_FlagE ? cpu65_X | (cpu65_Y << 8) : cpu65_X;
}
// X, or Z:Y:X while the E flag is set.
[[gnu::always_inline]] inline int64_t cpu65_Index24() {
  return cpu65_FlagE ? cpu65_X | (cpu65_Y << 8) | ((cpu65_Z & 0xFFFF) << 16) : cpu65_X;
}

// ---- Pointers --------------------------------------------------------------------
// The bytes of a pointer are read from the highest address down.

// 16-bit pointer in the direct page: low byte at D + n, high byte at D + n + 1,
// wrapping inside the page.
[[gnu::always_inline]] inline int64_t cpu65_DirectPointer16(uint8_t n) {
  const uint8_t hi = cpu65_ReadByte(cpu65_D + static_cast<uint8_t>(n + 1));
  return cpu65_ReadByte(cpu65_D + n) | (hi << 8);
}

[[gnu::always_inline]] inline int64_t cpu65_DirectPointer24(uint8_t n) {
  const uint8_t bank = cpu65_ReadByte(cpu65_D + static_cast<uint8_t>(n + 2));
  const uint8_t hi = cpu65_ReadByte(cpu65_D + static_cast<uint8_t>(n + 1));
  return cpu65_ReadByte(cpu65_D + n) | (hi << 8) | (bank << 16);
}

// 16-bit pointer in bank 0 whose high byte wraps inside the bank.
[[gnu::always_inline]] inline int64_t cpu65_Bank0Pointer16(int64_t w) {
  const uint8_t hi = cpu65_ReadByte((w + 1) & 0xFFFF);
  return cpu65_ReadByte(w) | (hi << 8);
}

// 24-bit pointer read at a, a + 1, a + 2 without wrapping.
[[gnu::always_inline]] inline int64_t cpu65_Pointer24(int64_t a) {
  const uint8_t bank = cpu65_ReadByte(a + 2);
  const uint8_t hi = cpu65_ReadByte(a + 1);
  return cpu65_ReadByte(a) | (hi << 8) | (bank << 16);
}

// ---- Effective-address functions ---------------------------------------------------
// Each fetches its operand, leaves the PC after it and returns the address.

// Simple modes of page 0: dp, dp,X, dp,Y (the index wraps inside the direct
// page) and sr,S; none of them wraps the sum itself.
[[gnu::always_inline]] inline int64_t cpu65_EA_Direct() { return cpu65_D + cpu65_FetchByte(); }
[[gnu::always_inline]] inline int64_t cpu65_EA_DirectX() {
  return cpu65_D + static_cast<uint8_t>(cpu65_FetchByte() + cpu65_X);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_DirectY() {
  return cpu65_D + static_cast<uint8_t>(cpu65_FetchByte() + cpu65_Y);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_StackRel() { return cpu65_S + cpu65_FetchByte(); }

[[gnu::always_inline]] inline int64_t cpu65_EA_Absolute() { return cpu65_DBR + cpu65_FetchOp16(); }
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsoluteX() {
  return cpu65_DBR + ((cpu65_FetchOp16() + cpu65_Index16()) & 0xFFFF);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsoluteY() {
  return cpu65_DBR + ((cpu65_FetchOp16() + cpu65_Y) & 0xFFFF);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_Long() { return cpu65_FetchOp24(); }
[[gnu::always_inline]] inline int64_t cpu65_EA_LongX() { return cpu65_FetchOp24() + cpu65_Index24(); }

[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirect() {
  return cpu65_DBR + cpu65_DirectPointer16(cpu65_FetchByte());
}
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndexedIndirect() {
  const uint8_t t = static_cast<uint8_t>(cpu65_FetchByte() + cpu65_X);
  return cpu65_DBR + cpu65_DirectPointer16(t);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectX() {
  return cpu65_DBR + ((cpu65_DirectPointer16(cpu65_FetchByte()) + cpu65_Index16()) & 0xFFFF);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectY() {
  return cpu65_DBR + ((cpu65_DirectPointer16(cpu65_FetchByte()) + cpu65_Y) & 0xFFFF);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_StackRelIndirectY() {
  const int64_t a = cpu65_S + cpu65_FetchByte();
  const uint8_t hi = cpu65_ReadByte(a + 1);
  return cpu65_DBR + (((cpu65_ReadByte(a) | (hi << 8)) + cpu65_Y) & 0xFFFF);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectLong() {
  return cpu65_DirectPointer24(cpu65_FetchByte());
}
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectLongX() {
  return cpu65_DirectPointer24(cpu65_FetchByte()) + cpu65_Index24();
}
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectLongY() {
  return cpu65_DirectPointer24(cpu65_FetchByte()) + cpu65_Y;
}
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirect() {
  return cpu65_DBR + cpu65_Bank0Pointer16(cpu65_FetchWord());
}
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirectX() {
  return cpu65_DBR + ((cpu65_Bank0Pointer16(cpu65_FetchWord()) + cpu65_Index16()) & 0xFFFF);
}
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirectLong() {
  return cpu65_Pointer24(cpu65_DBR + cpu65_FetchWord());
}
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirectLongX() {
  return cpu65_Pointer24(cpu65_DBR + cpu65_FetchWord()) + cpu65_Index24();
}
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndexedIndirect() {
  const int64_t t = (cpu65_FetchWord() + cpu65_Index16()) & 0xFFFF;
  return cpu65_DBR + cpu65_Bank0Pointer16(t);
}

// The address of a memory mode: the one place where a mode meets its address
// function, so that every handler template over a mode compiles to straight code.
template <cpu65_Mode M>
[[gnu::always_inline]] inline int64_t cpu65_EA() {
  using enum cpu65_Mode;
  if constexpr (M == Dp) return cpu65_EA_Direct();
  else if constexpr (M == DpX) return cpu65_EA_DirectX();
  else if constexpr (M == DpY) return cpu65_EA_DirectY();
  else if constexpr (M == StackRel) return cpu65_EA_StackRel();
  else if constexpr (M == Abs) return cpu65_EA_Absolute();
  else if constexpr (M == AbsX) return cpu65_EA_AbsoluteX();
  else if constexpr (M == AbsY) return cpu65_EA_AbsoluteY();
  else if constexpr (M == Long) return cpu65_EA_Long();
  else if constexpr (M == LongX) return cpu65_EA_LongX();
  else if constexpr (M == DpInd) return cpu65_EA_DPIndirect();
  else if constexpr (M == DpXInd) return cpu65_EA_DPIndexedIndirect();
  else if constexpr (M == DpIndX) return cpu65_EA_DPIndirectX();
  else if constexpr (M == DpIndY) return cpu65_EA_DPIndirectY();
  else if constexpr (M == StackRelIndY) return cpu65_EA_StackRelIndirectY();
  else if constexpr (M == DpIndLong) return cpu65_EA_DPIndirectLong();
  else if constexpr (M == DpIndLongX) return cpu65_EA_DPIndirectLongX();
  else if constexpr (M == DpIndLongY) return cpu65_EA_DPIndirectLongY();
  else if constexpr (M == AbsInd) return cpu65_EA_AbsIndirect();
  else if constexpr (M == AbsXInd) return cpu65_EA_AbsIndexedIndirect();
  else if constexpr (M == AbsIndX) return cpu65_EA_AbsIndirectX();
  else if constexpr (M == AbsIndLong) return cpu65_EA_AbsIndirectLong();
  else if constexpr (M == AbsIndLongX) return cpu65_EA_AbsIndirectLongX();
  else static_assert(M != M, "not a memory mode");
}

// ---- Stack -----------------------------------------------------------------------
// While S lies in $0100-$01FF it moves inside that page; elsewhere it wraps
// within 24 bits. A push writes at S and then moves down; a pull moves up and
// then reads.

[[gnu::always_inline]] inline void cpu65_StackDown() {
  cpu65_S = (cpu65_S & ~int64_t{0xFF}) == 0x100 ? 0x100 | ((cpu65_S - 1) & 0xFF)
                                                : (cpu65_S - 1) & 0xFFFFFF;
}
[[gnu::always_inline]] inline void cpu65_StackUp() {
  cpu65_S = (cpu65_S & ~int64_t{0xFF}) == 0x100 ? 0x100 | ((cpu65_S + 1) & 0xFF)
                                                : (cpu65_S + 1) & 0xFFFFFF;
}

// Pushes the low 8 bits of the value.
[[gnu::always_inline]] inline void cpu65_PushByte(int64_t value) {
  cpu65_WriteByte(cpu65_S, value);
  cpu65_StackDown();
}
[[gnu::always_inline]] inline uint8_t cpu65_PullByte() {
  cpu65_StackUp();
  return cpu65_ReadByte(cpu65_S);
}
// Two bytes, the first pulled being the low byte.
[[gnu::always_inline]] inline int64_t cpu65_PullWord() {
  const uint8_t lo = cpu65_PullByte();
  return lo | (cpu65_PullByte() << 8);
}
// Four bytes, lowest first.
[[gnu::always_inline]] inline int64_t cpu65_PullLong() {
  const int64_t lo = cpu65_PullWord();
  return lo | (cpu65_PullWord() << 16);
}

// ---- Branches ----------------------------------------------------------------------

// Fetches the signed displacement; returns the address after it, or the
// target when the branch is taken.
[[gnu::always_inline]] inline int64_t cpu65_BranchTarget(bool taken) {
  const auto displacement = static_cast<int8_t>(cpu65_FetchByte());
  const int64_t next = cpu65_PC & 0xFFFFFF;
  return taken ? (next + displacement) & 0xFFFFFF : next;
}

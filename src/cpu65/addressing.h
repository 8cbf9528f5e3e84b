// Operand fetch, effective-address functions and the stack: the machinery
// that the handlers of all four opcode pages share. Everything is inline and a
// template over the core (cpu65/core.h), so that a handler template over an
// address function compiles to straight code on either core.
#pragma once

#include <cstdint>

#include "cpu65/core.h"
#include "cpu65/modes.h"

// ---- Operand fetch ----------------------------------------------------------------

// Two operand bytes fetched one at a time, low first.
template <class K>
[[gnu::always_inline]] inline uint16_t cpu65_FetchOp16(K& k) {
  const uint8_t lo = k.FetchByte();
  return static_cast<uint16_t>(lo | (k.FetchByte() << 8));
}

template <class K>
[[gnu::always_inline]] inline uint32_t cpu65_FetchOp24(K& k) {
  const uint16_t lo = cpu65_FetchOp16(k);
  return lo | (static_cast<uint32_t>(k.FetchByte()) << 16);
}

// ---- Indexes --------------------------------------------------------------------

// X, or Y:X while the E flag is set.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_Index16(K& k) {
  return k.FlagE() ? k.X() | (k.Y() << 8) : k.X();
}
// X, or Z:Y:X while the E flag is set.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_Index24(K& k) {
  return k.FlagE() ? k.X() | (k.Y() << 8) | ((k.Z16() & 0xFFFF) << 16) : k.X();
}

// ---- Pointers --------------------------------------------------------------------
// The bytes of a pointer are read from the highest address down.

// 16-bit pointer in the direct page: low byte at D + n, high byte at D + n + 1,
// wrapping inside the page.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_DirectPointer16(K& k, uint8_t n) {
  const uint8_t hi = k.Read(cpu65_Direct{static_cast<uint8_t>(n + 1)});
  return k.Read(cpu65_Direct{n}) | (hi << 8);
}

template <class K>
[[gnu::always_inline]] inline int64_t cpu65_DirectPointer24(K& k, uint8_t n) {
  const uint8_t bank = k.Read(cpu65_Direct{static_cast<uint8_t>(n + 2)});
  const uint8_t hi = k.Read(cpu65_Direct{static_cast<uint8_t>(n + 1)});
  return k.Read(cpu65_Direct{n}) | (hi << 8) | (bank << 16);
}

// 16-bit pointer in bank 0 whose high byte wraps inside the bank.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_Bank0Pointer16(K& k, int64_t w) {
  const uint8_t hi = k.Read((w + 1) & 0xFFFF);
  return k.Read(w) | (hi << 8);
}

// 24-bit pointer read at a, a + 1, a + 2 without wrapping.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_Pointer24(K& k, int64_t a) {
  const uint8_t bank = k.Read(a + 2);
  const uint8_t hi = k.Read(a + 1);
  return k.Read(a) | (hi << 8) | (bank << 16);
}

// ---- Effective-address functions ---------------------------------------------------
// Each fetches its operand, leaves the PC after it and returns the address.
// The operand and the pointer bytes are read before the registers added to
// them: a read through an io page may run a handler that changes those
// registers, and the order of two operands of one expression is the
// compiler's choice.

// Simple modes of page 0: dp, dp,X, dp,Y (the index wraps inside the direct
// page) and sr,S; none of them wraps the sum itself.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_Direct(K& k) {
  const uint8_t n = k.FetchByte();
  return k.D() + n;
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DirectX(K& k) {
  const uint8_t n = k.FetchByte();
  return k.D() + static_cast<uint8_t>(n + k.X());
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DirectY(K& k) {
  const uint8_t n = k.FetchByte();
  return k.D() + static_cast<uint8_t>(n + k.Y());
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_StackRel(K& k) {
  const uint8_t n = k.FetchByte();
  return k.S() + n;
}

template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_Absolute(K& k) {
  const uint16_t w = cpu65_FetchOp16(k);
  return k.DBR() + w;
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsoluteX(K& k) {
  const uint16_t w = cpu65_FetchOp16(k);
  return k.DBR() + ((w + cpu65_Index16(k)) & 0xFFFF);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsoluteY(K& k) {
  const uint16_t w = cpu65_FetchOp16(k);
  return k.DBR() + ((w + k.Y()) & 0xFFFF);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_Long(K& k) {
  return cpu65_FetchOp24(k);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_LongX(K& k) {
  const int64_t a = cpu65_FetchOp24(k);
  return a + cpu65_Index24(k);
}

template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirect(K& k) {
  const int64_t p = cpu65_DirectPointer16(k, k.FetchByte());
  return k.DBR() + p;
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndexedIndirect(K& k) {
  const uint8_t n = k.FetchByte();
  const int64_t p = cpu65_DirectPointer16(k, static_cast<uint8_t>(n + k.X()));
  return k.DBR() + p;
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectX(K& k) {
  const int64_t p = cpu65_DirectPointer16(k, k.FetchByte());
  return k.DBR() + ((p + cpu65_Index16(k)) & 0xFFFF);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectY(K& k) {
  const int64_t p = cpu65_DirectPointer16(k, k.FetchByte());
  return k.DBR() + ((p + k.Y()) & 0xFFFF);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_StackRelIndirectY(K& k) {
  const int64_t a = cpu65_EA_StackRel(k);
  const uint8_t hi = k.Read(a + 1);
  const int64_t p = k.Read(a) | (hi << 8);
  return k.DBR() + ((p + k.Y()) & 0xFFFF);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectLong(K& k) {
  return cpu65_DirectPointer24(k, k.FetchByte());
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectLongX(K& k) {
  const int64_t p = cpu65_DirectPointer24(k, k.FetchByte());
  return p + cpu65_Index24(k);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_DPIndirectLongY(K& k) {
  const int64_t p = cpu65_DirectPointer24(k, k.FetchByte());
  return p + k.Y();
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirect(K& k) {
  const int64_t p = cpu65_Bank0Pointer16(k, k.FetchWord());
  return k.DBR() + p;
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirectX(K& k) {
  const int64_t p = cpu65_Bank0Pointer16(k, k.FetchWord());
  return k.DBR() + ((p + cpu65_Index16(k)) & 0xFFFF);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirectLong(K& k) {
  const uint16_t w = k.FetchWord();
  return cpu65_Pointer24(k, k.DBR() + w);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndirectLongX(K& k) {
  const int64_t p = cpu65_EA_AbsIndirectLong(k);
  return p + cpu65_Index24(k);
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_EA_AbsIndexedIndirect(K& k) {
  const uint16_t w = k.FetchWord();
  const int64_t p = cpu65_Bank0Pointer16(k, (w + cpu65_Index16(k)) & 0xFFFF);
  return k.DBR() + p;
}

// The address of a memory mode: the one place where a mode meets its address
// function, so that every handler template over a mode compiles to straight code.
template <cpu65_Mode M, class K>
[[gnu::always_inline]] inline int64_t cpu65_EA(K& k) {
  using enum cpu65_Mode;
  if constexpr (M == Dp) return cpu65_EA_Direct(k);
  else if constexpr (M == DpX) return cpu65_EA_DirectX(k);
  else if constexpr (M == DpY) return cpu65_EA_DirectY(k);
  else if constexpr (M == StackRel) return cpu65_EA_StackRel(k);
  else if constexpr (M == Abs) return cpu65_EA_Absolute(k);
  else if constexpr (M == AbsX) return cpu65_EA_AbsoluteX(k);
  else if constexpr (M == AbsY) return cpu65_EA_AbsoluteY(k);
  else if constexpr (M == Long) return cpu65_EA_Long(k);
  else if constexpr (M == LongX) return cpu65_EA_LongX(k);
  else if constexpr (M == DpInd) return cpu65_EA_DPIndirect(k);
  else if constexpr (M == DpXInd) return cpu65_EA_DPIndexedIndirect(k);
  else if constexpr (M == DpIndX) return cpu65_EA_DPIndirectX(k);
  else if constexpr (M == DpIndY) return cpu65_EA_DPIndirectY(k);
  else if constexpr (M == StackRelIndY) return cpu65_EA_StackRelIndirectY(k);
  else if constexpr (M == DpIndLong) return cpu65_EA_DPIndirectLong(k);
  else if constexpr (M == DpIndLongX) return cpu65_EA_DPIndirectLongX(k);
  else if constexpr (M == DpIndLongY) return cpu65_EA_DPIndirectLongY(k);
  else if constexpr (M == AbsInd) return cpu65_EA_AbsIndirect(k);
  else if constexpr (M == AbsXInd) return cpu65_EA_AbsIndexedIndirect(k);
  else if constexpr (M == AbsIndX) return cpu65_EA_AbsIndirectX(k);
  else if constexpr (M == AbsIndLong) return cpu65_EA_AbsIndirectLong(k);
  else if constexpr (M == AbsIndLongX) return cpu65_EA_AbsIndirectLongX(k);
  else static_assert(M != M, "not a memory mode");
}

// Where the data of a memory mode lies: for dp, dp,X and dp,Y a byte of the
// direct page (the index wraps inside it), for the others the address.
template <cpu65_Mode M, class K>
[[gnu::always_inline]] inline auto cpu65_Where(K& k) {
  using enum cpu65_Mode;
  if constexpr (M == Dp || M == DpX || M == DpY) {
    const uint8_t n = k.FetchByte();  // before the index, as in cpu65_EA
    if constexpr (M == Dp) return cpu65_Direct{n};
    else if constexpr (M == DpX) return cpu65_Direct{static_cast<uint8_t>(n + k.X())};
    else return cpu65_Direct{static_cast<uint8_t>(n + k.Y())};
  } else {
    return cpu65_EA<M>(k);
  }
}

// ---- Stack (the rule: cpu65_StackBelow in cpu65/core.h) ----------------------------

// Pushes the low 8 bits of the value.
template <class K>
[[gnu::always_inline]] inline void cpu65_PushByte(K& k, int64_t value) {
  k.Push(static_cast<uint8_t>(value));
}
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_PullByte(K& k) {
  return k.Pull();
}
// Two bytes, the first pulled being the low byte.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_PullWord(K& k) {
  const uint8_t lo = cpu65_PullByte(k);
  return lo | (cpu65_PullByte(k) << 8);
}
// Four bytes, lowest first.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_PullLong(K& k) {
  const int64_t lo = cpu65_PullWord(k);
  return lo | (cpu65_PullWord(k) << 16);
}

// The same pushes on the globals, for the entries outside the instructions.
inline void cpu65_PushByte(int64_t value) {
  cpu65_GlobalCore k;
  cpu65_PushByte(k, value);
}

// ---- Branches ----------------------------------------------------------------------

// Fetches the signed displacement; returns the address after it, or the
// target when the branch is taken.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_BranchTarget(K& k, bool taken) {
  const auto displacement = static_cast<int8_t>(k.FetchByte());
  const int64_t next = k.PC() & 0xFFFFFF;
  return taken ? (next + displacement) & 0xFFFFFF : next;
}

// The 8-bit operations of the 65xx core, each a small function on a value and
// a core (cpu65/core.h). The generic bodies of cpu65/instructions.h bind them
// to an addressing mode.
#pragma once

#include <cstdint>

#include "cpu65/core.h"

// ---- Add and subtract with carry into A -------------------------------------------
// Decimal mode applies to these two and to nothing else.

template <class K>
[[gnu::always_inline]] inline void cpu65_ADC_B(K& k, uint8_t m) {
  const int a = k.A();
  const int c = k.FlagC();
  int r;
  if (!k.FlagD()) [[likely]] {
    r = a + m + c;
    k.FlagC() = r > 0xFF;
  } else {
    const int lo = (a & 0xF) + (m & 0xF) + c;
    const int carry = lo > 9;
    const int hi = (a >> 4) + (m >> 4) + carry;
    k.FlagC() = hi > 9;
    r = ((lo + 6 * carry) & 0xF) | (16 * hi + (hi > 9 ? 0x60 : 0));
  }
  k.A() = static_cast<uint8_t>(r);
  k.SetZN(static_cast<uint8_t>(r));
  k.FlagV() = ((~(a ^ m) & (a ^ r)) >> 7) & 1;
}

template <class K>
[[gnu::always_inline]] inline void cpu65_SBC_B(K& k, uint8_t m) {
  const int a = k.A();
  const int c = k.FlagC();
  int r;
  if (!k.FlagD()) [[likely]] {
    r = a + (~m & 0xFF) + c;
    k.FlagC() = r > 0xFF;
  } else {
    const int lo = (a & 0xF) - (m & 0xF) + c;
    const int borrow = lo < 1;
    const int hi = (a >> 4) - ((m >> 4) & 0xF) - borrow;
    k.FlagC() = hi >= 0;
    // hi may be negative: the arithmetic is on int and only the low 8 bits count.
    r = (16 * hi + (hi < 0 ? 160 : 0)) | ((lo + (borrow ? 9 : 15)) & 0xF);
  }
  k.A() = static_cast<uint8_t>(r);
  k.SetZN(static_cast<uint8_t>(r));
  k.FlagV() = (((r ^ a) & (a ^ m)) >> 7) & 1;
}

// ---- Accumulator operations (value from the addressing mode) -------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_OpORA(K& k, uint8_t m) {
  k.SetZN(k.A() |= m);
}
template <class K>
[[gnu::always_inline]] inline void cpu65_OpAND(K& k, uint8_t m) {
  k.SetZN(k.A() &= m);
}
template <class K>
[[gnu::always_inline]] inline void cpu65_OpEOR(K& k, uint8_t m) {
  k.SetZN(k.A() ^= m);
}

// A - m: C when A >= m, Z and N from the 8-bit difference; A and V stay.
template <cpu65_ExtReg R, class K>
[[gnu::always_inline]] inline void cpu65_OpCompare(K& k, uint8_t m) {
  const uint8_t reg = cpu65_Byte<R>(k);
  k.FlagC() = reg >= m;
  k.SetZN(static_cast<uint8_t>(reg - m));
}

template <class K>
[[gnu::always_inline]] inline void cpu65_OpBIT(K& k, uint8_t m) {
  k.SetZ((k.A() & m) == 0);
  k.SetN(m >> 7);
  k.FlagV() = (m >> 6) & 1;
}
// BIT # sets only Z.
template <class K>
[[gnu::always_inline]] inline void cpu65_OpBITImmediate(K& k, uint8_t m) {
  k.SetZ((k.A() & m) == 0);
}

// ---- Read-modify-write operations: the new value from the old one ----------------------

template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpASL(K& k, uint8_t m) {
  const uint8_t r = static_cast<uint8_t>(m << 1);
  k.FlagC() = m >> 7;
  k.SetZN(r);
  return r;
}
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpROL(K& k, uint8_t m) {
  const uint8_t r = static_cast<uint8_t>((m << 1) | k.FlagC());
  k.FlagC() = m >> 7;
  k.SetZN(r);
  return r;
}
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpLSR(K& k, uint8_t m) {
  const uint8_t r = m >> 1;
  k.FlagC() = m & 1;
  k.SetZN(r);
  return r;
}
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpROR(K& k, uint8_t m) {
  const uint8_t r = static_cast<uint8_t>((k.FlagC() << 7) | (m >> 1));
  k.FlagC() = m & 1;
  k.SetZN(r);
  return r;
}
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpINC(K& k, uint8_t m) {
  const auto r = static_cast<uint8_t>(m + 1);
  k.SetZN(r);
  return r;
}
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpDEC(K& k, uint8_t m) {
  const auto r = static_cast<uint8_t>(m - 1);
  k.SetZN(r);
  return r;
}
// TSB and TRB: Z from A AND m before the write.
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpTSB(K& k, uint8_t m) {
  k.SetZ((k.A() & m) == 0);
  return m | k.A();
}
template <class K>
[[gnu::always_inline]] inline uint8_t cpu65_OpTRB(K& k, uint8_t m) {
  k.SetZ((k.A() & m) == 0);
  return m & static_cast<uint8_t>(~k.A());
}

// ---- Memory-byte rotates through the carry -----------------------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_ROL_MemB(K& k, int64_t address) {
  k.Write(address, cpu65_OpROL(k, k.Read(address)));
}
template <class K>
[[gnu::always_inline]] inline void cpu65_ROR_MemB(K& k, int64_t address) {
  k.Write(address, cpu65_OpROR(k, k.Read(address)));
}

// The 8-bit operations of the 65xx core, each a small function on a value.
// The generic bodies of cpu65/instructions.h bind them to an addressing mode.
#pragma once

#include <cstdint>

#include "cpu65/cpu65.h"
#include "cpu65/memory_access.h"

[[gnu::always_inline]] inline void cpu65_SetZN(uint8_t r) {
  cpu65_FlagZ = r == 0;
  cpu65_FlagN = r >> 7;
}

// ---- Add and subtract with carry into A -------------------------------------------
// Decimal mode applies to these two and to nothing else.

[[gnu::always_inline]] inline void cpu65_ADC_B(uint8_t m) {
  const int a = cpu65_A;
  int r;
  if (!cpu65_FlagD) [[likely]] {
    r = a + m + cpu65_FlagC;
    cpu65_FlagC = r > 0xFF;
  } else {
    const int lo = (a & 0xF) + (m & 0xF) + cpu65_FlagC;
    const int k = lo > 9;
    const int hi = (a >> 4) + (m >> 4) + k;
    cpu65_FlagC = hi > 9;
    r = ((lo + 6 * k) & 0xF) | (16 * hi + (cpu65_FlagC ? 0x60 : 0));
  }
  cpu65_A = static_cast<uint8_t>(r);
  cpu65_FlagN = (r >> 7) & 1;
  cpu65_FlagZ = (r & 0xFF) == 0;
  cpu65_FlagV = ((~(a ^ m) & (a ^ r)) >> 7) & 1;
}

[[gnu::always_inline]] inline void cpu65_SBC_B(uint8_t m) {
  const int a = cpu65_A;
  int r;
  if (!cpu65_FlagD) [[likely]] {
    r = a + (~m & 0xFF) + cpu65_FlagC;
    cpu65_FlagC = r > 0xFF;
  } else {
    const int lo = (a & 0xF) - (m & 0xF) + cpu65_FlagC;
    const int k = lo < 1;
    const int hi = (a >> 4) - ((m >> 4) & 0xF) - k;
    cpu65_FlagC = hi >= 0;
    // hi may be negative: the arithmetic is on int and only the low 8 bits count.
    r = (16 * hi + (hi < 0 ? 160 : 0)) | ((lo + (k ? 9 : 15)) & 0xF);
  }
  cpu65_A = static_cast<uint8_t>(r);
  cpu65_FlagN = (r >> 7) & 1;
  cpu65_FlagZ = (r & 0xFF) == 0;
  cpu65_FlagV = (((r ^ a) & (a ^ m)) >> 7) & 1;
}

// ---- Accumulator operations (value from the addressing mode) -------------------------

[[gnu::always_inline]] inline void cpu65_OpORA(uint8_t m) { cpu65_SetZN(cpu65_A |= m); }
[[gnu::always_inline]] inline void cpu65_OpAND(uint8_t m) { cpu65_SetZN(cpu65_A &= m); }
[[gnu::always_inline]] inline void cpu65_OpEOR(uint8_t m) { cpu65_SetZN(cpu65_A ^= m); }

// A - m: C when A >= m, Z and N from the 8-bit difference; A and V stay.
template <uint8_t& Register>
[[gnu::always_inline]] inline void cpu65_OpCompare(uint8_t m) {
  const int t = Register - m + 256;
  cpu65_FlagC = t > 0xFF;
  cpu65_SetZN(static_cast<uint8_t>(t));
}

[[gnu::always_inline]] inline void cpu65_OpBIT(uint8_t m) {
  cpu65_FlagZ = (cpu65_A & m) == 0;
  cpu65_FlagN = m >> 7;
  cpu65_FlagV = (m >> 6) & 1;
}
// BIT # sets only Z.
[[gnu::always_inline]] inline void cpu65_OpBITImmediate(uint8_t m) { cpu65_FlagZ = (cpu65_A & m) == 0; }

// ---- Read-modify-write operations: the new value from the old one ----------------------

[[gnu::always_inline]] inline uint8_t cpu65_OpASL(uint8_t m) {
  const uint8_t r = static_cast<uint8_t>(m << 1);
  cpu65_FlagC = m >> 7;
  cpu65_SetZN(r);
  return r;
}
[[gnu::always_inline]] inline uint8_t cpu65_OpROL(uint8_t m) {
  const uint8_t r = static_cast<uint8_t>((m << 1) | cpu65_FlagC);
  cpu65_FlagC = m >> 7;
  cpu65_SetZN(r);
  return r;
}
[[gnu::always_inline]] inline uint8_t cpu65_OpLSR(uint8_t m) {
  const uint8_t r = m >> 1;
  cpu65_FlagC = m & 1;
  cpu65_SetZN(r);
  return r;
}
[[gnu::always_inline]] inline uint8_t cpu65_OpROR(uint8_t m) {
  const uint8_t r = static_cast<uint8_t>((cpu65_FlagC << 7) | (m >> 1));
  cpu65_FlagC = m & 1;
  cpu65_SetZN(r);
  return r;
}
[[gnu::always_inline]] inline uint8_t cpu65_OpINC(uint8_t m) {
  const auto r = static_cast<uint8_t>(m + 1);
  cpu65_SetZN(r);
  return r;
}
[[gnu::always_inline]] inline uint8_t cpu65_OpDEC(uint8_t m) {
  const auto r = static_cast<uint8_t>(m - 1);
  cpu65_SetZN(r);
  return r;
}
// TSB and TRB: Z from A AND m before the write.
[[gnu::always_inline]] inline uint8_t cpu65_OpTSB(uint8_t m) {
  cpu65_FlagZ = (cpu65_A & m) == 0;
  return m | cpu65_A;
}
[[gnu::always_inline]] inline uint8_t cpu65_OpTRB(uint8_t m) {
  cpu65_FlagZ = (cpu65_A & m) == 0;
  return m & static_cast<uint8_t>(~cpu65_A);
}

// ---- Memory-byte rotates through the carry -----------------------------------------

[[gnu::always_inline]] inline void cpu65_ROL_MemB(int64_t address) {
  cpu65_WriteByte(address, cpu65_OpROL(cpu65_ReadByte(address)));
}
[[gnu::always_inline]] inline void cpu65_ROR_MemB(int64_t address) {
  cpu65_WriteByte(address, cpu65_OpROR(cpu65_ReadByte(address)));
}

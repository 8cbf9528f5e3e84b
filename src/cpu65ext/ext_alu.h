// The arithmetic of the 65QV24's wide instructions: add, subtract, logic,
// compare, shifts, multiply and divide on a value of 1, 2 or 4 bytes. Each
// takes and gives plain numbers and sets the flags; where the value comes
// from and goes to is the executor's business. Decimal mode never applies
// here: only the 8-bit ADC and SBC of the core know it.
#pragma once

#include <cstdint>

#include "cpu65/core.h"

template <int Width>
inline constexpr uint64_t cpu65_ExtMask = (uint64_t{1} << (8 * Width)) - 1;

template <int Width>
inline constexpr int cpu65_ExtTopBit = 8 * Width - 1;

template <int Width, class K>
[[gnu::always_inline]] inline void cpu65_ExtSetZN(K& k, uint64_t r) {
  if constexpr (Width == 1) {
    k.SetZN(static_cast<uint8_t>(r));
  } else {
    k.SetZ((r & cpu65_ExtMask<Width>) == 0);
    k.SetN((r >> cpu65_ExtTopBit<Width>) & 1);
  }
}

// ---- Add and subtract with carry: the accumulator value in, the new one out ----

template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtAdd(K& k, uint64_t a, uint64_t m) {
  const uint64_t r = a + m + k.FlagC();
  k.FlagC() = (r >> (8 * Width)) & 1;
  k.FlagV() = ((~(a ^ m) & (a ^ r)) >> cpu65_ExtTopBit<Width>) & 1;
  cpu65_ExtSetZN<Width>(k, r);
  return r & cpu65_ExtMask<Width>;
}

// a - m - (1 - C), computed as a + ~m + C so that the carry out is "no borrow".
template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtSubtract(K& k, uint64_t a, uint64_t m) {
  const uint64_t r = a + (~m & cpu65_ExtMask<Width>) + k.FlagC();
  k.FlagC() = (r >> (8 * Width)) & 1;
  k.FlagV() = (((a ^ m) & (a ^ r)) >> cpu65_ExtTopBit<Width>) & 1;
  cpu65_ExtSetZN<Width>(k, r);
  return r & cpu65_ExtMask<Width>;
}

// register - m: C when register >= m, Z when equal. N is bit 7 or 15 of the
// difference; at 32 bits it is the borrow of a difference kept wider than the
// register, so it says "register < m" rather than giving bit 31.
template <int Width, class K>
[[gnu::always_inline]] inline void cpu65_ExtCompare(K& k, uint64_t reg, uint64_t m) {
  k.FlagC() = reg >= m;
  k.SetZ(reg == m);
  if constexpr (Width == 4)
    k.SetN(reg < m);
  else
    k.SetN(((reg - m) >> cpu65_ExtTopBit<Width>) & 1);
}

// ---- Shifts, rotates, increments: the old value in, the new one out ----------------

template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtASL(K& k, uint64_t old) {
  k.FlagC() = (old >> cpu65_ExtTopBit<Width>) & 1;
  const uint64_t r = (old << 1) & cpu65_ExtMask<Width>;
  cpu65_ExtSetZN<Width>(k, r);
  return r;
}
template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtLSR(K& k, uint64_t old) {
  k.FlagC() = old & 1;
  const uint64_t r = old >> 1;
  cpu65_ExtSetZN<Width>(k, r);
  return r;
}
template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtROL(K& k, uint64_t old) {
  const uint64_t r = ((old << 1) | k.FlagC()) & cpu65_ExtMask<Width>;
  k.FlagC() = (old >> cpu65_ExtTopBit<Width>) & 1;
  cpu65_ExtSetZN<Width>(k, r);
  return r;
}
template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtROR(K& k, uint64_t old) {
  const uint64_t r = (old >> 1) | (uint64_t{k.FlagC()} << cpu65_ExtTopBit<Width>);
  k.FlagC() = old & 1;
  cpu65_ExtSetZN<Width>(k, r);
  return r;
}
template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtINC(K& k, uint64_t old) {
  const uint64_t r = (old + 1) & cpu65_ExtMask<Width>;
  cpu65_ExtSetZN<Width>(k, r);
  return r;
}
template <int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtDEC(K& k, uint64_t old) {
  const uint64_t r = (old - 1) & cpu65_ExtMask<Width>;
  cpu65_ExtSetZN<Width>(k, r);
  return r;
}

// ---- Multiply and divide: a low and a high result --------------------------------------
// .B works on A and B, .W on B:A and the register C, .L on C:B:A and Z:Y:X.
// All operands are unsigned; V is left alone.

struct cpu65_ExtPair {
  uint64_t Low, High;
};

// Low = the product's lower half, High = its upper half; C when the upper half
// is not 0, Z when the lower half is 0, N from the lower half's top bit.
template <int Width, class K>
[[gnu::always_inline]] inline cpu65_ExtPair cpu65_ExtMultiply(K& k, uint64_t a, uint64_t m) {
  const uint64_t p = a * m;  // at most 64 bits for 32-bit operands
  const cpu65_ExtPair r{p & cpu65_ExtMask<Width>, p >> (8 * Width)};
  k.FlagC() = r.High != 0;
  cpu65_ExtSetZN<Width>(k, r.Low);
  return r;
}

// Low = quotient, High = remainder; C when a remainder is left, Z when the
// quotient is 0. A division by zero is no fault: both results all ones and
// C, Z and N set.
template <int Width, class K>
[[gnu::always_inline]] inline cpu65_ExtPair cpu65_ExtDivide(K& k, uint64_t a, uint64_t d) {
  if (d == 0) [[unlikely]] {
    k.FlagC() = 1;
    k.SetZ(true);
    k.SetN(true);
    return {cpu65_ExtMask<Width>, cpu65_ExtMask<Width>};
  }
  const cpu65_ExtPair r{a / d, a % d};
  k.FlagC() = r.High != 0;
  cpu65_ExtSetZN<Width>(k, r.Low);
  return r;
}

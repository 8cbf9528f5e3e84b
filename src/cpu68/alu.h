// The integer operations on values: sums, differences, shifts and rotations,
// products and quotients, with the flags they produce. Everything is computed
// in unsigned types (128 bits where a carry or a product needs them), so no
// operand value can overflow the host.
#pragma once

#include <array>
#include <cstdint>

#include "cpu68/operands.h"

struct cpu68_AluResult {
  uint64_t Value;  // reduced to the size
  bool Overflow;
  bool Carry;
};

// Negative as the flag rules see a value: at or above the sign bit, or bit 63
// at .X. A wide immediate at a small size therefore counts as negative.
template <uint8_t Size>
constexpr bool cpu68_Negative(uint64_t x) {
  if constexpr (Size == cpu68_SizeX) return x >> 63;
  else return x >= cpu68_SignBit<Size>;
}

// d + s + carry.
template <uint8_t Size>
constexpr cpu68_AluResult cpu68_Add(uint64_t s, uint64_t d, unsigned carry) {
  const unsigned __int128 sum = static_cast<unsigned __int128>(s) + d + carry;
  const uint64_t r = static_cast<uint64_t>(sum) & cpu68_Mask<Size>;
  // Bitwise rather than short-circuit: no branch on the operands.
  const bool v = (cpu68_Negative<Size>(s) == cpu68_Negative<Size>(d)) & (cpu68_Negative<Size>(r) != cpu68_Negative<Size>(d));
  return {r, v, sum > cpu68_Mask<Size>};
}

// d - s - borrow.
template <uint8_t Size>
constexpr cpu68_AluResult cpu68_Subtract(uint64_t s, uint64_t d, unsigned borrow) {
  const uint64_t r = (d - s - borrow) & cpu68_Mask<Size>;
  const bool v = (cpu68_Negative<Size>(s) != cpu68_Negative<Size>(d)) & (cpu68_Negative<Size>(r) != cpu68_Negative<Size>(d));
  return {r, v, static_cast<unsigned __int128>(d) < static_cast<unsigned __int128>(s) + borrow};
}

// The two for operands already reduced to the size (register and quick
// sources), worked at the top of a 64-bit word: there the host's own carry
// and overflow are the size's C and V.
template <uint8_t Size>
inline cpu68_AluResult cpu68_AddInSize(uint64_t s, uint64_t d) {
  constexpr int shift = 64 - cpu68_Bits<Size>;
  uint64_t r;
  int64_t signedSum;
  const bool c = __builtin_add_overflow(d << shift, s << shift, &r);
  const bool v = __builtin_add_overflow(static_cast<int64_t>(d << shift), static_cast<int64_t>(s << shift), &signedSum);
  return {r >> shift, v, c};
}

template <uint8_t Size>
inline cpu68_AluResult cpu68_SubtractInSize(uint64_t s, uint64_t d) {
  constexpr int shift = 64 - cpu68_Bits<Size>;
  uint64_t r;
  int64_t signedDifference;
  const bool c = __builtin_sub_overflow(d << shift, s << shift, &r);
  const bool v =
      __builtin_sub_overflow(static_cast<int64_t>(d << shift), static_cast<int64_t>(s << shift), &signedDifference);
  return {r >> shift, v, c};
}

// ---- Flags from the host ----------------------------------------------------------------------------
// A result reduced to the size and its flags as SR holds them (N Z V C).
struct cpu68_Flagged {
  uint64_t Value;
  int64_t Flags;
};

// SR's flags for the host's flags as LAHF leaves them in AH (SF ZF 0 AF 0
// PF 1 CF) in bits 0-7 of the index and OF in bit 8.
inline constexpr std::array<uint8_t, 512> cpu68_FlagsOfHost = [] {
  std::array<uint8_t, 512> flags{};
  for (int i = 0; i < 512; ++i)
    flags[i] = static_cast<uint8_t>(((i >> 7) & 1) * cpu68_FlagN | ((i >> 6) & 1) * cpu68_FlagZ |
                                    ((i >> 8) & 1) * cpu68_FlagV | (i & 1) * cpu68_FlagC);
  return flags;
}();

// d + s or d - s of values reduced to the size, worked at the top of a
// 64-bit word, where the host's flags are the size's. On x86-64 the flags
// are taken whole (LAHF, SETO) rather than computed one by one.
template <uint8_t Size, bool Subtract>
[[gnu::always_inline]] inline cpu68_Flagged cpu68_ArithmeticInSize(uint64_t s, uint64_t d) {
#if defined(__x86_64__)
  constexpr int shift = 64 - cpu68_Bits<Size>;
  uint64_t r = d << shift, index;
  if constexpr (Subtract)
    asm("subq %2, %0\n\tlahf\n\tseto %%al\n\txchg %%al, %%ah\n\tmovzwl %%ax, %%eax"
        : "+r"(r), "=a"(index) : "r"(s << shift) : "cc");
  else
    asm("addq %2, %0\n\tlahf\n\tseto %%al\n\txchg %%al, %%ah\n\tmovzwl %%ax, %%eax"
        : "+r"(r), "=a"(index) : "r"(s << shift) : "cc");
  return {r >> shift, cpu68_FlagsOfHost[index]};
#else
  const cpu68_AluResult a = Subtract ? cpu68_SubtractInSize<Size>(s, d) : cpu68_AddInSize<Size>(s, d);
  return {a.Value, cpu68_NZOf<Size>(a.Value) | (a.Overflow ? cpu68_FlagV : 0) | (a.Carry ? cpu68_FlagC : 0)};
#endif
}

// N and Z of a value reduced to the size.
template <uint8_t Size>
[[gnu::always_inline]] inline int64_t cpu68_NZFlags(uint64_t v) {
#if defined(__x86_64__)
  uint64_t index;  // the test at the size's width
  if constexpr (Size == cpu68_SizeB)
    asm("testb %b1, %b1\n\tlahf\n\tmovzbl %%ah, %%eax" : "=a"(index) : "r"(v) : "cc");
  else if constexpr (Size == cpu68_SizeW)
    asm("testw %w1, %w1\n\tlahf\n\tmovzbl %%ah, %%eax" : "=a"(index) : "r"(v) : "cc");
  else if constexpr (Size == cpu68_SizeL)
    asm("testl %k1, %k1\n\tlahf\n\tmovzbl %%ah, %%eax" : "=a"(index) : "r"(v) : "cc");
  else
    asm("testq %1, %1\n\tlahf\n\tmovzbl %%ah, %%eax" : "=a"(index) : "r"(v) : "cc");
  return cpu68_FlagsOfHost[index];
#else
  return cpu68_NZOf<Size>(v);
#endif
}

// ---- Shifts and rotations -------------------------------------------------------------------------
// k steps (0-63) on a w-bit value d. Counts of w and more go on stepping:
// ASL and LSR end at 0, ASR at copies of the sign bit.
enum class cpu68_ShiftOp : uint8_t { Asl, Asr, Lsr, RolC, RorC };

template <uint8_t Size>
constexpr cpu68_AluResult cpu68_ShiftLeft(uint64_t d, unsigned k) {
  constexpr int w = cpu68_Bits<Size>;
  constexpr uint64_t M = cpu68_Mask<Size>;
  if (k == 0) return {d, false, false};
  const bool top = d & cpu68_SignBit<Size>;
  if (k >= static_cast<unsigned>(w)) {
    // The zeros shifted in reach the top bit too: V says some bit ever differed from it.
    return {0, d != 0, k == static_cast<unsigned>(w) && (d & 1)};
  }
  // The bits that reach the top bit, one per step: bits w-1-k .. w-2 of d.
  const uint64_t passing = ((uint64_t{1} << k) - 1) << (w - 1 - k);
  const uint64_t bits = d & passing;
  const bool v = top ? bits != passing : bits != 0;
  return {(d << k) & M, v, ((d >> (w - k)) & 1) != 0};
}

template <uint8_t Size>
constexpr cpu68_AluResult cpu68_ShiftRightArithmetic(uint64_t d, unsigned k) {
  constexpr int w = cpu68_Bits<Size>;
  constexpr uint64_t M = cpu68_Mask<Size>;
  if (k == 0) return {d, false, false};
  const bool sign = d & cpu68_SignBit<Size>;
  if (k >= static_cast<unsigned>(w)) return {sign ? M : 0, false, sign};
  const auto r = static_cast<uint64_t>(cpu68_SignExtend<Size>(d) >> k) & M;
  return {r, false, ((d >> (k - 1)) & 1) != 0};
}

template <uint8_t Size>
constexpr cpu68_AluResult cpu68_ShiftRightLogical(uint64_t d, unsigned k) {
  constexpr int w = cpu68_Bits<Size>;
  if (k == 0) return {d, false, false};
  if (k > static_cast<unsigned>(w)) return {0, false, false};
  if (k == static_cast<unsigned>(w)) return {0, false, (d & cpu68_SignBit<Size>) != 0};
  return {d >> k, false, ((d >> (k - 1)) & 1) != 0};
}

// Rotations over the w bits and C. V: the top bit differed from d's after some step.
template <uint8_t Size, bool Left>
constexpr cpu68_AluResult cpu68_RotateThroughCarry(uint64_t d, unsigned k, bool carry) {
  constexpr int w = cpu68_Bits<Size>;
  constexpr uint64_t M = cpu68_Mask<Size>;
  constexpr uint64_t top = cpu68_SignBit<Size>;
  const bool topOfD = d & top;
  bool v = false;
  uint64_t r = d;
  for (unsigned i = 0; i < k; ++i) {
    if constexpr (Left) {
      const bool out = r & top;
      r = ((r << 1) & M) | (carry ? 1 : 0);
      carry = out;
    } else {
      const bool out = r & 1;
      r = (r >> 1) | (carry ? top : 0);
      carry = out;
    }
    v |= ((r & top) != 0) != topOfD;
  }
  (void)w;
  return {r, v, carry};
}

template <cpu68_ShiftOp Op, uint8_t Size>
constexpr cpu68_AluResult cpu68_Shift(uint64_t d, uint64_t count, bool carry) {
  const unsigned k = static_cast<unsigned>(count & 63);
  if constexpr (Op == cpu68_ShiftOp::Asl) return cpu68_ShiftLeft<Size>(d, k);
  else if constexpr (Op == cpu68_ShiftOp::Asr) return cpu68_ShiftRightArithmetic<Size>(d, k);
  else if constexpr (Op == cpu68_ShiftOp::Lsr) return cpu68_ShiftRightLogical<Size>(d, k);
  else if constexpr (Op == cpu68_ShiftOp::RolC) return cpu68_RotateThroughCarry<Size, true>(d, k, carry);
  else return cpu68_RotateThroughCarry<Size, false>(d, k, carry);
}

// ---- Products and quotients ---------------------------------------------------------------------
struct cpu68_Product {
  uint64_t High;     // bits w to 2w-1
  uint64_t Low;      // bits 0 to w-1
  uint64_t Whole;    // the low 64 bits of the exact product
};

// MULS takes both factors sign-extended from their top bit; MULU takes them
// as delivered. The exact product is formed in 128 bits.
template <uint8_t Size, bool Signed>
constexpr cpu68_Product cpu68_Multiply(uint64_t s, uint64_t d) {
  constexpr int w = cpu68_Bits<Size>;
  constexpr uint64_t M = cpu68_Mask<Size>;
  unsigned __int128 p;
  if constexpr (Signed)
    p = static_cast<unsigned __int128>(static_cast<__int128>(cpu68_SignExtend<Size>(s)) * cpu68_SignExtend<Size>(d));
  else
    p = static_cast<unsigned __int128>(s) * d;
  return {static_cast<uint64_t>(p >> w) & M, static_cast<uint64_t>(p) & M, static_cast<uint64_t>(p)};
}

struct cpu68_Quotient {
  uint64_t Quotient;   // the exact quotient's low 64 bits (truncated toward zero)
  uint64_t Remainder;  // with the dividend's sign, or 0
};

// The divisor must not be 0 (cpu68_Divisor). A divisor of -1 never traps:
// the most negative dividend gives itself back with remainder 0.
template <uint8_t Size, bool Signed>
constexpr cpu68_Quotient cpu68_Divide(uint64_t s, uint64_t d) {
  if constexpr (Signed) {
    const int64_t divisor = cpu68_SignExtend<Size>(s), dividend = cpu68_SignExtend<Size>(d);
    if (divisor == -1) return {0 - static_cast<uint64_t>(dividend), 0};
    return {static_cast<uint64_t>(dividend / divisor), static_cast<uint64_t>(dividend % divisor)};
  } else {
    return {d / s, d % s};
  }
}

// The divisor as the division uses it (0 raises the division-by-zero exception).
template <uint8_t Size, bool Signed>
constexpr uint64_t cpu68_Divisor(uint64_t s) {
  if constexpr (Signed) return static_cast<uint64_t>(cpu68_SignExtend<Size>(s));
  else return s;
}

// ---- Byte and half exchanges ----------------------------------------------------------------------
// SWAP: nibbles (.B), bytes (.W), 16-bit halves (.L), 32-bit halves (.X).
template <uint8_t Size>
constexpr uint64_t cpu68_SwapHalves(uint64_t d) {
  constexpr int half = cpu68_Bits<Size> / 2;
  constexpr uint64_t halfMask = (uint64_t{1} << half) - 1;
  return ((d & halfMask) << half) | ((d >> half) & halfMask);
}

template <uint8_t Size>
constexpr uint64_t cpu68_ByteSwap(uint64_t d) {
  if constexpr (Size == cpu68_SizeL) return __builtin_bswap32(static_cast<uint32_t>(d));
  else return __builtin_bswap64(d);
}

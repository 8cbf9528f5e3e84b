// The one executor behind every slot of pages 1 to 3: a template over the
// slot's description (cpu65ext/ext_slots.h) and the core (cpu65/core.h), so
// each slot compiles to straight code for its operation, width and operand form.
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"
#include "cpu65/alu.h"
#include "cpu65/control_flow.h"
#include "cpu65/core.h"
#include "cpu65ext/ext_alu.h"
#include "cpu65ext/ext_slots.h"

// The accumulator and the register that takes the upper half of a product or
// the remainder of a division, per width.
template <int Width>
inline constexpr cpu65_ExtReg cpu65_ExtAccumulator =
    Width == 1 ? cpu65_ExtReg::A : Width == 2 ? cpu65_ExtReg::BA : cpu65_ExtReg::CBA;
template <int Width>
inline constexpr cpu65_ExtReg cpu65_ExtHighHalf =
    Width == 1 ? cpu65_ExtReg::B : Width == 2 ? cpu65_ExtReg::C : cpu65_ExtReg::ZYX;

// ---- Data access by width ------------------------------------------------------------
// Supervisor accesses; an unreadable value counts as 0 and a refused write is
// dropped. A word is stored high byte first, and not at all when its second
// byte would lie beyond the 24-bit space.

template <int Width, class K, class Location>
[[gnu::always_inline]] inline uint64_t cpu65_ExtRead(K& k, Location at) {
  if constexpr (Width == 1) return k.Read(at);
  else if constexpr (Width == 2) return k.ReadWord(cpu65_AddressOf(k, at));
  else return k.ReadLong(cpu65_AddressOf(k, at));
}

template <int Width, class K, class Location>
[[gnu::always_inline]] inline void cpu65_ExtWrite(K& k, Location at, uint64_t value) {
  if constexpr (Width == 1) {
    k.Write(at, static_cast<int64_t>(value & 0xFF));
  } else if constexpr (Width == 2) {
    const int64_t address = cpu65_AddressOf(k, at);
    if (address + 1 > 0xFFFFFF) [[unlikely]]
      return;
    k.Write(address + 1, static_cast<int64_t>((value >> 8) & 0xFF));
    k.Write(address, static_cast<int64_t>(value & 0xFF));
  } else {
    k.WriteLong(cpu65_AddressOf(k, at), static_cast<uint32_t>(value));
  }
}

// ---- Operands ---------------------------------------------------------------------

// The operand value M: the immediate (zero-extended) or the data at the address.
template <cpu65_Mode F, int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtOperand(K& k) {
  using enum cpu65_Mode;
  if constexpr (F == Imm8) {
    return k.FetchByte();
  } else if constexpr (F == Imm16) {
    return cpu65_FetchOp16(k);
  } else if constexpr (F == Imm32) {
    const uint64_t lo = cpu65_FetchOp16(k);
    return lo | (uint64_t{cpu65_FetchOp16(k)} << 16);
  } else {
    return cpu65_ExtRead<Width>(k, cpu65_Where<F>(k));
  }
}

// ---- The shared operations under their own names -----------------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_ADC_W(K& k, uint64_t m) {
  cpu65_Set<cpu65_ExtReg::BA>(k, cpu65_ExtAdd<2>(k, cpu65_Get<cpu65_ExtReg::BA>(k), m));
}
template <class K>
[[gnu::always_inline]] inline void cpu65_ADC_L(K& k, uint64_t m) {
  cpu65_Set<cpu65_ExtReg::CBA>(k, cpu65_ExtAdd<4>(k, cpu65_Get<cpu65_ExtReg::CBA>(k), m));
}
template <class K>
[[gnu::always_inline]] inline void cpu65_SBC_W(K& k, uint64_t m) {
  cpu65_Set<cpu65_ExtReg::BA>(k, cpu65_ExtSubtract<2>(k, cpu65_Get<cpu65_ExtReg::BA>(k), m));
}
template <class K>
[[gnu::always_inline]] inline void cpu65_SBC_L(K& k, uint64_t m) {
  cpu65_Set<cpu65_ExtReg::CBA>(k, cpu65_ExtSubtract<4>(k, cpu65_Get<cpu65_ExtReg::CBA>(k), m));
}

template <int Width, class K, typename Logic>
[[gnu::always_inline]] inline void cpu65_ExtLogic(K& k, Logic logic) {
  constexpr cpu65_ExtReg acc = cpu65_ExtAccumulator<Width>;
  const uint64_t r = logic(cpu65_Get<acc>(k));
  cpu65_Set<acc>(k, r);
  cpu65_ExtSetZN<Width>(k, r);
}
template <class K>
[[gnu::always_inline]] inline void cpu65_ORA_L(K& k, uint64_t m) {
  cpu65_ExtLogic<4>(k, [m](uint64_t a) { return a | m; });
}
template <class K>
[[gnu::always_inline]] inline void cpu65_AND_L(K& k, uint64_t m) {
  cpu65_ExtLogic<4>(k, [m](uint64_t a) { return a & m; });
}
template <class K>
[[gnu::always_inline]] inline void cpu65_EOR_L(K& k, uint64_t m) {
  cpu65_ExtLogic<4>(k, [m](uint64_t a) { return a ^ m; });
}

template <class K>
[[gnu::always_inline]] inline void cpu65_ROR_MemW(K& k, int64_t address) {
  cpu65_ExtWrite<2>(k, address, cpu65_ExtROR<2>(k, cpu65_ExtRead<2>(k, address)));
}
template <class K>
[[gnu::always_inline]] inline void cpu65_ROR_MemL(K& k, int64_t address) {
  cpu65_ExtWrite<4>(k, address, cpu65_ExtROR<4>(k, cpu65_ExtRead<4>(k, address)));
}

template <int Width, bool Divide, class K>
[[gnu::always_inline]] inline void cpu65_ExtMulDiv(K& k, uint64_t m) {
  const uint64_t a = cpu65_Get<cpu65_ExtAccumulator<Width>>(k);
  const cpu65_ExtPair r = Divide ? cpu65_ExtDivide<Width>(k, a, m) : cpu65_ExtMultiply<Width>(k, a, m);
  cpu65_Set<cpu65_ExtAccumulator<Width>>(k, r.Low);
  cpu65_Set<cpu65_ExtHighHalf<Width>>(k, r.High);
}
template <class K>
[[gnu::always_inline]] inline void cpu65_MUL_W(K& k, uint64_t m) { cpu65_ExtMulDiv<2, false>(k, m); }
template <class K>
[[gnu::always_inline]] inline void cpu65_MUL_L(K& k, uint64_t m) { cpu65_ExtMulDiv<4, false>(k, m); }
template <class K>
[[gnu::always_inline]] inline void cpu65_DIV_B(K& k, uint64_t m) { cpu65_ExtMulDiv<1, true>(k, m); }
template <class K>
[[gnu::always_inline]] inline void cpu65_DIV_W(K& k, uint64_t m) { cpu65_ExtMulDiv<2, true>(k, m); }
template <class K>
[[gnu::always_inline]] inline void cpu65_DIV_L(K& k, uint64_t m) { cpu65_ExtMulDiv<4, true>(k, m); }

// ---- Control and vector operations (out of line: rare or long) -----------------------

void cpu65_65QV24_100();  // WAI
void cpu65_ExtCallBankWarning();

// Waits by running itself again: the PC goes back to the $42 prefix, so the
// run loop executes WAI once more (a stop, reset or interrupt entry in
// between ends the wait).
template <class K>
[[gnu::always_inline]] inline void cpu65_ExtWait(K& k) {
  k.Jump((k.PC() - 2) & 0xFFFFFF);
  cpu65_WaitAWhile("CPU 65QV24: WAI command.");
  k.Attention();
}

// The direct-page vector operations, for the six vector members of cpu65_ExtOp.
// Operand bytes are offsets from D, not wrapped inside the page. A range is
// given by two offsets in either order and includes both ends.
struct cpu65_ExtRange {
  int64_t Low;
  int Count;
};

template <class K>
[[gnu::always_inline]] inline cpu65_ExtRange cpu65_ExtFetchRange(K& k) {
  const int p = k.FetchByte();
  const int q = k.FetchByte();
  return {k.D() + (p < q ? p : q), (p < q ? q - p : p - q) + 1};
}

template <cpu65_ExtOp Op, class K>
void cpu65_ExtVector(K& k) {
  using enum cpu65_ExtOp;
  if constexpr (Op == VecZero || Op == VecFill) {
    const uint8_t value = Op == VecZero ? 0 : k.A();
    const cpu65_ExtRange r = cpu65_ExtFetchRange(k);
    for (int i = 0; i < r.Count; ++i) k.Write(r.Low + i, value);
  } else if constexpr (Op == VecRotate) {
    // The range as one little-endian number shifted left, C in at the bottom.
    const cpu65_ExtRange r = cpu65_ExtFetchRange(k);
    for (int i = 0; i < r.Count; ++i) {
      const uint8_t b = k.Read(r.Low + i);
      k.Write(r.Low + i, (b << 1) | k.FlagC());
      k.FlagC() = b >> 7;
    }
  } else if constexpr (Op == VecMove) {
    // Copies the source range to the destination as it was before the move:
    // upwards when the destination lies at or below the source, else downwards.
    const uint8_t toOffset = k.FetchByte();
    const int64_t to = k.D() + toOffset;
    const cpu65_ExtRange from = cpu65_ExtFetchRange(k);
    if (from.Low >= to) {
      for (int i = 0; i < from.Count; ++i) k.Write(to + i, k.Read(from.Low + i));
    } else {
      for (int i = from.Count - 1; i >= 0; --i) k.Write(to + i, k.Read(from.Low + i));
    }
  } else if constexpr (Op == VecAdd || Op == VecSubtract) {
    // to[i] = range[i] + first[i] + C (or range[i] - first[i] - borrow),
    // lowest byte first, the carry running through.
    const uint8_t toOffset = k.FetchByte();
    const int64_t to = k.D() + toOffset;
    const uint8_t firstOffset = k.FetchByte();
    const int64_t first = k.D() + firstOffset;
    const cpu65_ExtRange r = cpu65_ExtFetchRange(k);
    for (int i = 0; i < r.Count; ++i) {
      const uint8_t a = k.Read(first + i);
      const uint8_t b = k.Read(r.Low + i);
      const int v = b + (Op == VecSubtract ? 255 - a : a) + k.FlagC();
      k.Write(to + i, v & 0xFF);
      k.FlagC() = v >> 8;
    }
  } else {
    static_assert(Op != Op, "not a vector operation");
  }
}

// ---- The executor ----------------------------------------------------------------------

template <cpu65_ExtOp Op, int Width, class K>
[[gnu::always_inline]] inline uint64_t cpu65_ExtModify(K& k, uint64_t old) {
  using enum cpu65_ExtOp;
  if constexpr (Op == Asl) return cpu65_ExtASL<Width>(k, old);
  else if constexpr (Op == Lsr) return cpu65_ExtLSR<Width>(k, old);
  else if constexpr (Op == Rol) return cpu65_ExtROL<Width>(k, old);
  else if constexpr (Op == Ror) return cpu65_ExtROR<Width>(k, old);
  else if constexpr (Op == Inc) return cpu65_ExtINC<Width>(k, old);
  else return cpu65_ExtDEC<Width>(k, old);
}

// The program bank after the operand: jumps and calls of 16-bit reach stay in it.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_ExtProgramBank(K& k) {
  return k.PC() & 0xFF0000;
}

template <cpu65_ExtSlot S, class K>
[[gnu::always_inline]] inline void cpu65_ExtExecute(K& k) {
  using enum cpu65_ExtOp;
  constexpr int W = S.Width;
  constexpr cpu65_Mode F = S.Mode;
  if constexpr (S.Op == Load) {
    const uint64_t m = cpu65_ExtOperand<F, W>(k);
    cpu65_Set<S.Reg>(k, m);
    cpu65_ExtSetZN<W>(k, m);
  } else if constexpr (S.Op == Store) {
    // The register after the address, as on page 0 (cpu65/instructions.h).
    const auto at = cpu65_Where<F>(k);
    cpu65_ExtWrite<W>(k, at, cpu65_Get<S.Reg>(k));
  } else if constexpr (S.Op == StoreZero) {
    cpu65_ExtWrite<W>(k, cpu65_Where<F>(k), 0);
  } else if constexpr (S.Op == Ora || S.Op == And || S.Op == Eor) {
    const uint64_t m = cpu65_ExtOperand<F, W>(k);
    cpu65_ExtLogic<W>(k, [m](uint64_t a) {
      if constexpr (S.Op == Ora) return a | m;
      else if constexpr (S.Op == And) return a & m;
      else return a ^ m;
    });
  } else if constexpr (S.Op == Adc || S.Op == Sbc) {
    const uint64_t m = cpu65_ExtOperand<F, W>(k);
    if constexpr (W == 1) {
      // The 8-bit forms keep decimal mode.
      if constexpr (S.Op == Adc) cpu65_ADC_B(k, static_cast<uint8_t>(m));
      else cpu65_SBC_B(k, static_cast<uint8_t>(m));
    } else {
      constexpr cpu65_ExtReg acc = cpu65_ExtAccumulator<W>;
      const uint64_t a = cpu65_Get<acc>(k);
      cpu65_Set<acc>(k, S.Op == Adc ? cpu65_ExtAdd<W>(k, a, m) : cpu65_ExtSubtract<W>(k, a, m));
    }
  } else if constexpr (S.Op == Compare) {
    const uint64_t m = cpu65_ExtOperand<F, W>(k);
    cpu65_ExtCompare<W>(k, cpu65_Get<S.Reg>(k), m);
  } else if constexpr (S.Op == Asl || S.Op == Lsr || S.Op == Rol || S.Op == Ror || S.Op == Inc ||
                       S.Op == Dec) {
    if constexpr (F == cpu65_Mode::Impl) {
      cpu65_Set<S.Reg>(k, cpu65_ExtModify<S.Op, W>(k, cpu65_Get<S.Reg>(k)));
    } else {
      const auto at = cpu65_Where<F>(k);
      cpu65_ExtWrite<W>(k, at, cpu65_ExtModify<S.Op, W>(k, cpu65_ExtRead<W>(k, at)));
    }
  } else if constexpr (S.Op == Exchange) {
    const uint64_t first = cpu65_Get<S.Reg>(k);
    cpu65_Set<S.Reg>(k, cpu65_Get<S.Reg2>(k));
    cpu65_Set<S.Reg2>(k, first);
    cpu65_ExtSetZN<W>(k, first);
  } else if constexpr (S.Op == Push) {
    const uint64_t v = cpu65_Get<S.Reg>(k);
    for (int shift = 8 * (W - 1); shift >= 0; shift -= 8) cpu65_PushByte(k, static_cast<int64_t>(v >> shift));
  } else if constexpr (S.Op == Pull) {
    uint64_t v = 0;
    for (int shift = 0; shift < 8 * W; shift += 8) v |= uint64_t{cpu65_PullByte(k)} << shift;
    cpu65_Set<S.Reg>(k, v);
    cpu65_ExtSetZN<W>(k, v);
  } else if constexpr (S.Op == Mul || S.Op == Div) {
    cpu65_ExtMulDiv<W, S.Op == Div>(k, cpu65_ExtOperand<F, W>(k));
  } else if constexpr (S.Op == Jump) {
    const int64_t address = cpu65_EA<F>(k);
    k.Jump((address + cpu65_ExtProgramBank(k)) & 0xFFFFFF);
  } else if constexpr (S.Op == Call) {
    // The return address is the instruction's last byte; RTS adds one.
    if constexpr (F == cpu65_Mode::Dp)
      if (((k.D() ^ k.PC()) & 0xFF0000) != 0) [[unlikely]]
        cpu65_ExtCallBankWarning();
    constexpr int operandBytes = cpu65_ModeOf(F).Bytes;
    const int64_t last = k.PC() + operandBytes - 1;
    cpu65_PushByte(k, last >> 8);
    cpu65_PushByte(k, last);
    const int64_t address = cpu65_EA<F>(k);
    k.Jump((address + cpu65_ExtProgramBank(k)) & 0xFFFFFF);
  } else if constexpr (S.Op == CallLong) {
    const int64_t last = k.PC() + 1;
    for (int shift = 24; shift >= 0; shift -= 8) cpu65_PushByte(k, last >> shift);
    k.Jump(cpu65_EA<F>(k) & 0xFFFFFF);
  } else if constexpr (S.Op == Wait) {
    cpu65_ExtWait(k);
  } else if constexpr (S.Op == None || S.Op == Stop) {
    static_assert(S.Op != S.Op, "bound to a handler of its own");
  } else {
    cpu65_ExtVector<S.Op>(k);
  }
}

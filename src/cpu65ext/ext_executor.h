// The one executor behind every slot of pages 1 to 3: a template over the
// slot's description (cpu65ext/ext_slots.h), so each slot compiles to straight code
// for its operation, width and operand form.
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"
#include "cpu65/alu.h"
#include "cpu65/cpu65.h"
#include "cpu65ext/ext_alu.h"
#include "cpu65ext/ext_slots.h"

// ---- Register views -----------------------------------------------------------------
// C and Z are the upper 16 bits of C:B:A and Z:Y:X; nothing above bit 15 of
// either is ever set here.

template <cpu65_ExtReg R>
[[gnu::always_inline]] inline uint64_t cpu65_ExtGet() {
  using enum cpu65_ExtReg;
  if constexpr (R == A) return cpu65_A;
  else if constexpr (R == B) return cpu65_B;
  else if constexpr (R == X) return cpu65_X;
  else if constexpr (R == Y) return cpu65_Y;
  else if constexpr (R == C) return cpu65_C & 0xFFFF;
  else if constexpr (R == Z) return cpu65_Z & 0xFFFF;
  else if constexpr (R == BA) return cpu65_A | (cpu65_B << 8);
  else if constexpr (R == YX) return cpu65_X | (cpu65_Y << 8);
  else if constexpr (R == CBA) return cpu65_A | (cpu65_B << 8) | ((cpu65_C & 0xFFFF) << 16);
  else if constexpr (R == ZYX) return cpu65_X | (cpu65_Y << 8) | ((cpu65_Z & 0xFFFF) << 16);
  else static_assert(R != R, "no register");
}

template <cpu65_ExtReg R>
[[gnu::always_inline]] inline void cpu65_ExtSet(uint64_t v) {
  using enum cpu65_ExtReg;
  if constexpr (R == A) cpu65_A = static_cast<uint8_t>(v);
  else if constexpr (R == B) cpu65_B = static_cast<uint8_t>(v);
  else if constexpr (R == X) cpu65_X = static_cast<uint8_t>(v);
  else if constexpr (R == Y) cpu65_Y = static_cast<uint8_t>(v);
  else if constexpr (R == C) cpu65_C = static_cast<int64_t>(v & 0xFFFF);
  else if constexpr (R == Z) cpu65_Z = static_cast<int64_t>(v & 0xFFFF);
  else if constexpr (R == BA || R == CBA) {
    cpu65_A = static_cast<uint8_t>(v);
    cpu65_B = static_cast<uint8_t>(v >> 8);
    if constexpr (R == CBA) cpu65_C = static_cast<int64_t>((v >> 16) & 0xFFFF);
  } else if constexpr (R == YX || R == ZYX) {
    cpu65_X = static_cast<uint8_t>(v);
    cpu65_Y = static_cast<uint8_t>(v >> 8);
    if constexpr (R == ZYX) cpu65_Z = static_cast<int64_t>((v >> 16) & 0xFFFF);
  } else static_assert(R != R, "no register");
}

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

template <int Width>
[[gnu::always_inline]] inline uint64_t cpu65_ExtRead(int64_t address) {
  if constexpr (Width == 1) {
    return cpu65_ReadByte(address);
  } else if constexpr (Width == 2) {
    const int64_t v = mmu_GetWordLittleEndin(address, true);
    return v < 0 ? 0 : static_cast<uint64_t>(v);
  } else {
    const int64_t v = mmu_GetLongLittleEndian(address, true);
    return v < 0 ? 0 : static_cast<uint64_t>(v);
  }
}

template <int Width>
[[gnu::always_inline]] inline void cpu65_ExtWrite(int64_t address, uint64_t value) {
  if constexpr (Width == 1) {
    cpu65_WriteByte(address, static_cast<int64_t>(value & 0xFF));
  } else if constexpr (Width == 2) {
    if (address + 1 > 0xFFFFFF) [[unlikely]]
      return;
    cpu65_WriteByte(address + 1, static_cast<int64_t>((value >> 8) & 0xFF));
    cpu65_WriteByte(address, static_cast<int64_t>(value & 0xFF));
  } else {
    mmu_SetLongLittleEndian(address, static_cast<int64_t>(value & 0xFFFFFFFF), true);
  }
}

// ---- Operands ---------------------------------------------------------------------

// The operand value M: the immediate (zero-extended) or the data at the address.
template <cpu65_Mode F, int Width>
[[gnu::always_inline]] inline uint64_t cpu65_ExtOperand() {
  using enum cpu65_Mode;
  if constexpr (F == Imm8) {
    return cpu65_FetchByte();
  } else if constexpr (F == Imm16) {
    return cpu65_FetchOp16();
  } else if constexpr (F == Imm32) {
    const uint64_t lo = cpu65_FetchOp16();
    return lo | (uint64_t{cpu65_FetchOp16()} << 16);
  } else {
    return cpu65_ExtRead<Width>(cpu65_EA<F>());
  }
}

// ---- The shared operations under their own names -----------------------------------

[[gnu::always_inline]] inline void cpu65_ADC_W(uint64_t m) {
  cpu65_ExtSet<cpu65_ExtReg::BA>(cpu65_ExtAdd<2>(cpu65_ExtGet<cpu65_ExtReg::BA>(), m));
}
[[gnu::always_inline]] inline void cpu65_ADC_L(uint64_t m) {
  cpu65_ExtSet<cpu65_ExtReg::CBA>(cpu65_ExtAdd<4>(cpu65_ExtGet<cpu65_ExtReg::CBA>(), m));
}
[[gnu::always_inline]] inline void cpu65_SBC_W(uint64_t m) {
  cpu65_ExtSet<cpu65_ExtReg::BA>(cpu65_ExtSubtract<2>(cpu65_ExtGet<cpu65_ExtReg::BA>(), m));
}
[[gnu::always_inline]] inline void cpu65_SBC_L(uint64_t m) {
  cpu65_ExtSet<cpu65_ExtReg::CBA>(cpu65_ExtSubtract<4>(cpu65_ExtGet<cpu65_ExtReg::CBA>(), m));
}

template <int Width, typename Logic>
[[gnu::always_inline]] inline void cpu65_ExtLogic(Logic logic) {
  constexpr cpu65_ExtReg acc = cpu65_ExtAccumulator<Width>;
  const uint64_t r = logic(cpu65_ExtGet<acc>());
  cpu65_ExtSet<acc>(r);
  cpu65_ExtSetZN<Width>(r);
}
[[gnu::always_inline]] inline void cpu65_ORA_L(uint64_t m) {
  cpu65_ExtLogic<4>([m](uint64_t a) { return a | m; });
}
[[gnu::always_inline]] inline void cpu65_AND_L(uint64_t m) {
  cpu65_ExtLogic<4>([m](uint64_t a) { return a & m; });
}
[[gnu::always_inline]] inline void cpu65_EOR_L(uint64_t m) {
  cpu65_ExtLogic<4>([m](uint64_t a) { return a ^ m; });
}

[[gnu::always_inline]] inline void cpu65_ROR_MemW(int64_t address) {
  cpu65_ExtWrite<2>(address, cpu65_ExtROR<2>(cpu65_ExtRead<2>(address)));
}
[[gnu::always_inline]] inline void cpu65_ROR_MemL(int64_t address) {
  cpu65_ExtWrite<4>(address, cpu65_ExtROR<4>(cpu65_ExtRead<4>(address)));
}

template <int Width, bool Divide>
[[gnu::always_inline]] inline void cpu65_ExtMulDiv(uint64_t m) {
  const uint64_t a = cpu65_ExtGet<cpu65_ExtAccumulator<Width>>();
  const cpu65_ExtPair r = Divide ? cpu65_ExtDivide<Width>(a, m) : cpu65_ExtMultiply<Width>(a, m);
  cpu65_ExtSet<cpu65_ExtAccumulator<Width>>(r.Low);
  cpu65_ExtSet<cpu65_ExtHighHalf<Width>>(r.High);
}
[[gnu::always_inline]] inline void cpu65_MUL_W(uint64_t m) { cpu65_ExtMulDiv<2, false>(m); }
[[gnu::always_inline]] inline void cpu65_MUL_L(uint64_t m) { cpu65_ExtMulDiv<4, false>(m); }
[[gnu::always_inline]] inline void cpu65_DIV_B(uint64_t m) { cpu65_ExtMulDiv<1, true>(m); }
[[gnu::always_inline]] inline void cpu65_DIV_W(uint64_t m) { cpu65_ExtMulDiv<2, true>(m); }
[[gnu::always_inline]] inline void cpu65_DIV_L(uint64_t m) { cpu65_ExtMulDiv<4, true>(m); }

// ---- Control and vector operations (out of line: rare or long) -----------------------

void cpu65_65QV24_100();  // WAI
void cpu65_ExtCallBankWarning();

// The direct-page vector operations, for the six vector members of cpu65_ExtOp.
template <cpu65_ExtOp Op>
void cpu65_ExtVector();

// ---- The executor ----------------------------------------------------------------------

template <cpu65_ExtOp Op, int Width>
[[gnu::always_inline]] inline uint64_t cpu65_ExtModify(uint64_t old) {
  using enum cpu65_ExtOp;
  if constexpr (Op == Asl) return cpu65_ExtASL<Width>(old);
  else if constexpr (Op == Lsr) return cpu65_ExtLSR<Width>(old);
  else if constexpr (Op == Rol) return cpu65_ExtROL<Width>(old);
  else if constexpr (Op == Ror) return cpu65_ExtROR<Width>(old);
  else if constexpr (Op == Inc) return cpu65_ExtINC<Width>(old);
  else return cpu65_ExtDEC<Width>(old);
}

// The program bank after the operand: jumps and calls of 16-bit reach stay in it.
[[gnu::always_inline]] inline int64_t cpu65_ExtProgramBank() { return cpu65_PC & 0xFF0000; }

template <cpu65_ExtSlot S>
void cpu65_ExtExecute() {
  using enum cpu65_ExtOp;
  constexpr int W = S.Width;
  constexpr cpu65_Mode F = S.Mode;
  if constexpr (S.Op == Load) {
    const uint64_t m = cpu65_ExtOperand<F, W>();
    cpu65_ExtSet<S.Reg>(m);
    cpu65_ExtSetZN<W>(m);
  } else if constexpr (S.Op == Store) {
    cpu65_ExtWrite<W>(cpu65_EA<F>(), cpu65_ExtGet<S.Reg>());
  } else if constexpr (S.Op == StoreZero) {
    cpu65_ExtWrite<W>(cpu65_EA<F>(), 0);
  } else if constexpr (S.Op == Ora || S.Op == And || S.Op == Eor) {
    const uint64_t m = cpu65_ExtOperand<F, W>();
    cpu65_ExtLogic<W>([m](uint64_t a) {
      if constexpr (S.Op == Ora) return a | m;
      else if constexpr (S.Op == And) return a & m;
      else return a ^ m;
    });
  } else if constexpr (S.Op == Adc || S.Op == Sbc) {
    const uint64_t m = cpu65_ExtOperand<F, W>();
    if constexpr (W == 1) {
      // The 8-bit forms keep decimal mode.
      if constexpr (S.Op == Adc) cpu65_ADC_B(static_cast<uint8_t>(m));
      else cpu65_SBC_B(static_cast<uint8_t>(m));
    } else {
      constexpr cpu65_ExtReg acc = cpu65_ExtAccumulator<W>;
      const uint64_t a = cpu65_ExtGet<acc>();
      cpu65_ExtSet<acc>(S.Op == Adc ? cpu65_ExtAdd<W>(a, m) : cpu65_ExtSubtract<W>(a, m));
    }
  } else if constexpr (S.Op == Compare) {
    const uint64_t m = cpu65_ExtOperand<F, W>();
    cpu65_ExtCompare<W>(cpu65_ExtGet<S.Reg>(), m);
  } else if constexpr (S.Op == Asl || S.Op == Lsr || S.Op == Rol || S.Op == Ror || S.Op == Inc ||
                       S.Op == Dec) {
    if constexpr (F == cpu65_Mode::Impl) {
      cpu65_ExtSet<S.Reg>(cpu65_ExtModify<S.Op, W>(cpu65_ExtGet<S.Reg>()));
    } else {
      const int64_t address = cpu65_EA<F>();
      cpu65_ExtWrite<W>(address, cpu65_ExtModify<S.Op, W>(cpu65_ExtRead<W>(address)));
    }
  } else if constexpr (S.Op == Exchange) {
    const uint64_t first = cpu65_ExtGet<S.Reg>();
    cpu65_ExtSet<S.Reg>(cpu65_ExtGet<S.Reg2>());
    cpu65_ExtSet<S.Reg2>(first);
    cpu65_ExtSetZN<W>(first);
  } else if constexpr (S.Op == Push) {
    const uint64_t v = cpu65_ExtGet<S.Reg>();
    for (int shift = 8 * (W - 1); shift >= 0; shift -= 8) cpu65_PushByte(static_cast<int64_t>(v >> shift));
  } else if constexpr (S.Op == Pull) {
    uint64_t v = 0;
    for (int shift = 0; shift < 8 * W; shift += 8) v |= uint64_t{cpu65_PullByte()} << shift;
    cpu65_ExtSet<S.Reg>(v);
    cpu65_ExtSetZN<W>(v);
  } else if constexpr (S.Op == Mul || S.Op == Div) {
    cpu65_ExtMulDiv<W, S.Op == Div>(cpu65_ExtOperand<F, W>());
  } else if constexpr (S.Op == Jump) {
    const int64_t address = cpu65_EA<F>();
    cpu65_PC = (address + cpu65_ExtProgramBank()) & 0xFFFFFF;
  } else if constexpr (S.Op == Call) {
    // The return address is the instruction's last byte; RTS adds one.
    if constexpr (F == cpu65_Mode::Dp)
      if (((cpu65_D ^ cpu65_PC) & 0xFF0000) != 0) [[unlikely]]
        cpu65_ExtCallBankWarning();
    constexpr int operandBytes = cpu65_ModeOf(F).Bytes;
    const int64_t last = cpu65_PC + operandBytes - 1;
    cpu65_PushByte(last >> 8);
    cpu65_PushByte(last);
    const int64_t address = cpu65_EA<F>();
    cpu65_PC = (address + cpu65_ExtProgramBank()) & 0xFFFFFF;
  } else if constexpr (S.Op == CallLong) {
    const int64_t last = cpu65_PC + 1;
    for (int shift = 24; shift >= 0; shift -= 8) cpu65_PushByte(last >> shift);
    cpu65_PC = cpu65_EA<F>() & 0xFFFFFF;
  } else if constexpr (S.Op == None || S.Op == Wait || S.Op == Stop) {
    static_assert(S.Op != S.Op, "bound to a handler of its own");
  } else {
    cpu65_ExtVector<S.Op>();
  }
}

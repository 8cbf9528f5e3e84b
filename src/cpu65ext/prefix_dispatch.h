// The 65QV24 changes of page 0: the prefix bytes $42, $CB and $DB that reach
// opcode pages 1 to 3, and the 32-bit forms of PHD, PLD, TCD and TDC.
#pragma once

#include "cpu65/addressing.h"

void cpu65_Prefix42();
void cpu65_PrefixCB();
void cpu65_PrefixDB();

void cpu65_65QV24_42();
void cpu65_65QV24_CB();
void cpu65_65QV24_DB();

void cpu65_65QV24_0B();  // PHD.L
void cpu65_65QV24_2B();  // PLD.L
void cpu65_65QV24_5B();  // TAD.L
void cpu65_65QV24_7B();  // TDA.L

// Their bodies. D holds a multiple of 256 below $1000000, so its 32-bit view
// has the low byte and bits 24-31 clear.
template <class K>
[[gnu::always_inline]] inline void cpu65_SetDirect32(K& k, int64_t value) {
  k.SetD(value & 0xFFFF00);
  k.SetZ(k.D() == 0);
  k.SetN(false);
}
// PHD.L: the four bytes of D, most significant first.
template <class K>
[[gnu::always_inline]] inline void cpu65_PushDirect32(K& k) {
  for (int shift = 24; shift >= 0; shift -= 8) cpu65_PushByte(k, k.D() >> shift);
}
template <class K>
[[gnu::always_inline]] inline void cpu65_PullDirect32(K& k) {
  cpu65_SetDirect32(k, cpu65_PullLong(k));
}
// TAD.L: D from C:B:A without its low byte and bits 24-31.
template <class K>
[[gnu::always_inline]] inline void cpu65_TransferToDirect32(K& k) {
  cpu65_SetDirect32(k, ((k.C16() & 0xFF) << 16) | (k.B() << 8));
}
// TDA.L
template <class K>
[[gnu::always_inline]] inline void cpu65_TransferFromDirect32(K& k) {
  k.A() = static_cast<uint8_t>(k.D());
  k.B() = static_cast<uint8_t>(k.D() >> 8);
  k.C16() = (k.D() >> 16) & 0xFFFF;
  k.SetZ(k.D() == 0);
  k.SetN(false);
}

void cpu65_65QV24_140();  // STP ($42 $40)

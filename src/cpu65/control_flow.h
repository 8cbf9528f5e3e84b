// The page-0 handlers with a shape of their own: interrupts, pushes and pulls,
// jumps, calls and returns, block moves, processor control and the register
// instructions that work on the wide registers. Each is a template over the
// core (cpu65/core.h); a description names one by cpu65_Own, and cpu65_RunOwn
// is the one place where the name meets the code.
//
// Where this processor departs from the published chips (four-byte JSL/RTL,
// two-byte PHK, the block moves, JSR (abs,X)) the code follows this machine's
// own definition. Every change of the PC other than the operand fetch goes
// through k.Jump, so the run loop knows where control moved.
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"
#include "cpu65/alu.h"

enum class cpu65_Own : uint8_t {
  BRK, COP, RTI,
  PHP, PLP, PHA, PHX, PHY, PLA, PLX, PLY, PHB, PLB, PHD, PLD, PHK, PEA, PEI, PER,
  BRA, BRL, JMP, JMPIndirect, JMPIndexedIndirect, JMLLong, JMLIndirect,
  JSR, JSL, JSRIndexed, RTS, RTL,
  MVP, MVN,
  REP, SEP, WAI, STP, WDM,
  TXS, TSX, TCS, TSC, TCD, TDC, XBA, XCE,
  NOP,
};

// Bits 16-23 of the PC, read after the operand was fetched.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_ProgramBank(K& k) {
  return (k.PC() >> 16) & 0xFF;
}

template <class K>
[[gnu::always_inline]] inline void cpu65_PushWord(K& k, int64_t value) {
  cpu65_PushByte(k, value >> 8);
  cpu65_PushByte(k, value);
}

// The conditional branches, BRA and the bit branches: the displacement is
// fetched either way; a taken branch goes to the address after it plus the
// displacement.
template <class K>
[[gnu::always_inline]] inline void cpu65_Branch(K& k, bool taken) {
  const auto displacement = static_cast<int8_t>(k.FetchByte());
  if (taken) k.Jump((k.PC() + displacement) & 0xFFFFFF);
}

// ---- Interrupts and the coprocessor -------------------------------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_BRK(K& k) {
  cpu65_PushWord(k, k.PC() + 1);  // skips one signature byte
  k.Jump(k.ReadWord(0xFFFE));
  cpu65_PushByte(k, k.GetP() | 0x10);
  k.SetFlagI(true);
}

// The coprocessor runs with the registers in the globals and may change any
// of them, the PC and the page table included.
template <class K>
[[gnu::always_inline]] inline void cpu65_COP(K& k) {
  k.CallOut([] { cpu65_CoprocessorHook(); });
}

template <class K>
[[gnu::always_inline]] inline void cpu65_RTI(K& k) {
  k.SetP(cpu65_PullByte(k));
  k.Jump(cpu65_PullWord(k));
}

// ---- Pushes and pulls ------------------------------------------------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_PLB(K& k) {
  const uint8_t bank = cpu65_PullByte(k);
  k.DBR() = int64_t{bank} << 16;
  k.SetZN(bank);
}

// The two upper bytes of the 24-bit D, high first.
template <class K>
[[gnu::always_inline]] inline void cpu65_PHD(K& k) {
  cpu65_PushByte(k, k.D() >> 16);
  cpu65_PushByte(k, k.D() >> 8);
}
template <class K>
[[gnu::always_inline]] inline void cpu65_PLD(K& k) {
  k.SetD(cpu65_PullWord(k) << 8);
  k.SetZ(k.D() == 0);
  k.SetN(k.D() >= 0x800000);
}

// Two bytes: PC bits 24-31 (always 0), then the program bank.
template <class K>
[[gnu::always_inline]] inline void cpu65_PHK(K& k) {
  cpu65_PushByte(k, k.PC() >> 24);
  cpu65_PushByte(k, k.PC() >> 16);
}

template <class K>
[[gnu::always_inline]] inline void cpu65_PER(K& k) {
  const auto offset = static_cast<int16_t>(k.FetchWord());
  cpu65_PushWord(k, k.PC() + offset);
}

// ---- Jumps ----------------------------------------------------------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_BRL(K& k) {
  const auto offset = static_cast<int16_t>(k.FetchWord());
  k.Jump(((k.PC() & 0xFFFFFF) + offset) & 0xFFFFFF);
}

template <class K>
[[gnu::always_inline]] inline void cpu65_JMP(K& k) {
  const int64_t target = cpu65_EA_Absolute(k);
  k.Jump(target + (cpu65_ProgramBank(k) << 16));
}

// The 6502 takes the high byte of a pointer at $xxFF from $xx00 of the same
// page, and its target has no data bank; the later types read across the page.
template <class K>
[[gnu::always_inline]] inline void cpu65_JMPIndirect(K& k) {
  const int64_t w = k.FetchWord();
  int64_t target;
  if (cpu65_CPUType == cpu_Type6502) {
    const uint8_t hi = k.Read((w & 0xFF00) | ((w + 1) & 0xFF));
    target = k.Read(w) | (hi << 8);
  } else {
    const int64_t pointer = cpu65_Bank0Pointer16(k, w);
    target = pointer + k.DBR();
  }
  k.Jump(target + (cpu65_ProgramBank(k) << 16));
}

template <class K>
[[gnu::always_inline]] inline void cpu65_JMPIndexedIndirect(K& k) {
  const int64_t target = cpu65_EA_AbsIndexedIndirect(k);
  k.Jump(target + (cpu65_ProgramBank(k) << 16));
}

// ---- Calls and returns ---------------------------------------------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_JSR(K& k) {
  cpu65_PushWord(k, k.PC() + 1);  // the address of the operand's last byte
  const int64_t operand = cpu65_FetchOp16(k);
  k.Jump((cpu65_ProgramBank(k) << 16) + k.DBR() + operand);
}

// Four return-address bytes, most significant first.
template <class K>
[[gnu::always_inline]] inline void cpu65_JSL(K& k) {
  const int64_t r = k.PC() + 2;
  cpu65_PushByte(k, r >> 24);
  cpu65_PushByte(k, r >> 16);
  cpu65_PushByte(k, r >> 8);
  cpu65_PushByte(k, r);
  k.Jump(cpu65_FetchOp24(k));
}

// Jumps to the indexed address itself; no pointer is read there.
void cpu65_LogJSRIndexed();
template <class K>
[[gnu::always_inline]] inline void cpu65_JSRIndexed(K& k) {
  cpu65_LogJSRIndexed();
  cpu65_PushWord(k, k.PC() + 1);
  const int64_t target = cpu65_EA_AbsoluteX(k);
  k.Jump(target + (cpu65_ProgramBank(k) << 16));
}

template <class K>
[[gnu::always_inline]] inline void cpu65_RTS(K& k) {
  const int64_t w = cpu65_PullWord(k);
  k.Jump(((w + 1) & 0xFFFF) + (cpu65_ProgramBank(k) << 16));
}

// ---- Block moves ------------------------------------------------------------------------
// Count B:A, source bank:Y:X, destination bank:Z; n + 1 bytes are copied and
// every register keeps its value.

void cpu65_LogBlockMove(bool forward, int64_t pc, int64_t n, int64_t source, int64_t destination);

template <bool Forward, class K>
[[gnu::always_inline]] inline void cpu65_BlockMove(K& k) {
  const int64_t destinationBank = k.FetchByte();
  const int64_t sourceBank = k.FetchByte();
  const int64_t source = (sourceBank << 16) + (k.Y() << 8) + k.X();
  const int64_t destination = (destinationBank << 16) + (k.Z16() & 0xFFFF);
  const int64_t n = (k.B() << 8) + k.A();
  cpu65_LogBlockMove(Forward, k.PC(), n, source, destination);
  if constexpr (Forward) {
    for (int64_t i = 0; i <= n; ++i) k.Write(destination + i, k.Read(source + i));
  } else {
    for (int64_t i = n; i >= 0; --i) k.Write(destination + i, k.Read(source + i));
  }
}

// ---- Processor control ---------------------------------------------------------------------

// REP and SEP: the operand is fetched before P is read, as an address before
// the register it stores (cpu65/addressing.h).
template <bool Set, class K>
[[gnu::always_inline]] inline void cpu65_ChangeP(K& k) {
  const uint8_t bits = k.FetchByte();
  k.SetP(Set ? k.GetP() | bits : k.GetP() & ~bits);
}

// Waits by running itself again: the PC stays on the opcode, the run goes on,
// and the menu can stop, reset or interrupt between two executions.
void cpu65_WaitAWhile(const char* line);
template <class K>
[[gnu::always_inline]] inline void cpu65_WAI(K& k) {
  k.Jump(k.PC() - 1);
  cpu65_WaitAWhile("CPU 65816: WAI command.");
  k.Attention();
}

// The PC stays on the opcode; a new run steps over a $DB at its start.
void cpu65_LogStop(const char* line);
template <class K>
[[gnu::always_inline]] inline void cpu65_STP(K& k) {
  cpu65_LogStop("cpu65_65816_DB: CPU 65816 STP command");
  cpu65_Running = false;
  k.Jump(k.PC() - 1);
  k.Attention();
}

// ---- Register instructions on the wide registers ---------------------------------------------

template <class K>
[[gnu::always_inline]] inline void cpu65_TCS(K& k) {
  k.S() = ((k.C16() & 0xFF) << 16) | (k.B() << 8) | k.A();
  k.SetZ(k.S() == 0);
  k.SetN(k.S() > 0x7FFF);
}

template <class K>
[[gnu::always_inline]] inline void cpu65_TSC(K& k) {
  k.A() = static_cast<uint8_t>(k.S());
  k.B() = static_cast<uint8_t>(k.S() >> 8);
  k.C16() = (k.S() >> 16) & 0xFFFF;
  k.SetZ(k.S() == 0);
  k.SetN(k.S() >= 0x8000);
}

template <class K>
[[gnu::always_inline]] inline void cpu65_TCD(K& k) {
  k.SetD((k.C16() & 0xFFFF) << 8);
  k.SetZ(k.D() == 0);
  k.SetN(k.D() >= 0x800000);
}

template <class K>
[[gnu::always_inline]] inline void cpu65_TDC(K& k) {
  k.C16() = (k.D() >> 8) & 0xFFFF;
  k.SetZ(k.D() == 0);
  k.SetN(k.D() >= 0x800000);
}

template <class K>
[[gnu::always_inline]] inline void cpu65_XBA(K& k) {
  const uint8_t a = k.A();
  k.A() = k.B();
  k.B() = a;
  k.SetZN(k.A());
}

template <class K>
[[gnu::always_inline]] inline void cpu65_XCE(K& k) {
  const uint8_t e = k.FlagE();
  k.FlagE() = k.FlagC();
  k.FlagC() = e;
}

// ---- The handlers by name -------------------------------------------------------------------

template <cpu65_Own Op, class K>
[[gnu::always_inline]] inline void cpu65_RunOwn(K& k) {
  using enum cpu65_Own;
  if constexpr (Op == BRK) cpu65_BRK(k);
  else if constexpr (Op == COP) cpu65_COP(k);
  else if constexpr (Op == RTI) cpu65_RTI(k);
  else if constexpr (Op == PHP) cpu65_PushByte(k, k.GetP() | 0x10);
  else if constexpr (Op == PLP) k.SetP(cpu65_PullByte(k));
  else if constexpr (Op == PHA) cpu65_PushByte(k, k.A());
  else if constexpr (Op == PHX) cpu65_PushByte(k, k.X());
  else if constexpr (Op == PHY) cpu65_PushByte(k, k.Y());
  else if constexpr (Op == PLA) k.SetZN(k.A() = cpu65_PullByte(k));
  else if constexpr (Op == PLX) k.SetZN(k.X() = cpu65_PullByte(k));
  else if constexpr (Op == PLY) k.SetZN(k.Y() = cpu65_PullByte(k));
  else if constexpr (Op == PHB) cpu65_PushByte(k, k.DBR() >> 16);
  else if constexpr (Op == PLB) cpu65_PLB(k);
  else if constexpr (Op == PHD) cpu65_PHD(k);
  else if constexpr (Op == PLD) cpu65_PLD(k);
  else if constexpr (Op == PHK) cpu65_PHK(k);
  else if constexpr (Op == PEA) cpu65_PushWord(k, cpu65_FetchOp16(k));
  else if constexpr (Op == PEI) cpu65_PushWord(k, cpu65_DirectPointer16(k, k.FetchByte()));
  else if constexpr (Op == PER) cpu65_PER(k);
  else if constexpr (Op == BRA) cpu65_Branch(k, true);
  else if constexpr (Op == BRL) cpu65_BRL(k);
  else if constexpr (Op == JMP) cpu65_JMP(k);
  else if constexpr (Op == JMPIndirect) cpu65_JMPIndirect(k);
  else if constexpr (Op == JMPIndexedIndirect) cpu65_JMPIndexedIndirect(k);
  else if constexpr (Op == JMLLong) k.Jump(cpu65_EA_Long(k));
  else if constexpr (Op == JMLIndirect) k.Jump(cpu65_EA_AbsIndirectLong(k));
  else if constexpr (Op == JSR) cpu65_JSR(k);
  else if constexpr (Op == JSL) cpu65_JSL(k);
  else if constexpr (Op == JSRIndexed) cpu65_JSRIndexed(k);
  else if constexpr (Op == RTS) cpu65_RTS(k);
  else if constexpr (Op == RTL) k.Jump((cpu65_PullLong(k) + 1) & 0xFFFFFF);
  else if constexpr (Op == MVP) cpu65_BlockMove<true>(k);
  else if constexpr (Op == MVN) cpu65_BlockMove<false>(k);
  // There are no width modes: bits 4 and 5 of the operand do nothing.
  else if constexpr (Op == REP) cpu65_ChangeP<false>(k);
  else if constexpr (Op == SEP) cpu65_ChangeP<true>(k);
  else if constexpr (Op == WAI) cpu65_WAI(k);
  else if constexpr (Op == STP) cpu65_STP(k);
  else if constexpr (Op == WDM) k.FetchByte();
  // Only the low byte of the 24-bit stack pointer changes.
  else if constexpr (Op == TXS) k.S() = (k.S() & 0xFFFF00) | k.X();
  else if constexpr (Op == TSX) k.SetZN(k.X() = static_cast<uint8_t>(k.S()));
  else if constexpr (Op == TCS) cpu65_TCS(k);
  else if constexpr (Op == TSC) cpu65_TSC(k);
  else if constexpr (Op == TCD) cpu65_TCD(k);
  else if constexpr (Op == TDC) cpu65_TDC(k);
  else if constexpr (Op == XBA) cpu65_XBA(k);
  else if constexpr (Op == XCE) cpu65_XCE(k);
  else static_assert(Op == NOP, "a handler without code");
}

// The processor as the instruction bodies see it. Every body is a template
// over a core K, so that one description of an instruction serves both places
// where instructions run:
// - cpu65_GlobalCore (here): the registers are the globals themselves. The
//   handler column of the opcode table runs on it, so a handler called on its
//   own (a single step, a prefix dispatcher, a patched slot) finds and leaves
//   every register in the globals.
// - cpu65_LoopCore (cpu65/loop_core.h): the run loop's own copies of the busy
//   registers, kept in locals and written back to the globals before anything
//   outside the loop can look.
//
// What a core offers: the registers (A() ... DBR(), each a reference; D and
// the PC as values, D set by SetD and the PC by Jump and the fetch), the
// flags C, V and E as references to a 0 or 1, I and D through FlagI(),
// SetFlagI() and FlagD(), SetFlagD(), Z and N through SetZ, SetN, SetZN and
// Z(), N(); the status byte (GetP, SetP); memory with the 65xx rule (Read,
// Write, ReadWord, ReadLong, WriteLong: supervisor rights, a failed read
// counting as 0) and the stack (Push, Pull); the operand fetch at the PC (FetchByte,
// FetchWord); Jump for every other change of the PC; CallOut, which runs
// outside code with the globals current; and Attention, after which the run
// loop looks at the stop flag and the events before the next instruction.
#pragma once

#include <cstdint>

#include "cpu65/cpu65.h"
#include "cpu65/memory_access.h"
#include "cpu65/registers.h"

// Where the operand fetch reads: on the 16-bit types (0-3) the PC is reduced
// to 16 bits first, so an instruction that straddles $FFFF continues at $0000;
// on the 24-bit types the PC is used as it stands. Set by cpu65_Init.
extern int64_t cpu65_FetchReadMask;

// The stack rule: while S lies in $0100-$01FF it moves inside that page;
// elsewhere it wraps within 24 bits. A push writes at S and then moves down;
// a pull moves up and then reads.
[[gnu::always_inline]] inline int64_t cpu65_StackBelow(int64_t s) {
  return (s & ~int64_t{0xFF}) == 0x100 ? 0x100 | ((s - 1) & 0xFF) : (s - 1) & 0xFFFFFF;
}
[[gnu::always_inline]] inline int64_t cpu65_StackAbove(int64_t s) {
  return (s & ~int64_t{0xFF}) == 0x100 ? 0x100 | ((s + 1) & 0xFF) : (s + 1) & 0xFFFFFF;
}

// A byte of the direct page: the address D + Offset. Bodies hand it to the
// core as it is, so that a core may keep the direct page at hand.
struct cpu65_Direct {
  uint8_t Offset;
};

// Two operand bytes at $FFFF and $0000 of a 16-bit type, one at a time.
[[gnu::noinline]] uint16_t cpu65_FetchWordWrapped();

struct cpu65_GlobalCore {
  static uint8_t& A() { return cpu65_A; }
  static uint8_t& B() { return cpu65_B; }
  static uint8_t& X() { return cpu65_X; }
  static uint8_t& Y() { return cpu65_Y; }
  static int64_t& C16() { return cpu65_C; }
  static int64_t& Z16() { return cpu65_Z; }
  static int64_t D() { return cpu65_D; }
  static void SetD(int64_t d) { cpu65_D = d; }
  static int64_t& S() { return cpu65_S; }
  static int64_t& DBR() { return cpu65_DBR; }
  static int64_t& PC() { return cpu65_PC; }
  // A change of the PC other than by the operand fetch.
  static void Jump(int64_t target) { cpu65_PC = target; }

  static uint8_t& FlagC() { return cpu65_FlagC; }
  static uint8_t& FlagV() { return cpu65_FlagV; }
  static bool FlagI() { return cpu65_FlagI; }
  static bool FlagD() { return cpu65_FlagD; }
  static void SetFlagI(bool i) { cpu65_FlagI = i; }
  static void SetFlagD(bool d) { cpu65_FlagD = d; }
  static uint8_t& FlagE() { return cpu65_FlagE; }
  static bool Z() { return cpu65_FlagZ; }
  static bool N() { return cpu65_FlagN; }
  static void SetZ(bool z) { cpu65_FlagZ = z; }
  static void SetN(bool n) { cpu65_FlagN = n; }
  static void SetZN(uint8_t r) {
    cpu65_FlagZ = r == 0;
    cpu65_FlagN = r >> 7;
  }
  static uint8_t GetP() { return cpu65_GetP(); }
  static void SetP(uint8_t p) { cpu65_SetP(p); }

  static uint8_t Read(int64_t address) { return cpu65_ReadByte(address); }
  static void Write(int64_t address, int64_t value) { cpu65_WriteByte(address, value); }
  static uint8_t Read(cpu65_Direct at) { return cpu65_ReadByte(cpu65_D + at.Offset); }
  static void Write(cpu65_Direct at, int64_t value) { cpu65_WriteByte(cpu65_D + at.Offset, value); }
  static uint16_t ReadWord(int64_t address) { return cpu65_ReadWord(address); }
  static void Push(uint8_t value) {
    cpu65_WriteByte(cpu65_S, value);
    cpu65_S = cpu65_StackBelow(cpu65_S);
  }
  static uint8_t Pull() {
    cpu65_S = cpu65_StackAbove(cpu65_S);
    return cpu65_ReadByte(cpu65_S);
  }
  static uint32_t ReadLong(int64_t address) {
    const int64_t v = mmu_GetLongLittleEndian(address, true);
    return v < 0 ? 0 : static_cast<uint32_t>(v);
  }
  static void WriteLong(int64_t address, uint32_t value) { mmu_SetLongLittleEndian(address, value, true); }

  // One operand byte at the PC; the PC moves past it.
  [[gnu::always_inline]] static uint8_t FetchByte() {
    const int64_t pc = cpu65_PC & cpu65_FetchReadMask;
    const uint8_t v = cpu65_CodeByte(pc);
    cpu65_PC = (pc + 1) & cpu65_AddressMask;
    return v;
  }
  // A 16-bit operand read with one word access, then the PC moves by 2. On the
  // 16-bit types a word at $FFFF is fetched as two bytes so that it never
  // reads from $10000.
  [[gnu::always_inline]] static uint16_t FetchWord() {
    const int64_t pc = cpu65_PC & cpu65_FetchReadMask;
    if (pc == 0xFFFF && cpu65_AddressMask == 0xFFFF) [[unlikely]]
      return cpu65_FetchWordWrapped();
    const uint16_t v = cpu65_ReadWord(pc);
    cpu65_PC = (pc + 2) & cpu65_AddressMask;
    return v;
  }

  // The hooks may change anything, the page table among it.
  template <class F>
  static void CallOut(F&& f) {
    f();
    cpu65_ForgetCodePage();
  }
  // Asks the run loop to look at the stop flag and the events before the
  // next instruction; a handler on its own has nothing to ask.
  static void Attention() {}
};

// The address of a location a body was handed.
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_AddressOf(K&, int64_t address) {
  return address;
}
template <class K>
[[gnu::always_inline]] inline int64_t cpu65_AddressOf(K& k, cpu65_Direct at) {
  return k.D() + at.Offset;
}

// ---- Registers and flags by name ---------------------------------------------------
// C and Z are the upper 16 bits of C:B:A and Z:Y:X; nothing above bit 15 of
// either is ever set here.

template <cpu65_ExtReg R, class K>
[[gnu::always_inline]] inline uint64_t cpu65_Get(K& k) {
  using enum cpu65_ExtReg;
  if constexpr (R == A) return k.A();
  else if constexpr (R == B) return k.B();
  else if constexpr (R == X) return k.X();
  else if constexpr (R == Y) return k.Y();
  else if constexpr (R == C) return static_cast<uint64_t>(k.C16() & 0xFFFF);
  else if constexpr (R == Z) return static_cast<uint64_t>(k.Z16() & 0xFFFF);
  else if constexpr (R == BA) return k.A() | (k.B() << 8);
  else if constexpr (R == YX) return k.X() | (k.Y() << 8);
  else if constexpr (R == CBA) return k.A() | (k.B() << 8) | (static_cast<uint64_t>(k.C16() & 0xFFFF) << 16);
  else if constexpr (R == ZYX) return k.X() | (k.Y() << 8) | (static_cast<uint64_t>(k.Z16() & 0xFFFF) << 16);
  else static_assert(R != R, "no register");
}

template <cpu65_ExtReg R, class K>
[[gnu::always_inline]] inline void cpu65_Set(K& k, uint64_t v) {
  using enum cpu65_ExtReg;
  if constexpr (R == A) k.A() = static_cast<uint8_t>(v);
  else if constexpr (R == B) k.B() = static_cast<uint8_t>(v);
  else if constexpr (R == X) k.X() = static_cast<uint8_t>(v);
  else if constexpr (R == Y) k.Y() = static_cast<uint8_t>(v);
  else if constexpr (R == C) k.C16() = static_cast<int64_t>(v & 0xFFFF);
  else if constexpr (R == Z) k.Z16() = static_cast<int64_t>(v & 0xFFFF);
  else if constexpr (R == BA || R == CBA) {
    k.A() = static_cast<uint8_t>(v);
    k.B() = static_cast<uint8_t>(v >> 8);
    if constexpr (R == CBA) k.C16() = static_cast<int64_t>((v >> 16) & 0xFFFF);
  } else if constexpr (R == YX || R == ZYX) {
    k.X() = static_cast<uint8_t>(v);
    k.Y() = static_cast<uint8_t>(v >> 8);
    if constexpr (R == ZYX) k.Z16() = static_cast<int64_t>((v >> 16) & 0xFFFF);
  } else static_assert(R != R, "no register");
}

// The 8-bit registers by name, for the page-0 bodies.
template <cpu65_ExtReg R, class K>
[[gnu::always_inline]] inline uint8_t& cpu65_Byte(K& k) {
  using enum cpu65_ExtReg;
  if constexpr (R == A) return k.A();
  else if constexpr (R == X) return k.X();
  else if constexpr (R == Y) return k.Y();
  else if constexpr (R == B) return k.B();
  else static_assert(R != R, "not an 8-bit register");
}

template <cpu65_Flag F, class K>
[[gnu::always_inline]] inline bool cpu65_FlagIs(K& k) {
  using enum cpu65_Flag;
  if constexpr (F == C) return k.FlagC();
  else if constexpr (F == Z) return k.Z();
  else if constexpr (F == I) return k.FlagI();
  else if constexpr (F == D) return k.FlagD();
  else if constexpr (F == V) return k.FlagV();
  else return k.N();
}

template <cpu65_Flag F, class K>
[[gnu::always_inline]] inline void cpu65_SetFlag(K& k, bool value) {
  using enum cpu65_Flag;
  if constexpr (F == C) k.FlagC() = value;
  else if constexpr (F == Z) k.SetZ(value);
  else if constexpr (F == I) k.SetFlagI(value);
  else if constexpr (F == D) k.SetFlagD(value);
  else if constexpr (F == V) k.FlagV() = value;
  else k.SetN(value);
}

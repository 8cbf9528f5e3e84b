// Operand decoding and result setting: how a handler gets its operands from
// the instruction bytes at the PC and writes its result back with the
// condition codes.
//
// A decoded operand is (value, location, status). Locations: 0 or more a
// memory address; -10 - n register Rn (-24 SP, -25 PC); -26 - n FPn; -42 SR;
// -43 the saved user SP; -49 the scratch slot; -3 an immediate. For every
// register code the slot is -10 - location. Status 0, or the negative
// exception number the handler raises: -1 (unmapped or outside the memory),
// -2 (missing right, privileged operand), -3 (a mode the role does not allow).
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "cpu68/core.h"
#include "cpu68/instruction_set.h"
#include "memory/mmu.h"

inline constexpr int64_t cpu68_LocationImmediate = -3;
inline constexpr int64_t cpu68_LocationPC = -25;  // also VOID, the discarding destination
inline constexpr int64_t cpu68_LocationSR = -42;
inline constexpr int64_t cpu68_LocationUSP = -43;
inline constexpr int64_t cpu68_LocationScratch = -49;

constexpr int64_t cpu68_RegisterLocation(int n) { return -10 - n; }
constexpr int cpu68_SlotOfLocation(int64_t location) { return static_cast<int>(-10 - location); }

struct cpu68_Operand {
  int64_t Value = 0;
  int64_t Location = 0;
  int64_t Status = 0;
};

// ---- Sizes ----------------------------------------------------------------------------------
template <uint8_t Size>
inline constexpr int cpu68_Bytes = cpu68_SizeBytes(Size);
template <uint8_t Size>
inline constexpr int cpu68_Bits = 8 * cpu68_SizeBytes(Size);
template <uint8_t Size>
inline constexpr uint64_t cpu68_Mask = Size == cpu68_SizeX ? ~uint64_t{0} : (uint64_t{1} << cpu68_Bits<Size>) - 1;
template <uint8_t Size>
inline constexpr uint64_t cpu68_SignBit = uint64_t{1} << (cpu68_Bits<Size> - 1);

// The low bits of a value, sign-extended.
template <uint8_t Size>
constexpr int64_t cpu68_SignExtend(uint64_t v) {
  constexpr int shift = 64 - cpu68_Bits<Size>;
  return static_cast<int64_t>(v << shift) >> shift;
}

// ---- Memory by size ----------------------------------------------------------------------------
// Status 0 and the value, or the accessor's negative code.
struct cpu68_Read {
  uint64_t Value;
  int64_t Status;
};

template <int Bytes>
[[gnu::always_inline]] inline cpu68_Read cpu68_ReadMemory(int64_t address, bool supervisor) {
  if constexpr (Bytes == 8) {
    const auto [v, status] = mmu_GetExtended(address, supervisor);
    return {static_cast<uint64_t>(v), status};
  } else {
    int64_t v;
    if constexpr (Bytes == 1) v = mmu_GetByte(address, supervisor);
    else if constexpr (Bytes == 2) v = mmu_GetWord(address, supervisor);
    else v = mmu_GetLong(address, supervisor);
    if (v < 0) [[unlikely]]
      return {0, v};
    return {static_cast<uint64_t>(v), 0};
  }
}

template <int Bytes>
[[gnu::always_inline]] inline int64_t cpu68_WriteMemory(int64_t address, uint64_t value, bool supervisor) {
  const auto v = static_cast<int64_t>(value);
  if constexpr (Bytes == 1) return mmu_SetByte(address, v, supervisor);
  else if constexpr (Bytes == 2) return mmu_SetWord(address, v, supervisor);
  else if constexpr (Bytes == 4) return mmu_SetLong(address, v, supervisor);
  else return mmu_SetExtended(address, v, supervisor);
}

// Instruction bytes: big-endian reads as the accessors make them, through
// the core's code window when it covers them (cpu68_CodeWindow).
[[gnu::noinline]] cpu68_Read cpu68_ReadCodeSlow(cpu68_Core& core, int64_t address, int bytes, bool supervisor);

template <int Bytes>
[[gnu::always_inline]] inline cpu68_Read cpu68_ReadCode(cpu68_Core& core, int64_t address, bool supervisor) {
  const cpu68_CodeWindow& w = core.Code;
  const uint64_t offset = static_cast<uint64_t>(address) - w.Start;
  const uint64_t key = (mmu_MapGeneration.load(std::memory_order_relaxed) << 1) | (supervisor ? 1 : 0);
  if (key == w.Key && offset <= w.Limit + (8 - Bytes)) [[likely]] {
    const uint8_t* p = w.Host + offset;
    uint64_t v = 0;
    for (int i = 0; i < Bytes; ++i) v = (v << 8) | mmu_HostLoad(p + i);
    return {v, 0};
  }
  return cpu68_ReadCodeSlow(core, address, Bytes, supervisor);
}

// The 8 host bytes at p as one big-endian number. On x86-64 one unaligned
// load, written as an instruction of its own: the processor reads each of
// its bytes whole, as a relaxed byte load would, whatever another core
// writes meanwhile. Elsewhere two aligned loads joined (p + 8 must stay in
// the same window).
[[gnu::always_inline]] inline uint64_t cpu68_LoadCode(const uint8_t* p) {
#if defined(__x86_64__)
  struct Eight {
    uint8_t b[8];
  };
  uint64_t v;
  asm volatile("movq %1, %0" : "=r"(v) : "m"(*reinterpret_cast<const Eight*>(p)));
  return __builtin_bswap64(v);
#else
  const auto at = reinterpret_cast<uintptr_t>(p);
  auto* w = reinterpret_cast<uint64_t*>(at & ~uintptr_t{7});
  const uint64_t high = __builtin_bswap64(std::atomic_ref<uint64_t>(w[0]).load(std::memory_order_relaxed));
  const uint64_t low = __builtin_bswap64(std::atomic_ref<uint64_t>(w[1]).load(std::memory_order_relaxed));
  const unsigned shift = static_cast<unsigned>(at & 7) * 8;
  return static_cast<uint64_t>(((static_cast<unsigned __int128>(high) << 64 | low) << shift) >> 64);
#endif
}

// The 8 bytes at an address as one big-endian number (the first byte on top)
// when the code window holds them and the 8 behind them; false sends the
// caller to the accessors.
[[gnu::always_inline]] inline bool cpu68_ReadAhead(const cpu68_Core& core, int64_t address, int64_t sr,
                                                  uint64_t& bytes) {
  const cpu68_CodeWindow& w = core.Code;
  const uint64_t offset = static_cast<uint64_t>(address) - w.Start;
  const uint64_t key = (mmu_MapGeneration.load(std::memory_order_relaxed) << 1) + ((sr & cpu68_FlagS) ? 1 : 0);
  if (key != w.Key || offset >= w.Limit) [[unlikely]]
    return false;
  bytes = cpu68_LoadCode(w.Host + offset);
  return true;
}

// Reads Bytes bytes at the PC and moves the PC past them, also when the read fails.
template <int Bytes>
[[gnu::always_inline]] inline cpu68_Read cpu68_ReadAtPC(cpu68_Core& core, bool supervisor) {
  int64_t& pc = core.Registers[cpu68_PC];
  const int64_t at = pc;
  pc = at + Bytes;
  return cpu68_ReadCode<Bytes>(core, at, supervisor);
}

// ---- Decoding ----------------------------------------------------------------------------------
// Tests of a mode byte for the hot paths, by its value alone: registers
// R0-R14 are 0x10-0x1E, quick immediates 0x00-0x0F.
constexpr bool cpu68_IsRegisterMode(uint64_t b) { return b - 0x10 < 15; }
constexpr bool cpu68_IsQuickMode(uint64_t b) { return b < 0x10; }
constexpr bool cpu68_IsSimpleSource(uint64_t b) { return b < 0x1F; }

static_assert([] {
  using enum cpu68_Mode;
  for (unsigned b = 0; b < 256; ++b) {
    const cpu68_Mode m = cpu68_ModeOf(static_cast<uint8_t>(b)).Mode;
    if (cpu68_IsRegisterMode(b) != (m == Register) || cpu68_IsQuickMode(b) != (m == Quick) ||
        cpu68_IsSimpleSource(b) != (m == Register || m == Quick))
      return false;
  }
  return true;
}(), "the tests of a mode byte disagree with cpu68_ModeOf");

// The value of a quick immediate: its signed nibble.
constexpr uint64_t cpu68_QuickValue(uint64_t b) { return static_cast<uint64_t>(static_cast<int64_t>(b << 60) >> 60); }

// Modes other than registers and quick immediates (out of line).
template <uint8_t Size, cpu68_Role Role>
[[gnu::noinline]] cpu68_Operand cpu68_DecodeOther(cpu68_Core& core, uint8_t mode, bool supervisor);

// One effective address, its data bytes read at the PC. Register and quick
// immediate modes inline; the role decides which modes are allowed.
template <uint8_t Size, cpu68_Role Role>
[[gnu::always_inline]] inline cpu68_Operand cpu68_Decode(cpu68_Core& core, uint8_t mode, bool supervisor) {
  if (cpu68_IsRegisterMode(mode)) {
    const int n = mode & 15;
    if constexpr (Role == cpu68_Role::Address)
      return {-3, -3, -3};
    else
      return {static_cast<int64_t>(static_cast<uint64_t>(core.Registers[n]) & cpu68_Mask<Size>),
              cpu68_RegisterLocation(n), 0};
  }
  if (cpu68_IsQuickMode(mode)) {
    if constexpr (Role != cpu68_Role::Source)
      return {-3, -3, -3};
    else  // a signed nibble: 0 to 7, or -8 to -1 in the operand size
      return {static_cast<int64_t>(cpu68_QuickValue(mode) & cpu68_Mask<Size>), cpu68_LocationImmediate, 0};
  }
  return cpu68_DecodeOther<Size, Role>(core, mode, supervisor);
}

// The same with size and role as values (for callers that hold them as data).
cpu68_Operand cpu68_GetOperand(cpu68_Core& core, uint8_t mode, uint8_t size, cpu68_Role role, bool supervisor);

// A memory mode on a register: the address of its operand and the value the
// register holds after the operand's step, from the register's value (for
// the PC, the address behind the mode's data) and the mode's displacement,
// sign-extended. The entries and the short forms both address by it.
struct cpu68_Addressing {
  uint64_t Address;
  uint64_t Stepped;
};

template <uint8_t Size>
[[gnu::always_inline]] constexpr cpu68_Addressing cpu68_AddressOf(cpu68_Mode mode, uint64_t base,
                                                                  uint64_t displacement) {
  switch (mode) {
    case cpu68_Mode::PostIncrement: return {base, base + cpu68_Bytes<Size>};
    case cpu68_Mode::PreDecrement: return {base - cpu68_Bytes<Size>, base - cpu68_Bytes<Size>};
    default: return {base + displacement, base};  // (Rr), d(Rr)
  }
}

constexpr bool cpu68_StepsRegister(cpu68_Mode mode) {
  return mode == cpu68_Mode::PostIncrement || mode == cpu68_Mode::PreDecrement;
}

// Whether a mode byte is -(Rr): register lists go down in memory from there.
constexpr bool cpu68_IsPreDecrement(uint8_t mode) { return cpu68_ModeOf(mode).Mode == cpu68_Mode::PreDecrement; }

// Post-increment and pre-decrement of a mode byte's register, for handlers
// that step it again without decoding.
template <uint8_t Size>
[[gnu::always_inline]] inline void cpu68_AdjustAddressRegister(cpu68_Core& core, uint8_t mode) {
  const cpu68_Mode m = cpu68_ModeOf(mode).Mode;
  if (!cpu68_StepsRegister(m)) return;
  int64_t& r = core.Registers[mode & 15];
  r = static_cast<int64_t>(cpu68_AddressOf<Size>(m, static_cast<uint64_t>(r), 0).Stepped);
}

// ---- Operand fetchers ------------------------------------------------------------------------
// The operands of one instruction, all at one size: the first mode byte is
// byte 1 of the instruction (slot 37), each further one is read at the PC
// after the data of the one before. Every operand is decoded even after one
// failed, so all bytes are consumed and all register steps happen; only a
// mode byte that cannot be read ends the decoding there, since what follows
// it cannot be known. Status: the first failure; then every value is 0.
template <std::size_t N>
struct cpu68_Fetched {
  std::array<cpu68_Operand, N> Op;
  int64_t Status = 0;
};

// The operands after the first, each behind the data of the one before.
template <uint8_t Size, int K, cpu68_Role Role, cpu68_Role... Rest, std::size_t N>
[[gnu::always_inline]] inline void cpu68_FetchMore(cpu68_Core& core, bool supervisor, cpu68_Fetched<N>& f) {
  const cpu68_Read mode = cpu68_ReadAtPC<1>(core, supervisor);
  if (mode.Status < 0) [[unlikely]] {
    if (f.Status == 0) f.Status = mode.Status;
    return;
  }
  f.Op[K] = cpu68_Decode<Size, Role>(core, static_cast<uint8_t>(mode.Value), supervisor);
  if (f.Op[K].Status < 0 && f.Status == 0) [[unlikely]]
    f.Status = f.Op[K].Status;
  if constexpr (sizeof...(Rest) > 0) cpu68_FetchMore<Size, K + 1, Rest...>(core, supervisor, f);
}

template <uint8_t Size, cpu68_Role First, cpu68_Role... More>
[[gnu::always_inline]] inline cpu68_Fetched<1 + sizeof...(More)> cpu68_Fetch(cpu68_Core& core, bool supervisor) {
  cpu68_Fetched<1 + sizeof...(More)> f;
  f.Op[0] = cpu68_Decode<Size, First>(core, static_cast<uint8_t>(core.Registers[cpu68_SecondByte]), supervisor);
  f.Status = f.Op[0].Status < 0 ? f.Op[0].Status : 0;
  if constexpr (sizeof...(More) > 0) cpu68_FetchMore<Size, 1, More...>(core, supervisor, f);
  if (f.Status < 0) [[unlikely]]
    f.Op = {};
  return f;
}

// ---- Conditions ----------------------------------------------------------------------------------
// For each condition 0-15, bit f is set when it holds for the flags f =
// N Z V C (SR bits 3-0): T, F, CC, CS, EQ, NE, LS, HI, PL, MI, VC, VS, GE,
// LT, GT, LE.
inline constexpr uint16_t cpu68_ConditionTable[16] = {0xFFFF, 0x0000, 0x5555, 0xAAAA, 0xF0F0, 0x0F0F,
                                                      0xFAFA, 0x0505, 0x00FF, 0xFF00, 0x3333, 0xCCCC,
                                                      0xCC33, 0x33CC, 0x0C03, 0xF3FC};

// Whether condition 0-15 holds for the flags of sr.
[[gnu::always_inline]] inline bool cpu68_ConditionHolds(uint64_t condition, int64_t sr) {
  return (cpu68_ConditionTable[condition] >> (sr & 15)) & 1;
}

// 1 when the condition holds, 0 when not, -3 for a number above 15.
[[gnu::always_inline]] inline int64_t cpu68_TestCondition(cpu68_Core& core, int64_t condition) {
  if (static_cast<uint64_t>(condition) > 15) [[unlikely]]
    return -3;
  return cpu68_ConditionHolds(static_cast<uint64_t>(condition), cpu68_GetSR(core));
}

// ---- Result setters --------------------------------------------------------------------------------
enum class cpu68_Setter : uint8_t { LongNZ, ExtendedNZ, Extended, Bit };

// The write of a new SR through a Long or 64-bit setter: bit 31 may not be set
// from user state (logged, -2), and clearing it switches to user state, the
// stack pointers changing places. Out of line: logs.
[[gnu::noinline]] int64_t cpu68_WriteSR(cpu68_Core& core, int64_t value, cpu68_Setter setter);

// Stores a value of the size at a location and sets N and Z (C and V stay).
// Memory gets the low bytes; a register its low bits, the rest kept (.X: the
// whole slot); VOID (R15) drops the write and the flag update; SR takes the
// low byte or word without a check, or a Long or 64-bit value by the SR rule,
// and no flag update follows. N is the size's top bit of the value handed in,
// Z says that value is 0.
// The stores to VOID and SR (out of line).
template <uint8_t Size>
[[gnu::noinline]] int64_t cpu68_SetResultSpecialNZ(cpu68_Core& core, uint64_t v, int64_t location);

// A memory address or a register other than PC (VOID) and SR.
constexpr bool cpu68_PlainLocation(int64_t location) {
  return location >= 0 || (location != cpu68_LocationPC && location != cpu68_LocationSR);
}

// The store of a plain location; 0 or the memory write's status.
// Memory stores of the setters, out of line so that register results stay short.
template <int Bytes>
[[gnu::noinline]] int64_t cpu68_WriteResult(int64_t address, uint64_t value, bool supervisor) {
  return cpu68_WriteMemory<Bytes>(address, value, supervisor);
}

template <uint8_t Size>
[[gnu::always_inline]] inline int64_t cpu68_StorePlain(cpu68_Core& core, uint64_t v, int64_t location, bool supervisor) {
  if (location >= 0) [[unlikely]]
    return cpu68_WriteResult<cpu68_Bytes<Size>>(location, v, supervisor);
  int64_t& slot = core.Registers[cpu68_SlotOfLocation(location)];
  if constexpr (Size == cpu68_SizeX)
    slot = static_cast<int64_t>(v);
  else
    slot = static_cast<int64_t>((static_cast<uint64_t>(slot) & ~cpu68_Mask<Size>) | (v & cpu68_Mask<Size>));
  return 0;
}

template <uint8_t Size>
constexpr int64_t cpu68_NZOf(uint64_t v) {
  return (v & cpu68_SignBit<Size>) ? cpu68_FlagN : v == 0 ? cpu68_FlagZ : 0;
}

template <uint8_t Size>
[[gnu::always_inline]] inline int64_t cpu68_SetResultNZ(cpu68_Core& core, uint64_t v, int64_t location,
                                                       bool supervisor) {
  if (!cpu68_PlainLocation(location)) [[unlikely]]
    return cpu68_SetResultSpecialNZ<Size>(core, v, location);
  const int64_t status = cpu68_StorePlain<Size>(core, v, location, supervisor);
  if (status != 0) [[unlikely]]
    return status;
  cpu68_PutSR(core, (cpu68_GetSR(core) & ~(cpu68_FlagZ | cpu68_FlagN | cpu68_Bit63)) | cpu68_NZOf<Size>(v));
  return 0;
}

inline int64_t cpu68_SetResultByteNZ(cpu68_Core& c, int64_t v, int64_t l, bool s) {
  return cpu68_SetResultNZ<cpu68_SizeB>(c, static_cast<uint64_t>(v), l, s);
}
inline int64_t cpu68_SetResultWordNZ(cpu68_Core& c, int64_t v, int64_t l, bool s) {
  return cpu68_SetResultNZ<cpu68_SizeW>(c, static_cast<uint64_t>(v), l, s);
}
inline int64_t cpu68_SetResultLongNZ(cpu68_Core& c, int64_t v, int64_t l, bool s) {
  return cpu68_SetResultNZ<cpu68_SizeL>(c, static_cast<uint64_t>(v), l, s);
}
inline int64_t cpu68_SetResultExtendedNZ(cpu68_Core& c, int64_t v, int64_t l, bool s) {
  return cpu68_SetResultNZ<cpu68_SizeX>(c, static_cast<uint64_t>(v), l, s);
}

// The NZ setter of the size with V and C of an arithmetic result: C and V
// (and bit 63) are cleared first, so a failed store leaves them clear.
template <uint8_t Size>
[[gnu::always_inline]] inline int64_t cpu68_SetResultNZVC(cpu68_Core& core, uint64_t v, int64_t location,
                                                         bool overflow, bool carry, bool supervisor) {
  const int64_t vc = (overflow ? cpu68_FlagV : 0) | (carry ? cpu68_FlagC : 0);
  if (cpu68_PlainLocation(location)) [[likely]] {
    const int64_t status = cpu68_StorePlain<Size>(core, v, location, supervisor);
    if (status != 0) [[unlikely]] {
      cpu68_PutSR(core, cpu68_GetSR(core) & ~(cpu68_FlagC | cpu68_FlagV | cpu68_Bit63));
      return status;
    }
    cpu68_PutSR(core, (cpu68_GetSR(core) & ~(int64_t{15} | cpu68_Bit63)) | cpu68_NZOf<Size>(v) | vc);
    return 0;
  }
  // VOID and SR: C and V are set on what the store left.
  cpu68_PutSR(core, cpu68_GetSR(core) & ~(cpu68_FlagC | cpu68_FlagV | cpu68_Bit63));
  const int64_t status = cpu68_SetResultSpecialNZ<Size>(core, v, location);
  if (status != 0) return status;
  cpu68_PutSR(core, cpu68_GetSR(core) | vc);
  return 0;
}

// A 64-bit store without any flag: memory, a whole slot, SR by the SR rule;
// VOID drops it.
int64_t cpu68_SetResultExtended(cpu68_Core& core, int64_t v, int64_t location, bool supervisor);

// The store of the bit instructions (64 bits): memory, a whole slot of R0-R14
// or FP0-FP15, SR by the SR rule (then no flag update); VOID (R15) is -3; the
// saved user SP and the scratch slot take nothing. Otherwise the low byte of
// SR is cleared and Z set from zero.
int64_t cpu68_SetResultBit(cpu68_Core& core, int64_t v, int64_t location, bool zero, bool supervisor);

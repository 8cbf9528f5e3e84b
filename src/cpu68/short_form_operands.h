// The operands of the short forms, taken from an instruction's read-ahead
// bytes: what kind a mode byte is, where its data stands, and, for the
// memory modes (Rr), (Rr)+, -(Rr) and d(Rr), the address and the host bytes
// behind it through the core's data TLB.
#pragma once

#include <array>
#include <cstdint>

#include "cpu68/core.h"
#include "cpu68/data_tlb.h"
#include "cpu68/operands.h"

namespace cpu68_short {

constexpr uint64_t byteAt(uint64_t bytes, int k) { return (bytes >> (56 - 8 * k)) & 0xFF; }

// A mode byte as the short forms tell it apart: its mode and the data bytes
// behind it, as cpu68_ModeOf gives them. The short forms are templates over
// the kind; the mode bytes they leave to the entry are all of kind kOther.
struct Kind {
  cpu68_Mode Mode;
  uint8_t DataBytes;
  constexpr bool operator==(const Kind&) const = default;
};
inline constexpr Kind kOther{cpu68_Mode::Illegal, 0};

// The modes the short forms execute: an operand in a register or in the
// instruction bytes, or memory at a register plus a displacement, whose data
// leaves room for more among the 8 bytes read ahead (8 data bytes never do).
constexpr bool executed(const cpu68_ModeInfo& m) {
  using enum cpu68_Mode;
  switch (m.Mode) {
    case Quick: case Register: case Immediate8: case Immediate16: case Immediate32: case Immediate64:
    case Indirect: case PostIncrement: case PreDecrement: case Displacement:
      return m.DataBytes < 8;
    default:
      return false;
  }
}

constexpr Kind kindOfMode(const cpu68_ModeInfo& m) { return executed(m) ? Kind{m.Mode, m.DataBytes} : kOther; }

// Every kind once, in the order of its first mode byte, and the index of
// each mode byte's kind in that list.
struct KindTable {
  std::array<Kind, 256> List{};
  std::size_t Count = 0;
  std::array<uint8_t, 256> IndexOfByte{};
};

inline constexpr KindTable kKindTable = [] {
  KindTable t;
  for (int b = 0; b < 256; ++b) {
    const Kind kind = kindOfMode(cpu68_ModeOf(static_cast<uint8_t>(b)));
    std::size_t i = 0;
    while (i < t.Count && t.List[i] != kind) ++i;
    if (i == t.Count) t.List[t.Count++] = kind;
    t.IndexOfByte[b] = static_cast<uint8_t>(i);
  }
  return t;
}();

inline constexpr std::size_t kKinds = kKindTable.Count;
inline constexpr const std::array<uint8_t, 256>& kKindOfByte = kKindTable.IndexOfByte;
constexpr Kind kindAt(std::size_t index) { return kKindTable.List[index]; }
constexpr Kind kindOf(uint64_t b) { return kindAt(kKindOfByte[b & 0xFF]); }

// The index of a kind in the table, the table's size when no byte is of it.
constexpr std::size_t indexOf(Kind k) {
  std::size_t i = 0;
  while (i < kKinds && kindAt(i) != k) ++i;
  return i;
}

// The one kind of a mode that has no data (registers, quick values, (Rr)).
constexpr Kind kindWithout(cpu68_Mode mode) { return {mode, 0}; }
inline constexpr Kind kQuick = kindWithout(cpu68_Mode::Quick), kRegister = kindWithout(cpu68_Mode::Register),
                      kIndirect = kindWithout(cpu68_Mode::Indirect);

constexpr bool isMemory(Kind k) {
  using enum cpu68_Mode;
  return k.Mode == Indirect || k.Mode == PostIncrement || k.Mode == PreDecrement || k.Mode == Displacement;
}
constexpr bool isImmediate(Kind k) {
  using enum cpu68_Mode;
  return k.Mode == Immediate8 || k.Mode == Immediate16 || k.Mode == Immediate32 || k.Mode == Immediate64;
}

// Whether a mode byte of the kind may name the PC (register 15): then its
// register is the PC behind the operand's data.
template <Kind K>
inline constexpr bool kOnPC = [] {
  for (int b = 15; b < 256; b += 16)
    if (kindOf(static_cast<uint64_t>(b)) == K) return true;
  return false;
}();

// Each mode byte's kind carries the mode and data bytes cpu68_ModeOf gives
// it, the readers below know every kind, and the kinds the short forms name
// exist.
static_assert([] {
  for (int b = 0; b < 256; ++b) {
    const Kind k = kindOf(static_cast<uint64_t>(b));
    const cpu68_ModeInfo m = cpu68_ModeOf(static_cast<uint8_t>(b));
    if (k != kOther && (k.Mode != m.Mode || k.DataBytes != m.DataBytes)) return false;
    if (!(k == kQuick || k == kRegister || isImmediate(k) || isMemory(k) || k == kOther)) return false;
  }
  return indexOf(kQuick) < kKinds && indexOf(kRegister) < kKinds && indexOf(kIndirect) < kKinds;
}(), "the short forms' kinds disagree with cpu68_ModeOf");

// The source of a register, quick or immediate kind: a register or quick
// value reduced to the size; an immediate whole, as the entries take it (a
// wide one counts with all its bits).
template <Kind K, uint8_t Size>
[[gnu::always_inline]] inline uint64_t sourceValue(const int64_t* r, uint64_t bytes) {
  if constexpr (K == kQuick) {
    return cpu68_QuickValue(byteAt(bytes, 1)) & cpu68_Mask<Size>;
  } else if constexpr (K == kRegister) {
    return static_cast<uint64_t>(r[byteAt(bytes, 1) & 15]) & cpu68_Mask<Size>;
  } else {
    constexpr int bits = 8 * K.DataBytes;
    return (bytes >> (48 - bits)) & ((uint64_t{1} << bits) - 1);
  }
}

// A memory operand: its address, its register and the value the register
// holds once the operand's step is made.
struct Place {
  uint64_t Address;
  int Register;
  uint64_t Stepped;
};

// The memory operand of kind K whose mode byte is byte At of the instruction
// at pc, addressed as the entry addresses it (cpu68_AddressOf). Its register
// is read as the entry reads it: after the step of an earlier operand
// (shadow: that operand's register and value, or -1), and the PC as it
// stands behind the operand's data.
template <Kind K, uint8_t Size, int At>
[[gnu::always_inline]] inline Place placeOf(const int64_t* r, uint64_t bytes, int64_t pc, int shadow,
                                            uint64_t shadowValue) {
  const int n = static_cast<int>(byteAt(bytes, At) & 15);
  uint64_t displacement = 0;
  if constexpr (K.DataBytes > 0) {
    constexpr int bits = 8 * K.DataBytes;
    displacement = static_cast<uint64_t>(static_cast<int64_t>(bytes << (8 * (At + 1))) >> (64 - bits));
  }
  const uint64_t base = kOnPC<K> && n == 15 ? static_cast<uint64_t>(pc + At + 1 + K.DataBytes)
                        : n == shadow       ? shadowValue
                                            : static_cast<uint64_t>(r[n]);
  const cpu68_Addressing a = cpu68_AddressOf<Size>(K.Mode, base, displacement);
  return {a.Address, n, a.Stepped};
}

// The register step of a memory operand, once the instruction is sure to run.
template <Kind K>
[[gnu::always_inline]] inline void commit(int64_t* r, const Place& p) {
  if constexpr (cpu68_StepsRegister(K.Mode)) r[p.Register] = static_cast<int64_t>(p.Stepped);
}

// The register an operand of kind K steps, for the operand after it; -1 if none.
template <Kind K>
[[gnu::always_inline]] inline int steppedRegister(const Place& p) {
  return cpu68_StepsRegister(K.Mode) ? p.Register : -1;
}

// The host bytes of an operand of Bytes bytes at an address, when the TLB
// holds them (else missed() below).
template <int Bytes, bool Modify>
[[gnu::always_inline]] inline bool found(const cpu68_Core& core, uint64_t address, uint8_t*& host) {
  const cpu68_DataTlb& tlb = core.Data;
  return cpu68_TlbLookup<Bytes>(Modify ? tlb.Modify : tlb.Read, tlb.Bits, address, host);
}

// Big-endian values at aligned host bytes, by relaxed atomic accesses as the
// accessors make them.
template <int Bytes>
using Word = std::conditional_t<Bytes == 1, uint8_t,
                                std::conditional_t<Bytes == 2, uint16_t,
                                                   std::conditional_t<Bytes == 4, uint32_t, uint64_t>>>;

template <int Bytes>
[[gnu::always_inline]] inline uint64_t load(const uint8_t* p) {
  auto& word = *reinterpret_cast<Word<Bytes>*>(const_cast<uint8_t*>(p));
  const Word<Bytes> w = std::atomic_ref<Word<Bytes>>(word).load(std::memory_order_relaxed);
  if constexpr (Bytes == 1) return w;
  else if constexpr (Bytes == 2) return __builtin_bswap16(w);
  else if constexpr (Bytes == 4) return __builtin_bswap32(w);
  else return __builtin_bswap64(w);
}

template <int Bytes>
[[gnu::always_inline]] inline void store(uint8_t* p, uint64_t v) {
  auto w = static_cast<Word<Bytes>>(v);
  if constexpr (Bytes == 2) w = __builtin_bswap16(w);
  else if constexpr (Bytes == 4) w = __builtin_bswap32(w);
  else if constexpr (Bytes == 8) w = __builtin_bswap64(w);
  std::atomic_ref<Word<Bytes>>(*reinterpret_cast<Word<Bytes>*>(p)).store(w, std::memory_order_relaxed);
}

}  // namespace cpu68_short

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

// A mode byte as the short forms tell it apart.
enum class Kind : uint8_t {
  Quick, Register, Immediate8, Immediate16, Immediate32,
  Indirect, PostIncrement, PreDecrement, Displacement8, Displacement16, Displacement32,
  Other,
};
inline constexpr std::size_t kKinds = 12;

constexpr Kind kindOf(uint64_t b) {
  const uint64_t r = b & 15;
  switch (b >> 4) {
    case 0x0: return Kind::Quick;
    case 0x1: return r == 15 ? Kind::Immediate8 : Kind::Register;
    case 0x2: return r == 15 ? Kind::Immediate16 : Kind::Indirect;
    case 0x3: return r == 15 ? Kind::Immediate32 : Kind::PostIncrement;
    case 0x4: return r == 15 ? Kind::Other : Kind::PreDecrement;  // 8 data bytes: never among the 8 read ahead
    case 0x6: return Kind::Displacement8;
    case 0x7: return Kind::Displacement16;
    case 0x8: return Kind::Displacement32;
    default: return Kind::Other;
  }
}

inline constexpr std::array<Kind, 256> kKindOfByte = [] {
  std::array<Kind, 256> kinds{};
  for (int b = 0; b < 256; ++b) kinds[b] = kindOf(static_cast<uint64_t>(b));
  return kinds;
}();

constexpr bool isMemory(Kind k) { return k >= Kind::Indirect && k <= Kind::Displacement32; }

// The data bytes that follow a mode byte of the kind.
template <Kind K>
inline constexpr int kDataBytes = K == Kind::Immediate8 || K == Kind::Displacement8     ? 1
                                  : K == Kind::Immediate16 || K == Kind::Displacement16 ? 2
                                  : K == Kind::Immediate32 || K == Kind::Displacement32 ? 4
                                                                                        : 0;

// The source of a register, quick or immediate kind: a register or quick
// value reduced to the size; an immediate whole, as the entries take it (a
// wide one counts with all its bits).
template <Kind K, uint8_t Size>
[[gnu::always_inline]] inline uint64_t sourceValue(const int64_t* r, uint64_t bytes) {
  if constexpr (K == Kind::Quick) {
    return static_cast<uint64_t>(static_cast<int64_t>(byteAt(bytes, 1) << 60) >> 60) & cpu68_Mask<Size>;
  } else if constexpr (K == Kind::Register) {
    return static_cast<uint64_t>(r[byteAt(bytes, 1) & 15]) & cpu68_Mask<Size>;
  } else {
    constexpr int bits = 8 * kDataBytes<K>;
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
// at pc. Its register is read as the entry reads it: after the step of an
// earlier operand (shadow: that operand's register and value, or -1), and
// the PC as it stands behind the operand's data.
template <Kind K, uint8_t Size, int At>
[[gnu::always_inline]] inline Place placeOf(const int64_t* r, uint64_t bytes, int64_t pc, int shadow,
                                            uint64_t shadowValue) {
  const int n = static_cast<int>(byteAt(bytes, At) & 15);
  constexpr int step = cpu68_Bytes<Size>;
  if constexpr (K == Kind::Displacement8 || K == Kind::Displacement16 || K == Kind::Displacement32) {
    constexpr int bits = 8 * kDataBytes<K>;
    const auto d = static_cast<uint64_t>(
        static_cast<int64_t>(bytes << (8 * (At + 1))) >> (64 - bits));
    const uint64_t base = n == 15   ? static_cast<uint64_t>(pc + At + 1 + kDataBytes<K>)
                          : n == shadow ? shadowValue
                                        : static_cast<uint64_t>(r[n]);
    return {base + d, n, base};
  } else {
    const uint64_t base = n == shadow ? shadowValue : static_cast<uint64_t>(r[n]);
    if constexpr (K == Kind::PostIncrement) return {base, n, base + step};
    else if constexpr (K == Kind::PreDecrement) return {base - step, n, base - step};
    else return {base, n, base};
  }
}

// The register step of a memory operand, once the instruction is sure to run.
template <Kind K>
[[gnu::always_inline]] inline void commit(int64_t* r, const Place& p) {
  if constexpr (K == Kind::PostIncrement || K == Kind::PreDecrement) r[p.Register] = static_cast<int64_t>(p.Stepped);
}

// The register an operand of kind K steps, for the operand after it; -1 if none.
template <Kind K>
[[gnu::always_inline]] inline int steppedRegister(const Place& p) {
  return K == Kind::PostIncrement || K == Kind::PreDecrement ? p.Register : -1;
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

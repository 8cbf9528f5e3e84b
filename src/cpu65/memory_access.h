// How the 65xx core reaches memory: always with supervisor rights, a failed
// read counting as 0 and the result of a write ignored. Plain memory pages take
// the inlined path; everything else (io, the page-table view, unmapped or
// refused pages, addresses out of range) goes through the full accessors, so
// their side effects and log lines stay as they are.
#pragma once

#include <cstdint>

#include "memory/mmu.h"

// Out of line: the full accessor with the failure counted as 0.
[[gnu::noinline]] uint8_t cpu65_ReadByteSlow(int64_t address);
[[gnu::noinline]] void cpu65_WriteByteSlow(int64_t address, int64_t value);

[[gnu::always_inline]] inline uint8_t cpu65_ReadByte(int64_t address) {
  const int v = mmu_FastGetByte(address);
  if (v >= 0) [[likely]]
    return static_cast<uint8_t>(v);
  return cpu65_ReadByteSlow(address);
}

// Stores the low 8 bits of the value.
[[gnu::always_inline]] inline void cpu65_WriteByte(int64_t address, int64_t value) {
  if (mmu_FastSetByte(address, static_cast<uint8_t>(value))) [[likely]]
    return;
  cpu65_WriteByteSlow(address, value);
}

// One little-endian word access (mmu_GetWordLittleEndin): the page of the
// first byte decides for both.
[[gnu::always_inline]] inline uint16_t cpu65_ReadWord(int64_t address) {
  const int64_t v = mmu_GetWordLittleEndin(address, true);
  if (v >= 0) [[likely]]
    return static_cast<uint16_t>(v);
  return 0;
}

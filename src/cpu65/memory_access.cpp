// The out-of-line ends of the core's inline memory paths: the full accessors
// and the remembered code page.
#include "cpu65/memory_access.h"

uint64_t cpu65_FullAccesses = 0;

uint8_t cpu65_ReadByteSlow(int64_t address) {
  ++cpu65_FullAccesses;
  const int64_t v = mmu_GetByte(address, true);
  return v < 0 ? 0 : static_cast<uint8_t>(v);
}

void cpu65_WriteByteSlow(int64_t address, int64_t value) {
  ++cpu65_FullAccesses;
  mmu_SetByte(address, value, true);
}

int64_t cpu65_CodePage = INT64_MIN;
const uint8_t* cpu65_CodeBytes = nullptr;
uint64_t cpu65_CodeGeneration = 0;

uint8_t cpu65_CodeByteMiss(int64_t address) {
  // The generation is read before the page lookup, so a mapping change during the lookup leaves a
  // stale generation and the next fetch misses.
  const uint64_t generation = mmu_MapGeneration.load(std::memory_order_relaxed);
  if (const uint8_t* p = cpu65_TerminalByte<mmu_SupervisorRead>(address)) {
    // INT64_MIN, the empty value, equals no address >> 8, so the first fetch always lands here.
    cpu65_CodePage = address >> 8;
    cpu65_CodeGeneration = generation;
    // The page's host base: for address $1234 this is p minus $34.
    cpu65_CodeBytes = p - (address & 0xFF);
    return mmu_HostLoad(p);
  }
  // Pages that are not plain memory are never remembered.
  return cpu65_ReadByteSlow(address);
}

// The misses of the run loop's software TLB.
#include "cpu65/data_tlb.h"

namespace {

// The bias is the block's host address minus its virtual address, in unsigned arithmetic so it may
// wrap; ReadHost adds the address back.
uintptr_t biasOf(const uint8_t* host, int64_t address) {
  return reinterpret_cast<uintptr_t>(host) - static_cast<uintptr_t>(address);
}

}  // namespace

const uint8_t* cpu65_TlbEnterRead(cpu65_Tlb& tlb, int64_t address) {
  // A stale TLB is flushed before the new entry goes in.
  tlb.Revalidate();
  const int64_t block = address >> 8;
  const uint8_t* host = mmu_HostReadPointer(block << 8, true);
  if (!host) return nullptr;
  // Direct mapping: address $012345 gives block $0123 and slot $23, evicting the slot's previous
  // block.
  const auto i = static_cast<uint8_t>(block);
  tlb.ReadBlock[i] = block;
  tlb.ReadBias[i] = biasOf(host, block << 8);
  return host + (address & 0xFF);
}

uint8_t* cpu65_TlbEnterWrite(cpu65_Tlb& tlb, int64_t address) {
  tlb.Revalidate();
  const int64_t block = address >> 8;
  uint8_t* host = mmu_HostWritePointer(block << 8, true);
  if (!host) return nullptr;
  const auto i = static_cast<uint8_t>(block);
  tlb.WriteBlock[i] = block;
  tlb.WriteBias[i] = biasOf(host, block << 8);
  return host + (address & 0xFF);
}

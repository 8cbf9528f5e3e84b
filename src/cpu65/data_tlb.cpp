// The misses of the run loop's software TLB.
#include "cpu65/data_tlb.h"

namespace {

uintptr_t biasOf(const uint8_t* host, int64_t address) {
  return reinterpret_cast<uintptr_t>(host) - static_cast<uintptr_t>(address);
}

}  // namespace

uint32_t cpu65_TlbReadMiss(cpu65_Tlb& tlb, int64_t address) {
  tlb.Revalidate();
  const int64_t block = address >> 8;
  if (const uint8_t* host = mmu_HostReadPointer(block << 8, true)) {
    const auto i = static_cast<uint8_t>(block);
    tlb.ReadBlock[i] = block;
    tlb.ReadBias[i] = biasOf(host, block << 8);
    return mmu_HostLoad(host + (address & 0xFF));
  }
  const int64_t v = mmu_GetByte(address, true);
  tlb.Revalidate();  // an io handler may have changed the mapping
  return (v < 0 ? 0 : static_cast<uint32_t>(v)) | cpu65_TlbFullPath;
}

bool cpu65_TlbWriteMiss(cpu65_Tlb& tlb, int64_t address, uint8_t value) {
  tlb.Revalidate();
  const int64_t block = address >> 8;
  if (uint8_t* host = mmu_HostWritePointer(block << 8, true)) {
    const auto i = static_cast<uint8_t>(block);
    tlb.WriteBlock[i] = block;
    tlb.WriteBias[i] = biasOf(host, block << 8);
    mmu_HostStore(host + (address & 0xFF), value);
    return false;
  }
  mmu_SetByte(address, value, true);
  tlb.Revalidate();
  return true;
}

// The misses of a core's data TLB.
#include "cpu68/data_tlb.h"

#include "memory/mmu.h"

void cpu68_TlbEmptyOnNewKey(cpu68_DataTlb& tlb, uint64_t key) {
  if (tlb.Key == key) return;
  for (int i = 0; i < cpu68_DataTlb::kEntries; ++i) tlb.Read[i] = tlb.Modify[i] = cpu68_TlbEntry{};
  tlb.Key = key;
  tlb.Bits = static_cast<uint64_t>(mmu_PageBits.load(std::memory_order_relaxed));
}

uint8_t* cpu68_TlbEnter(cpu68_DataTlb& tlb, uint64_t address, bool supervisor, bool modify) {
  // The generation is read before the entries, so a change made meanwhile
  // empties the TLB at the next instruction.
  cpu68_TlbEmptyOnNewKey(tlb, (mmu_MapGeneration.load(std::memory_order_acquire) << 1) | (supervisor ? 1 : 0));
  if (tlb.Bits != static_cast<uint64_t>(mmu_PageBits.load(std::memory_order_relaxed))) return nullptr;
  const uint64_t page = address >> tlb.Bits;
  const uint64_t first = page << tlb.Bits, last = first + ((uint64_t{1} << tlb.Bits) - 1);
  const auto at = [supervisor](uint64_t a) { return mmu_HostReadPointer(static_cast<int64_t>(a), supervisor); };
  uint8_t* host = at(first);
  // The first and the last byte of the page at one stretch of host memory:
  // the page is served whole.
  if (!host || at(last) != host + (last - first)) return nullptr;
  if (modify && mmu_HostWritePointer(static_cast<int64_t>(first), supervisor) != host) return nullptr;
  cpu68_TlbEntry& e = (modify ? tlb.Modify : tlb.Read)[page % cpu68_DataTlb::kEntries];
  e = {page, reinterpret_cast<uintptr_t>(host) - first};
  return host + (address - first);
}

// The run loop's software TLB: per 256-byte block of the address space, the
// host bytes for reads and those for writes, taken from the page table on a
// miss. Only blocks of plain memory (cpu_memory, t_memory, rom_memory) that
// grant the supervisor the right get an entry; io pages, the page-table view,
// unmapped and refused pages and addresses out of range never do, so their
// accesses always take the full accessor with its side effects and log lines.
// The entries stand for one state of the mapping: the TLB is dropped whole
// when mmu_MapGeneration moved.
//
// A block never straddles a page (pages are 256 bytes or larger), so one
// translation holds for all its bytes; blocks map direct, by their number
// modulo 256.
#pragma once

#include <climits>
#include <cstdint>

#include "memory/mmu.h"

struct cpu65_Tlb {
  static constexpr int kEntries = 256;
  static constexpr int64_t kNone = INT64_MIN;  // no block has this number, whatever the address

  int64_t ReadBlock[kEntries];    // block number (address >> 8), or kNone
  uintptr_t ReadBias[kEntries];   // host address of the block minus its virtual address
  int64_t WriteBlock[kEntries];
  uintptr_t WriteBias[kEntries];
  uint64_t Generation;            // mmu_MapGeneration the entries were taken at

  void Flush() {
    for (int i = 0; i < kEntries; ++i) ReadBlock[i] = WriteBlock[i] = kNone;
    Generation = mmu_MapGeneration.load(std::memory_order_relaxed);
  }
  void Revalidate() {
    if (Generation != mmu_MapGeneration.load(std::memory_order_relaxed)) [[unlikely]]
      Flush();
  }

  // The host byte of an address whose block is in the TLB, else nullptr.
  [[gnu::always_inline]] uint8_t* ReadHost(int64_t address) const {
    const int64_t block = address >> 8;
    const auto i = static_cast<uint8_t>(block);
    if (ReadBlock[i] != block) [[unlikely]]
      return nullptr;
    return reinterpret_cast<uint8_t*>(ReadBias[i] + static_cast<uintptr_t>(address));
  }
  [[gnu::always_inline]] uint8_t* WriteHost(int64_t address) const {
    const int64_t block = address >> 8;
    const auto i = static_cast<uint8_t>(block);
    if (WriteBlock[i] != block) [[unlikely]]
      return nullptr;
    return reinterpret_cast<uint8_t*>(WriteBias[i] + static_cast<uintptr_t>(address));
  }
};

// A block the TLB does not hold: entered when it is plain memory that grants
// the supervisor the access, and then the host byte of the address; else
// nullptr, and the access takes the full accessor.
[[gnu::noinline]] const uint8_t* cpu65_TlbEnterRead(cpu65_Tlb& tlb, int64_t address);
[[gnu::noinline]] uint8_t* cpu65_TlbEnterWrite(cpu65_Tlb& tlb, int64_t address);

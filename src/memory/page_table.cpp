// The page table, the memories it maps and the machine mappings.
#include <algorithm>
#include <mutex>
#include <string>

#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/number_text.h"
#include "tools/log.h"
#include "tools/reserved_memory.h"
#include "windows/terminal_memory.h"

std::atomic<int64_t> mmu_PageBits{8};
std::atomic<int64_t> mmu_OffsetMask{0xFF};
std::atomic<int64_t> mmu_topV{0xFFFFFFFF};
std::atomic<uint64_t> mmu_MapGeneration{0};
std::atomic<int64_t> mmu_detail::mappedEnd{0};

// Address space only: the pages cost nothing until they are touched. The
// table reads as zero (every page unmapped); the memories are filled with
// 0xFF when they are created.
uint32_t* const mmu_PageTable = reinterpret_cast<uint32_t*>(
    reservetable(static_cast<size_t>(mmu_PageTableSize) * sizeof(uint32_t), "mmu_PageTable"));
uint8_t* const cpu_memory = reservememory(cpu_memorySize, "cpu_memory");
uint8_t* const rom_memory = reservememory(rom_memorySize, "rom_memory");

namespace mmu_detail {

std::atomic<uint8_t*> memoryBase[4];

uint8_t* createdBase(uint32_t type) {
  static std::once_flag cpuCreated, romCreated;
  uint8_t* base = nullptr;
  switch (type) {
    case mmu_TypeCPU:
      std::call_once(cpuCreated, [] { fillreservedmemory(cpu_memory, cpu_memorySize); });
      base = cpu_memory;
      break;
    case mmu_TypeTerminal:
      t_CreateMemory();
      base = t_memory;
      break;
    case mmu_TypeROM:
      std::call_once(romCreated, [] { fillreservedmemory(rom_memory, rom_memorySize); });
      base = rom_memory;
      break;
    default:
      return nullptr;
  }
  memoryBase[type].store(base, std::memory_order_release);
  return base;
}

}  // namespace mmu_detail

uint8_t* mmu_Memory(uint32_t type) {
  if (type < mmu_TypeCPU || type > mmu_TypeROM) return nullptr;
  uint8_t* base = mmu_detail::memoryBase[type].load(std::memory_order_acquire);
  return base ? base : mmu_detail::createdBase(type);
}

bool mmu_ClearBytes(uint8_t* memory, int64_t size, bool (*keepOn)()) {
  // Cores and views may still be reading: clear through atomic stores, eight
  // bytes at a time.
  auto* words = reinterpret_cast<uint64_t*>(memory);
  for (int64_t at = 0; at < size / 8; at += mmu_ClearChunk / 8) {
    if (keepOn && !keepOn()) return false;
    const int64_t end = std::min(size / 8, at + mmu_ClearChunk / 8);
    for (int64_t i = at; i < end; ++i) std::atomic_ref<uint64_t>(words[i]).store(0, std::memory_order_relaxed);
  }
  return true;
}

bool mmu_ClearMemory(bool (*keepOn)()) { return mmu_ClearBytes(mmu_Memory(mmu_TypeCPU), cpu_memorySize, keepOn); }

namespace {

String grouped(int64_t value) { return padnumber(value, 32, 1, true); }

// Maps pages [0, count) one to one onto a memory, as one change of the map.
void mapOneToOne(int64_t count, uint32_t entryLow) {
  mmu_detail::noteMapped(count);
  for (int64_t i = 0; i < count; ++i)
    std::atomic_ref<uint32_t>(mmu_PageTable[i]).store(static_cast<uint32_t>(i << 8) | entryLow,
                                                      std::memory_order_relaxed);
  mmu_MapGeneration.fetch_add(1, std::memory_order_release);
}

}  // namespace

bool mmu_Init(uint8_t cpu, int64_t pageBits) {
  if (pageBits < 8 || pageBits > 32) {
    printlog("mmu_Init: Illegal page-size (" + std::to_string(pageBits) + " bit)");
    return false;
  }
  mmu_PageBits.store(pageBits, std::memory_order_relaxed);
  mmu_OffsetMask.store((int64_t{1} << pageBits) - 1, std::memory_order_relaxed);
  mmu_topV.store((mmu_VirtualPages << pageBits) - 1, std::memory_order_relaxed);
  mmu_MapGeneration.fetch_add(1, std::memory_order_release);
  printlog("mmu_Init: MMU-page-size:    " + std::to_string(pageBits) + " bit (" +
           grouped(int64_t{1} << pageBits) + " bytes), " + grouped(mmu_VirtualPages) +
           " total pages = " + grouped(int64_t{1} << (pageBits - 6)) + " giga-bytes virtual memory");

  if (cpu <= 5) {
    // The 65xx types: the first 16 MiB of virtual space are t_memory, one to one.
    const int64_t n = 0x1000000 >> pageBits;
    printlog("mmu_Init: Available Memory: " + std::to_string(n) + " pages t_memory (" +
             std::to_string(n) + " pages initialized), CPU65QV24");
    printlog("mmu_Init: Terminal-Memory:  " + stringfrombytes(hex6bytes(0)) + "-" +
             stringfrombytes(hex6bytes(0xFFFFFF)));
    mmu_Memory(mmu_TypeTerminal);
    mapOneToOne(n, mmu_EntryTerminal);
    return true;
  }
  if (cpu == 6) {
    // The 68QV64: the first 64 MiB are cpu_memory, plus one entry for the page
    // above it (its accesses fail on the offset limit).
    const int64_t n = cpu_memorySize >> pageBits;
    printlog("mmu_Init: Available Memory: " + grouped(n) + " pages cpu_memory (" + grouped(n) +
             " pages initialized), CPU68QV64");
    printlog("mmu_Init: CPU-Memory:       " + stringfrombytes(hex10bytes(0)) + "-" +
             stringfrombytes(hex10bytes(cpu_memorySize - 1)));
    mmu_Memory(mmu_TypeCPU);
    mapOneToOne(n + 1, mmu_EntryCPU);
    return true;
  }
  printlog("mmu_Init: Illegal cpu (" + std::to_string(cpu) + ")");
  return false;
}

// An entry already 0 is only read, so the table's untouched pages stay
// untaken.
void mmu_UnmapFrom(int64_t firstPage) {
  const int64_t end = mmu_detail::mappedEnd.load(std::memory_order_relaxed);
  for (int64_t i = std::max<int64_t>(firstPage, 0); i < end; ++i)
    if (mmu_LoadEntry(i) != 0) std::atomic_ref<uint32_t>(mmu_PageTable[i]).store(0, std::memory_order_relaxed);
  if (end > firstPage) mmu_detail::mappedEnd.store(std::max<int64_t>(firstPage, 0), std::memory_order_relaxed);
  mmu_MapGeneration.fetch_add(1, std::memory_order_release);
}

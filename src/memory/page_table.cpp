// The page table, the memories it maps and the rare paths of the accessors.
#include <cstring>
#include <mutex>
#include <string>

#include "memory/mmu.h"
#include "memory/mmu_internal.h"
#include "tools/log.h"
#include "windows/terminal_memory.h"

std::atomic<int64_t> mmu_PageBits{8};
std::atomic<int64_t> mmu_OffsetMask{0xFF};
std::atomic<int64_t> mmu_topV{0xFFFFFFFF};

// All zero when created: every page unmapped.
alignas(64) uint32_t mmu_PageTable[mmu_PageTableSize];
alignas(64) uint8_t cpu_memory[cpu_memorySize];
alignas(64) uint8_t rom_memory[rom_memorySize];

namespace mmu_detail {

std::atomic<uint8_t*> memoryBase[4];

uint8_t* createdBase(uint32_t type) {
  static std::once_flag cpuCreated, romCreated;
  uint8_t* base = nullptr;
  switch (type) {
    case mmu_TypeCPU:
      std::call_once(cpuCreated, [] { std::memset(cpu_memory, 0xFF, sizeof cpu_memory); });
      base = cpu_memory;
      break;
    case mmu_TypeTerminal:
      t_CreateMemory();
      base = t_memory;
      break;
    case mmu_TypeROM:
      std::call_once(romCreated, [] { std::memset(rom_memory, 0xFF, sizeof rom_memory); });
      base = rom_memory;
      break;
    default:
      return nullptr;
  }
  memoryBase[type].store(base, std::memory_order_release);
  return base;
}

int64_t failed(std::string_view name, int64_t address, const Where& where) {
  if (where.status == kOutOfRange) {
    printlog(std::string(name) + ": Address not in virtual address range ($" +
             hexDigits(static_cast<uint64_t>(address), 16) + ")");
    return -1;
  }
  return where.status;
}

int64_t getByteSpecial(std::string_view name, int64_t address, const Where& where) {
  if (where.status != kSpecial) return failed(name, address, where);
  if (where.type == mmu_TypePageTable) {
    const uint32_t entry = mmu_LoadEntry(static_cast<int64_t>(where.offset >> 2));
    return (entry >> (8 * (3 - (where.offset & 3)))) & 0xFF;
  }
  return ioRead(where.offset);
}

int64_t setByteSpecial(std::string_view name, int64_t address, const Where& where, uint8_t value) {
  if (where.status != kSpecial) return failed(name, address, where);
  ioWrite(where.offset, value);
  return 0;
}

std::string hexDigits(uint64_t value, int width) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 15];
  return text;
}

}  // namespace mmu_detail

uint8_t* mmu_Memory(uint32_t type) {
  if (type < mmu_TypeCPU || type > mmu_TypeROM) return nullptr;
  uint8_t* base = mmu_detail::memoryBase[type].load(std::memory_order_acquire);
  return base ? base : mmu_detail::createdBase(type);
}

void mmu_ClearMemory() {
  uint8_t* base = mmu_Memory(mmu_TypeCPU);
  for (int64_t i = 0; i < cpu_memorySize; ++i) mmu_HostStore(base + i, 0);
}

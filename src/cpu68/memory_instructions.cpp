// Blocks of memory (CLRBLK, SETBLK, MOVEBLK) and the memory map (MMUSET,
// MMUGET, MMUBITS, MMUALLOC, MMUINFO). A block stops at its first faulting
// byte, the bytes before it written; every range ends at the first address
// that no memory serves, so none runs beyond the virtual range.
#include <algorithm>
#include <string>

#include "cpu68/executor.h"
#include "tools/log.h"

namespace {

constexpr int64_t kPages = mmu_VirtualPages;  // page numbers 0 to 0xFFFFFF
constexpr int64_t kLowestHardwareStart = 0x10000;
constexpr int64_t kHighestHardwareStart = 0xFFFFFFFFFF;

bool validPage(cpu68_Core& core, int64_t page) {
  if (static_cast<uint64_t>(page) < kPages) return true;
  cpu68_Exception(core, -5);
  return false;
}

}  // namespace

// CLRBLK a, b and SETBLK v, a, b: the bytes from the lower to the higher
// bound, both included, ascending.
void cpu68_FillBlock(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op op) {
  const bool set = op == cpu68_Op::SetBlk;
  const int64_t value = set ? f.Op[0].Value & 0xFF : 0;
  const int64_t a = f.Op[set ? 1 : 0].Location, b = f.Op[set ? 2 : 1].Location;
  const auto lo = static_cast<uint64_t>(std::min(a, b)), hi = static_cast<uint64_t>(std::max(a, b));
  for (uint64_t at = lo;; ++at) {
    if (cpu68_Failed(core, mmu_SetByte(static_cast<int64_t>(at), value, supervisor)) || at == hi) return;
  }
}

// MOVEBLK n, from, to: upwards when the target lies below the source, else
// downwards, so overlapping blocks copy correctly.
void cpu68_MoveBlock(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  const int64_t n = f.Op[0].Value;
  if (n < 1) return;
  const int64_t from = f.Op[1].Location, to = f.Op[2].Location;
  const bool up = from >= to;
  const auto count = static_cast<uint64_t>(n);
  for (uint64_t k = 0; k < count; ++k) {
    const uint64_t i = up ? k : count - 1 - k;
    const int64_t byte = mmu_GetByte(static_cast<int64_t>(static_cast<uint64_t>(from) + i), supervisor);
    if (cpu68_Failed(core, byte)) return;
    if (cpu68_Failed(core, mmu_SetByte(static_cast<int64_t>(static_cast<uint64_t>(to) + i), byte, supervisor)))
      return;
  }
}

// MMUSET entry, page: the entry is stored as given.
void cpu68_MmuSet(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  const int64_t page = f.Op[1].Location;
  if (validPage(core, page)) mmu_StoreEntry(page, static_cast<uint32_t>(f.Op[0].Value));
}

void cpu68_MmuGet(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  const int64_t page = f.Op[0].Location;
  if (validPage(core, page))
    cpu68_Failed(core, cpu68_SetResultLongNZ(core, mmu_LoadEntry(page), f.Op[1].Location, supervisor));
}

// MMUBITS: a new page size rebuilds the 68QV64 map.
void cpu68_MmuBits(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  const int64_t bits = f.Op[0].Value;
  if (bits < 8 || bits > 32 || !mmu_Init(6, bits)) cpu68_Exception(core, -5);
}

void cpu68_MmuAlloc(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  const int64_t start = f.Op[2].Location;
  const bool inRange = start >= kLowestHardwareStart && start <= kHighestHardwareStart;
  if (!inRange || !mmu_AllocateHardware(f.Op[0].Value, f.Op[1].Value, start)) cpu68_Exception(core, -5);
}

// MMUINFO selector, destination: the page size, the start of the CPU memory
// and the starts of the four hardware windows (-1 when never made).
void cpu68_MmuInfo(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  const int64_t selector = f.Op[0].Value;
  printlog(cpu68_HandlerName(core, "114") + ": Source = " + std::to_string(selector) + ", DestinationAddr = " +
           std::to_string(f.Op[1].Location) + ", error = " + std::to_string(f.Status));
  if (cpu68_Failed(core, f.Status)) return;
  if (selector < 0 || selector > 5) {
    cpu68_Exception(core, -5);
    return;
  }
  const int64_t value = selector == 0   ? mmu_PageBits.load(std::memory_order_relaxed)
                        : selector == 1 ? 0
                                        : mmu_HardwareStart[selector].load(std::memory_order_relaxed);
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, value, f.Op[1].Location, supervisor));
}

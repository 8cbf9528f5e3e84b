// Hardware windows: t_memory, rom_memory, the page-table view or the io slots
// mapped at a virtual address on top of the machine's own mapping.
#include <string>

#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/number_text.h"

std::atomic<int64_t> mmu_HardwareStart[6] = {-1, -1, -1, -1, -1, -1};

namespace {

struct WindowKind {
  uint32_t entryLow;
  const char* name;
};

// By index 2 to 5.
constexpr WindowKind kKinds[6] = {{0, ""},
                                  {0, ""},
                                  {mmu_EntryTerminal, "t_memory"},
                                  {mmu_EntryROM, "rom_memory"},
                                  {mmu_EntryPageTable, "mmu_memory"},
                                  {mmu_EntryIo, "io_memory"}};

void installIoHandlers() {
  auto set = [](std::atomic<mmu_IoHandler>& slot, mmu_IoHandler handler) {
    slot.store(handler, std::memory_order_release);
  };
  set(mmu_IoReadSlots[0], mmu_IoSlot0Get);
  set(mmu_IoReadSlots[1], [] { mmu_IoSlotGet("Slot #1:"); });
  set(mmu_IoReadSlots[2], [] { mmu_IoSlotGet("Slot #2:"); });
  set(mmu_IoReadSlots[3], [] { mmu_IoSlotGet("Slot #3:"); });
  set(mmu_IoWriteSlots[0], [] { mmu_IoSlotSet("Slot #0:"); });
  set(mmu_IoWriteSlots[1], [] { mmu_IoSlotSet("Slot #1:"); });
  set(mmu_IoWriteSlots[2], [] { mmu_IoSlotSet("Slot #2:"); });
}

}  // namespace

bool mmu_AllocateHardware(int64_t index, int64_t size, int64_t start) {
  if (index < 2 || index > 5) {
    printlog("mmu_Init: Illegal hardware index (" + std::to_string(index) + ")");
    return false;
  }
  if (start < 0x10000) {
    printlog("mmu_Init: Start address must be greater than $FFFF ($" + stringfrombytes(hexbytes(start)) + ")");
    return false;
  }
  const WindowKind& kind = kKinds[index];
  mmu_HardwareStart[index].store(start, std::memory_order_relaxed);
  if (index == 2) mmu_Memory(mmu_TypeTerminal);
  if (index == 3) mmu_Memory(mmu_TypeROM);

  const int64_t bits = mmu_PageBits.load(std::memory_order_relaxed);
  const int64_t pages = size > 0 ? size >> bits : 0;
  const int64_t first = start >> bits;
  // Pages past the last virtual page cannot be reached by any address, and
  // their entries would lie outside the table: map only what fits.
  const int64_t fitting = first < mmu_VirtualPages ? std::min(pages, mmu_VirtualPages - first) : 0;
  const std::string startText = stringfrombytes(hexbytes(start));
  for (int64_t k = 0; k < fitting; ++k) {
    mmu_StoreEntry(first + k, static_cast<uint32_t>(k << 8) | kind.entryLow);
    printlog(std::string("mmu_AllocateHardware: ") + kind.name + " start = $" + startText + ", Index #" +
             std::to_string(k) + ", page " + stringfrombytes(hex6bytes(first + k)) + "/" + std::to_string(pages) +
             " set with " + kind.name + ".");
  }
  if (index == 5) installIoHandlers();
  return true;
}

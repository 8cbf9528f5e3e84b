// The eight io slots behind io pages.
#include <mutex>
#include <string>

#include "memory/mmu.h"
#include "memory/mmu_internal.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/random.h"
#include "windows/events.h"

// Eight 64 KiB slots share the io memory, chosen by bits 16 to 18 of the physical offset; a slot
// without its own handler reads back a random byte. Entries are swapped at run time and loaded
// with acquire order.
std::atomic<mmu_IoHandler> mmu_IoReadSlots[8] = {
    mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler,
    mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler};
std::atomic<mmu_IoHandler> mmu_IoWriteSlots[8] = {
    mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler,
    mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler, mmu_IoDefaultHandler};
int64_t mmu_IoRegister = 0;
int64_t mmu_IoData = 0;

namespace {
std::mutex ioLock;
}

namespace mmu_detail {

// The offset splits into slot and register: offset $20010 runs read slot 2 with register $10. The
// handler's result is whatever it left in mmu_IoData.
int64_t ioRead(uint64_t offset) {
  std::lock_guard lock(ioLock);
  mmu_IoRegister = static_cast<int64_t>(offset & 0xFFFF);
  mmu_IoReadSlots[(offset >> 16) & 7].load(std::memory_order_acquire)();
  return mmu_IoData;
}

void ioWrite(uint64_t offset, uint8_t value) {
  std::lock_guard lock(ioLock);
  mmu_IoRegister = static_cast<int64_t>(offset & 0xFFFF);
  // The byte is placed before the handler runs, since a write handler takes it from mmu_IoData.
  mmu_IoData = value;
  mmu_IoWriteSlots[(offset >> 16) & 7].load(std::memory_order_acquire)();
}

}  // namespace mmu_detail

void mmu_IoDefaultHandler() { mmu_IoData = randomnumber(255); }

void mmu_IoSlotGet(std::string_view slotName) {
  // Registers below 256 read as 0; any higher one gives a random byte.
  mmu_IoData = mmu_IoRegister < 256 ? 0 : randomnumber(255);
  printlog(std::string(slotName) + " Get $" + stringfrombytes(hexbytes(mmu_IoRegister)) + " = " +
           std::to_string(mmu_IoData));
}

void mmu_IoSlotSet(std::string_view slotName) {
  printlog(std::string(slotName) + " Set $" + stringfrombytes(hexbytes(mmu_IoRegister)) + " to " +
           std::to_string(mmu_IoData));
}

namespace {

// A field of the key taken last, read under the key queue's lock (another
// thread may be taking a key meanwhile).
template <class Field>
int64_t currentKeyField(Field field) {
  // The lambda ignores the queue's arguments; it only needs to run while the queue's lock is held.
  return t_KeyQueue.With([field](const auto&, auto) { return t_CurrentKey.*field; });
}

}  // namespace

// The keyboard: 0 key available, 1 take a key, 2 the key taken last again,
// 3 its modifiers.
void mmu_IoSlot0Get() {
  // Copied once, so the switch and the log line use the same register.
  const int64_t reg = mmu_IoRegister;
  switch (reg) {
    // Cases 0 and 1 return before the log line: polling and taking keys are never logged.
    case 0:
      mmu_IoData = t_KeyAvailable.load(std::memory_order_relaxed) ? 255 : 0;
      return;
    case 1: {
      std::optional<t_Event> key;
      if (t_KeyAvailable.load(std::memory_order_relaxed)) key = t_KeyQueue.Take();
      // 255 when no key was available or the queue gave none.
      mmu_IoData = key ? (key->Value & 0xFF) : 255;
      return;
    }
    case 2:
      mmu_IoData = currentKeyField(&t_Event::Value) & 0xFF;
      break;
    case 3:
      mmu_IoData = currentKeyField(&t_Event::Mods) & 0xFF;
      break;
    default:
      mmu_IoData = reg < 256 ? 0 : randomnumber(255);
      break;
  }
  printlog("Slot #0: Get $" + stringfrombytes(hexbytes(reg)) + " = " + std::to_string(mmu_IoData));
}

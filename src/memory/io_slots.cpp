// The eight io slots behind io pages.
#include <mutex>

#include "memory/mmu.h"
#include "memory/mmu_internal.h"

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

int64_t ioRead(uint64_t offset) {
  std::lock_guard lock(ioLock);
  mmu_IoRegister = static_cast<int64_t>(offset & 0xFFFF);
  mmu_IoReadSlots[(offset >> 16) & 7].load(std::memory_order_acquire)();
  return mmu_IoData;
}

void ioWrite(uint64_t offset, uint8_t value) {
  std::lock_guard lock(ioLock);
  mmu_IoRegister = static_cast<int64_t>(offset & 0xFFFF);
  mmu_IoData = value;
  mmu_IoWriteSlots[(offset >> 16) & 7].load(std::memory_order_acquire)();
}

}  // namespace mmu_detail

void mmu_IoDefaultHandler() {}

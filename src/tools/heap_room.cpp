#include "tools/heap_room.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// The largest block the allocator still takes from its heap rather than
// from a mapping of its own (its upper limit for M_MMAP_THRESHOLD).
constexpr size_t kLargestHeapBlock = size_t{32} << 20;

// Blocks up to kLargestHeapBlock come from the heap, so that they use the
// room made here, and freed room is kept rather than given back at once.
void keepHeapRoom() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kLargestHeapBlock * 4));
}

// Brings the pages [first, end) in at once, as if written to; their bytes
// stay as they are. Linux 5.14 on; without it the pages come on first use.
void populate(uintptr_t first, uintptr_t end) {
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// Makes the huge pages [first, end) ready, those made ready before
// excepted. Freed heap memory is kept, so a page stays ready; should the
// allocator give some back after all, the next assembly only takes its
// pages one fault at a time again.
void makeReady(uintptr_t first, uintptr_t end) {
  static std::mutex guard;
  static std::unordered_set<uintptr_t> ready;
  const std::lock_guard lock(guard);
  while (first < end) {
    for (; first < end && ready.contains(first); first += kHugePage) {}
    uintptr_t last = first;
    for (; last < end && !ready.contains(last); last += kHugePage) ready.insert(last);
    if (first == last) break;
    void* range = reinterpret_cast<void*>(first);
    madvise(range, last - first, MADV_HUGEPAGE);
    populate(first, last);
    first = last;
  }
}

}  // namespace

void prefault(const void* block, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t head = (start + kPage - 1) & ~(kPage - 1);
  const uintptr_t tail = (start + bytes) & ~(kPage - 1);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (first >= end) {
    populate(head, tail);
    return;
  }
  // The pages at the block's ends share their huge pages with other blocks
  // and come in singly, but still in one step.
  populate(head, first);
  makeReady(first, end);
  populate(end, tail);
}

void prepareheap(size_t bytes) {
  static std::once_flag tuned;
  std::call_once(tuned, keepHeapRoom);
  // Room made before stays in the heap, freed by the time the next burst
  // comes: only a larger burst needs more, and only the difference.
  static std::atomic<size_t> made{0};
  bytes = std::min(bytes, kLargestHeapBlock - kHugePage);
  const size_t before = made.load(std::memory_order_relaxed);
  if (bytes < before + kHugePage) return;
  made.store(bytes, std::memory_order_relaxed);
  void* block = std::malloc(bytes - before);
  if (block == nullptr) return;
  prefault(block, bytes - before);
  std::free(block);
}

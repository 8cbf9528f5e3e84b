#include "tools/heap_room.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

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

// The ranges made ready so far. Freed heap memory is kept, so a range stays
// ready; should the allocator give some back after all, the next assembly
// only takes its pages one fault at a time again.
bool prepared(uintptr_t first, uintptr_t end) {
  static std::mutex guard;
  static std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  const std::lock_guard lock(guard);
  for (const auto& [lo, hi] : ranges)
    if (lo <= first && end <= hi) return true;
  if (ranges.size() == 64) ranges.clear();  // a heap this scattered is made ready anew
  ranges.emplace_back(first, end);
  return false;
}

}  // namespace

void prepareheap(size_t bytes) {
  if (bytes < kHugePage) return;
  static std::once_flag tuned;
  std::call_once(tuned, keepHeapRoom);
  bytes = std::min(bytes, kLargestHeapBlock - kHugePage);
  void* block = std::malloc(bytes);
  if (block == nullptr) return;
  // The whole huge pages inside the block; the pages at its ends stay as they are.
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (first < end && !prepared(first, end)) {
    void* range = reinterpret_cast<void*>(first);
    madvise(range, end - first, MADV_HUGEPAGE);
    madvise(range, end - first, MADV_POPULATE_WRITE);  // Linux 5.14 on; without it the pages come on first use
  }
  std::free(block);
}

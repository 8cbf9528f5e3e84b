// Helpers shared by the files of the memory module.
#pragma once

#include <cstdint>

#include "memory/binary_files.h"
#include "memory/mmu.h"

namespace mmu_detail {

// The io access of an io page at physical offset (slot = offset >> 16), done
// under the io lock.
int64_t ioRead(uint64_t offset);
void ioWrite(uint64_t offset, uint8_t value);

// Stores of a loader: bytes that unmapped or protected pages refuse, or that
// fall beyond the virtual range, are counted and reported in one line. The
// store goes through the accessor's own lookup but skips its range line: a
// large file loaded near the top would otherwise log one line per byte.
class RefusedBytes {
 public:
  void store(uint64_t address, uint8_t value) {
    const auto w = locate<1, true, kServedBySetByte>(static_cast<int64_t>(address), true);
    if (w.host) [[likely]] {
      mmu_HostStore(w.host, value);
    } else if (w.status == kSpecial) {
      setByteSpecial("mmu_SetByte", static_cast<int64_t>(address), w.status, w.offset, value);
    } else {
      ++count_;
    }
  }
  void report() const;

 private:
  int64_t count_ = 0;
};

// Loads hex text (already read from the file) from start, or from the file's
// own start when start is negative.
cpu_LoadResult loadHexText(const String& name, const String& text, int64_t start);

}  // namespace mmu_detail

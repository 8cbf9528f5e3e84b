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

// The loaders' one line for the bytes that unmapped or protected pages
// refused, or that fell beyond the virtual range (nothing when count is 0).
void reportRefused(int64_t count);

// Loads hex text, handed over a piece at a time, from start, or from the
// file's own start when start is negative.
cpu_LoadResult loadHexText(const String& name, const HostContent& text, int64_t start);

}  // namespace mmu_detail

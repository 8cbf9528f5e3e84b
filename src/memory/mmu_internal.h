// Helpers shared by the files of the memory module.
#pragma once

#include <cstdint>

namespace mmu_detail {

// The io access of an io page at physical offset (slot = offset >> 16), done
// under the io lock.
int64_t ioRead(uint64_t offset);
void ioWrite(uint64_t offset, uint8_t value);

}  // namespace mmu_detail

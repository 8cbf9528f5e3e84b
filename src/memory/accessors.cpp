// The rare endings of an access: the range log line, the page-table view and io.
#include <string>

#include "memory/mmu.h"
#include "memory/mmu_internal.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace mmu_detail {

int64_t failed(std::string_view name, int64_t address, int64_t status) {
  if (status == kOutOfRange) {
    printlog(std::string(name) + ": Address not in virtual address range ($" +
             stringfrombytes(hex16bytes(address)) + ")");
    return -1;
  }
  return status;
}

int64_t getByteSpecial(std::string_view name, int64_t address, int64_t status, uint64_t offset, uint32_t type) {
  if (status != kSpecial) return failed(name, address, status);
  if (type == mmu_TypePageTable) {
    // Offset o is byte o & 3 of entry o >> 2, the most significant first.
    const uint32_t entry = mmu_LoadEntry(static_cast<int64_t>(offset >> 2));
    return (entry >> (8 * (3 - (offset & 3)))) & 0xFF;
  }
  return ioRead(offset);
}

int64_t setByteSpecial(std::string_view name, int64_t address, int64_t status, uint64_t offset, uint8_t value) {
  if (status != kSpecial) return failed(name, address, status);
  ioWrite(offset, value);
  return 0;
}

}  // namespace mmu_detail

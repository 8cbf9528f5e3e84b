// The rare endings of an access: the range log line, the page-table view and io.
#include <string>

#include "memory/mmu.h"
#include "memory/mmu_internal.h"
#include "tools/conversion.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace mmu_detail {

int64_t failed(std::string_view name, int64_t address, const Where& where) {
  if (where.status == kOutOfRange) {
    printlog(std::string(name) + ": Address not in virtual address range ($" +
             stringfrombytes(hex16bytes(address)) + ")");
    return -1;
  }
  return where.status;
}

int64_t getByteSpecial(std::string_view name, int64_t address, const Where& where) {
  if (where.status != kSpecial) return failed(name, address, where);
  if (where.type == mmu_TypePageTable) {
    const uint32_t entry = mmu_LoadEntry(static_cast<int64_t>(where.offset >> 2));
    return (entry >> (8 * (3 - (where.offset & 3)))) & 0xFF;
  }
  return ioRead(where.offset);
}

int64_t setByteSpecial(std::string_view name, int64_t address, const Where& where, uint8_t value) {
  if (where.status != kSpecial) return failed(name, address, where);
  ioWrite(where.offset, value);
  return 0;
}

}  // namespace mmu_detail

// Filled reserved memory reads 0xFF everywhere, and every byte written stays
// where it was written, although untouched pages share one pattern.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>

#include "tools/reserved_memory.h"

namespace {

// Larger than the shared pattern and not a whole number of pages, like the
// terminal memory.
constexpr size_t kSize = (size_t{3} << 20) + 15;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

TEST(ReservedMemory, ReadsZeroUntilFilledThenEveryByteReads0xFF) {
  uint8_t* p = reservememory(kSize, "test");
  EXPECT_EQ(p[0], 0);
  p[100] = 7;  // the fill replaces what was there
  fillreservedmemory(p, kSize);
  size_t other = 0;
  for (size_t i = 0; i < kSize; ++i) other += p[i] != 0xFF;
  EXPECT_EQ(other, 0u);
}

TEST(ReservedMemory, WritesStayInTheirPlaceAndTheirMemory) {
  uint8_t* a = reservememory(kSize, "test");
  uint8_t* b = reservememory(kSize, "test");
  fillreservedmemory(a, kSize);
  fillreservedmemory(b, kSize);
  // The same offset in every stretch of the pattern, the last partial page,
  // and one memory against the other.
  const size_t written[] = {0, size_t{1} << 20, (size_t{2} << 20) + 4095, kSize - 1};
  for (size_t at : written) a[at] = 0x12;
  for (size_t at : written) EXPECT_EQ(b[at], 0xFF) << at;
  for (size_t at : {size_t{1}, (size_t{1} << 20) + 1, size_t{3} << 20}) EXPECT_EQ(a[at], 0xFF) << at;
  for (size_t at : written) EXPECT_EQ(a[at], 0x12) << at;
}

TEST(ReservedMemory, FillingTouchesNoPage) {
  uint8_t* p = reservememory(size_t{64} << 20, "test");
  const long before = MinorFaults();
  fillreservedmemory(p, size_t{64} << 20);
  EXPECT_LT(MinorFaults() - before, 64) << "the fill touched the memory";
}

}  // namespace

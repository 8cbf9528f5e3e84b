// Making heap room ahead of an assembly changes no byte that a program holds:
// blocks in use, blocks freed and taken again, and the block being made
// ready all keep what was written to them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "tools/heap_room.h"

namespace {

// Bytes that no page of zeros can pass for.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

TEST(HeapRoom, BlocksInUseKeepTheirBytesWhileRoomIsMade) {
  // Small and large blocks around the room, some freed before it is made.
  std::vector<std::vector<uint8_t>> kept, freed;
  for (int i = 0; i < 200; ++i) kept.push_back(Pattern(i % 2 ? 96 : (size_t{1} << 16) + 5, static_cast<uint8_t>(i)));
  for (int i = 0; i < 100; ++i) freed.push_back(Pattern(200, static_cast<uint8_t>(i)));
  freed.clear();
  for (const size_t bytes : {size_t{1} << 10, size_t{5} << 20, size_t{9} << 20, size_t{5} << 20, size_t{64} << 20}) {
    prepareheap(bytes);
    for (size_t i = 0; i < kept.size(); ++i)
      ASSERT_EQ(kept[i], Pattern(kept[i].size(), static_cast<uint8_t>(i))) << "block " << i << ", room " << bytes;
  }
}

TEST(HeapRoom, ABlockBroughtInKeepsWhatItHolds) {
  // Unaligned, so that its ends share huge pages with other blocks.
  for (const size_t size : {size_t{100}, size_t{5000}, (size_t{3} << 20) + 123, (size_t{7} << 20) + 4097}) {
    std::vector<uint8_t> block = Pattern(size, 3);
    prefault(block.data() + 1, size - 1);
    EXPECT_EQ(block, Pattern(size, 3)) << size;
    prefault(block.data(), size);  // again: the pages are ready already
    EXPECT_EQ(block, Pattern(size, 3)) << size;
  }
}

}  // namespace

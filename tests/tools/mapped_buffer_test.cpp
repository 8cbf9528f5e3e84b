// A mapped buffer keeps every byte written when it grows by moving its
// mapping, and when it is moved or cleared for the next use.
#include "tools/mapped_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

// Past the first room (2 MiB) and its doubling: the text moves twice.
constexpr size_t kLength = (size_t{5} << 20) + 7;

uint8_t Pattern(size_t i) { return static_cast<uint8_t>(i * 7 + i / 4096); }

size_t Mismatches(const MappedBuffer& buffer) {
  size_t wrong = 0;
  for (size_t i = 0; i < buffer.size(); ++i) wrong += buffer.data()[i] != Pattern(i);
  return wrong;
}

TEST(MappedBuffer, GrowingKeepsEveryByte) {
  MappedBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  // Byte by byte, in runs, and written in place behind the text.
  for (size_t i = 0; i < 1000; ++i) buffer.push_back(Pattern(i));
  std::string run;
  while (buffer.size() + run.size() < kLength / 2) {
    run.clear();
    for (size_t i = buffer.size(); i < buffer.size() + 4099; ++i) run.push_back(char(Pattern(i)));
    buffer.Append(run);
  }
  while (buffer.size() < kLength) {
    const size_t n = std::min<size_t>(65537, kLength - buffer.size());
    buffer.Reserve(n);
    for (size_t i = 0; i < n; ++i) buffer.end()[i] = Pattern(buffer.size() + i);
    buffer.Extend(n);
  }
  ASSERT_EQ(buffer.size(), kLength);
  EXPECT_EQ(Mismatches(buffer), 0u);
}

TEST(MappedBuffer, MovingTakesTheTextAndClearingKeepsTheRoom) {
  MappedBuffer first;
  for (size_t i = 0; i < 3000; ++i) first.push_back(Pattern(i));
  MappedBuffer second(std::move(first));
  EXPECT_EQ(second.size(), 3000u);
  EXPECT_EQ(Mismatches(second), 0u);
  MappedBuffer third;
  third.Append("xyz");
  third = std::move(second);
  EXPECT_EQ(third.size(), 3000u);
  EXPECT_EQ(Mismatches(third), 0u);
  const uint8_t* room = third.data();
  third.Clear();
  EXPECT_TRUE(third.empty());
  third.push_back(Pattern(0));
  EXPECT_EQ(third.data(), room);  // a repeated use writes into the pages it has
  EXPECT_EQ(Mismatches(third), 0u);
}

}  // namespace

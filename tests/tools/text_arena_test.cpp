#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/text_arena.h"

namespace {

// Texts of every length up to a few hundred bytes, enough for many chunks.
std::string Sample(size_t k) { return std::string(k % 300, static_cast<char>('A' + k % 26)) + std::to_string(k); }

TEST(TextArena, SavedTextsStayAsTheyWereWhileMoreAreSaved) {
  TextArena arena;
  std::vector<std::string_view> saved;
  for (size_t k = 0; k < 5000; ++k) saved.push_back(arena.Save(Sample(k)));
  // A text longer than a chunk gets room of its own.
  const std::string huge(200'000, 'h');
  const std::string_view big = arena.Save(huge);
  for (size_t k = 0; k < saved.size(); ++k) ASSERT_EQ(saved[k], Sample(k)) << k;
  EXPECT_EQ(big, huge);
  EXPECT_TRUE(arena.Save("").empty());
}

TEST(TextArena, ClearedArenaServesTheNextTextsFromItsChunks) {
  TextArena arena;
  const std::string_view first = arena.Save("first job");
  for (size_t k = 0; k < 2000; ++k) arena.Save(Sample(k));
  arena.Clear();
  // The next job starts again at the front of the first chunk.
  const std::string_view again = arena.Save("next job!");
  EXPECT_EQ(again.data(), first.data());
  std::vector<std::string_view> saved;
  for (size_t k = 0; k < 2000; ++k) saved.push_back(arena.Save(Sample(k + 7)));
  for (size_t k = 0; k < saved.size(); ++k) ASSERT_EQ(saved[k], Sample(k + 7)) << k;
  EXPECT_EQ(again, "next job!");
}

}  // namespace

/*
 * Checks randomnumber: results from 0 up to n itself, a bound of 0 or below giving back the last
 * result kept in g_LastRandom, and large bounds drawing on more than 32 bits.
 */
#include "tools/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

TEST(RandomNumber, ZeroGivesThePreviousResult) {
  // The first test in the file, run before any draw, so the kept result is still 0.
  EXPECT_EQ(randomnumber(0), 0);  // nothing drawn yet
  const int64_t drawn = randomnumber(1000000);
  EXPECT_EQ(g_LastRandom.load(), drawn);
  EXPECT_EQ(randomnumber(0), drawn);
  EXPECT_EQ(randomnumber(0), drawn);
}

TEST(RandomNumber, ResultsStayInRangeAndSpreadOverIt) {
  struct Case { int64_t n; size_t minDistinct; };
  const Case cases[] = {{1, 2}, {3, 4}, {255, 200}, {100000, 1900}};
  for (const Case& c : cases) {
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
      const int64_t r = randomnumber(c.n);
      ASSERT_GE(r, 0) << c.n;
      ASSERT_LE(r, c.n) << c.n;
      seen.insert(r);
    }
    // A bound of 1 must give both 0 and 1, which shows that n itself is in the range.
    EXPECT_GE(seen.size(), c.minDistinct) << c.n;
  }
}

TEST(RandomNumber, BoundsWithoutARangeDoNotDivideByZeroOrOverflow) {
  const int64_t previous = randomnumber(50);
  for (int64_t n : {int64_t{-1}, int64_t{-2}, std::numeric_limits<int64_t>::min()})
    EXPECT_EQ(randomnumber(n), previous) << n;
  const int64_t big = randomnumber(std::numeric_limits<int64_t>::max());
  EXPECT_GE(big, 0);
  // The 63 random bits reach far beyond 32 bits.
  bool wide = false;
  for (int i = 0; i < 20 && !wide; ++i) wide = randomnumber(std::numeric_limits<int64_t>::max()) > (int64_t{1} << 40);
  EXPECT_TRUE(wide);
}

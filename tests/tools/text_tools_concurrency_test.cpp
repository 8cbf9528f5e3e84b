#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tools/tools.h"

// The String tools keep a character segmenter per thread; many threads
// cutting and searching non-ASCII text at once must each see their own.
TEST(TextToolsConcurrency, UnicodeCuttingOnManyThreads) {
  std::vector<std::thread> threads;
  std::vector<int> failures(6, 0);
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t, &failures] {
      String word = "Gr\u00FC\u00DFe e\u0301 \r\n" + std::to_string(t);
      for (int i = 0; i < 300; ++i) {
        if (left(word, 6) != "Gr\u00FC\u00DFe ") ++failures[t];
        if (charat(word, 7) != "e\u0301") ++failures[t];
        if (findfrom(word, "\u00E9", 1) != 7) ++failures[t];
        if (mid(word, 10) != std::to_string(t)) ++failures[t];
        if (uppercased(word).substr(0, 8) != "GR\u00DCSSE ") ++failures[t];
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 6; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

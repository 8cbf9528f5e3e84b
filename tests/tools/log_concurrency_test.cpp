#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "tools/bytes.h"

TEST(Log, SinkReceivesWholeLinesFromManyThreads) {
  LogCapture log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) printlog("worker: line " + std::to_string(t));
    });
  for (auto& th : threads) th.join();
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 400u);
  for (const auto& l : lines) EXPECT_EQ(l.rfind("worker: line ", 0), 0u) << l;
}

TEST(TextRecord, EqualityAndHashCoverLengthAndBytes) {
  Text a{{1, 2}}, b{{1, 2, 0}}, e1, e2;
  EXPECT_NE(a, b);
  EXPECT_EQ(e1, e2);
  EXPECT_NE(std::hash<Text>{}(a), std::hash<Text>{}(b));
}

/*
 * Checks that log lines written from many threads reach the sink whole, that ending the process
 * while tasks still log exits with code 0, and that Text equality and hashing depend on both
 * length and bytes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "support/end_process.h"
#include "support/log_capture.h"
#include "tools/bytes.h"
#include "tools/threads.h"

TEST(Log, SinkReceivesWholeLinesFromManyThreads) {
  LogCapture log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) printlog("worker: line " + std::to_string(t));
    });
  for (auto& th : threads) th.join();
  auto lines = log.lines();
  // Four threads each write one hundred lines, so a lost or merged line changes this count.
  ASSERT_EQ(lines.size(), 400u);
  // rfind at position 0 is a prefix test: a line holding a fragment of another line would fail it.
  for (const auto& l : lines) EXPECT_EQ(l.rfind("worker: line ", 0), 0u) << l;
}

// Tasks may still log when the end begins: it stops and joins them before
// the log's lock and sink are destroyed.
TEST(Log, ExitEndsCleanlyWhileThreadsStillLog) {
  // The threadsafe style runs the death test in a freshly started copy of the test binary, so the
  // tasks started below live only in that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);  // a hang ends the child
        auto lines = std::make_shared<std::atomic<int>>(0);
        setlogsink([lines](std::string_view) { ++*lines; });
        for (int t = 0; t < 4; ++t)
          starttask(
              [] {
                while (!taskstopping()) printlog("task: still running");
              },
              nullptr);
        while (lines->load() < 1000) std::this_thread::yield();
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(TextRecord, EqualityAndHashCoverLengthAndBytes) {
  // b differs from a only by a trailing zero byte, so a comparison that ignored length would call
  // them equal.
  Text a{{1, 2}}, b{{1, 2, 0}}, e1, e2;
  EXPECT_NE(a, b);
  EXPECT_EQ(e1, e2);
  EXPECT_NE(std::hash<Text>{}(a), std::hash<Text>{}(b));
}

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/end_process.h"
#include "tools/host.h"
#include "tools/threads.h"
#include "windows/host_windows.h"
#include "windows/printer.h"

namespace {

// Writers append while the printer task copies the buffer into the view and
// the main thread reads the view; the view ends with every byte written.
TEST(PrinterConcurrency, WritersAndTheRefreshTaskShareTheBuffer) {
  p_InitPrinter();
  constexpr int kWriters = 3, kLines = 400;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      for (int i = 0; i < kLines; ++i) {
        p_PrinterBuffer.Append(std::string_view(w == 0 ? "a" : w == 1 ? "b" : "c"));
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
    });
  }
  std::thread reader([] {
    for (int i = 0; i < 20; ++i) {
      (void)p_GetPrinter();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  for (auto& t : writers) t.join();
  reader.join();
  String shown;
  for (int i = 0; i < 200 && shown.size() < kWriters * kLines; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    shown = p_GetPrinter();
  }
  ASSERT_EQ(shown.size(), static_cast<size_t>(kWriters * kLines));
  for (char c : {'a', 'b', 'c'})
    EXPECT_EQ(std::count(shown.begin(), shown.end(), c), kLines) << c;
}

// Calls from several threads each wait for their own work, and each gets the
// text its own read saw.
TEST(PrinterConcurrency, CallersFromManyThreadsEachGetTheirOwnResult) {
  std::vector<std::thread> callers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 6; ++t) {
    callers.emplace_back([&wrong] {
      for (int i = 0; i < 50; ++i) {
        p_SetRuler(std::to_string(i));
        const String text = p_GetPrinter();
        if (text != "" && text != "fest") ++wrong;
      }
    });
  }
  p_SetPrinter("fest");
  for (auto& t : callers) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(p_GetPrinter(), "fest");
}

// At the end the printer task and other tasks may be copying the buffer: the
// end stops and joins them before the buffer is destroyed. Tasks that keep
// changing and copying it until they are asked to stop stand in for a busy
// printer; a hang ends the child after a minute.
TEST(PrinterConcurrency, ExitEndsCleanlyWhileTheBufferIsBeingCopied) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);
        p_StartPrinterTask();
        static std::atomic<int> copies{0};
        for (int t = 0; t < 3; ++t)
          starttask(
              [] {
                while (!taskstopping()) {
                  p_PrinterBuffer.Assign(Bytes(64, 'x'));
                  if (p_PrinterBuffer.Copy().size() >= 64) ++copies;
                }
              },
              nullptr);
        while (copies < 1000) std::this_thread::yield();
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

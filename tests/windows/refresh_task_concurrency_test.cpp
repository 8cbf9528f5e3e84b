/*
 * Tests the task that marks the views of auto-updating windows for display. It checks pacing by
 * RefreshRate, and that windows without AutoUpdate or with VerticalBlank false are skipped. It
 * also checks that only one such task runs, that a window without a view is logged on each due
 * pass, and that the task runs beside a program that prints, recolours and reopens windows.
 * Progress is seen only through the headless view's NeedsDisplayCount, so every check waits with
 * WaitForMarks rather than for a fixed time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tools/threads.h"
#include "window_test_support.h"
#include "windows/cursor_screen.h"
#include "windows/fonts.h"
#include "windows/text_attributes.h"
#include "windows/window_management.h"
#include "windows/window_startup.h"

namespace {

using Clock = std::chrono::steady_clock;

void OpenAuto(uint8_t window, bool autoUpdate = true) {
  // Opens an 8-bit 64 by 64 window; autoUpdate decides whether the refresh task marks it.
  t_InitWindow(window, 8, autoUpdate, 64, 64, 0, 0, t_Font{}, true);
  ASSERT_TRUE(t_WindowTable[window].Initialized);
}

// Waits until the view of the window has been marked count times; false when
// that takes longer than a generous limit.
bool WaitForMarks(uint8_t window, int count) {
  // 20 seconds is far above any refresh period used here, so a false result means marking stopped.
  const auto limit = Clock::now() + std::chrono::seconds(20);
  while (Headless().ViewNumbered(window)->NeedsDisplayCount() < count) {
    if (Clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

TEST(RefreshTask, MarksAtTheRefreshRate) {
  OpenAuto(0);
  t_WindowTable[0].RefreshRate = 10;  // every 100 ms
  // Waiting for two marks first lets the task settle at the new rate before timing starts.
  ASSERT_TRUE(WaitForMarks(0, 2));
  // The time stamp is taken when a mark is requested, before the view is marked.
  const int first = Headless().ViewNumbered(0)->NeedsDisplayCount();
  const int64_t started = t_WindowTable[0].UpdateStarted;
  ASSERT_TRUE(WaitForMarks(0, first + 3));
  // Three further marks at 100 ms spacing must span at least 300 ms of UpdateStarted.
  EXPECT_GE(t_WindowTable[0].UpdateStarted - started, 3 * 100);
}

TEST(RefreshTask, RateZeroMarksOnEveryPass) {
  OpenAuto(0);
  // Rate 0 removes the wait between passes.
  t_WindowTable[0].RefreshRate = 0;
  ASSERT_TRUE(WaitForMarks(0, 1));
  const auto start = Clock::now();
  ASSERT_TRUE(WaitForMarks(0, 60));
  // At the default rate 60 marks would take two seconds.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
}

TEST(RefreshTask, SkipsWindowsWithoutAutoUpdateOrWhileDrawing) {
  OpenAuto(1, false);
  OpenAuto(2);
  // While VerticalBlank is false the task leaves window 2 unmarked, until it is set again below.
  t_WindowTable[2].VerticalBlank = false;
  // A pass that had already looked at window 2 may still mark it once.
  const int before = Headless().ViewNumbered(2)->NeedsDisplayCount();
  OpenAuto(3);
  ASSERT_TRUE(WaitForMarks(3, 5));
  EXPECT_EQ(Headless().ViewNumbered(1)->NeedsDisplayCount(), 0);
  EXPECT_LE(Headless().ViewNumbered(2)->NeedsDisplayCount(), before + 1);
  t_WindowTable[2].VerticalBlank = true;
  // The target of before + 2 allows one late mark from an earlier pass plus at least one after
  // VerticalBlank returns.
  EXPECT_TRUE(WaitForMarks(2, before + 2));
}

TEST(RefreshTask, OneTaskNamedForItsJob) {
  OpenAuto(0);
  OpenAuto(1);
  // Reopening window 0 and opening a second window must not start another task.
  OpenAuto(0);
  ASSERT_TRUE(WaitForMarks(0, 1));
  int named = 0;
  for (const auto& name : threadnames()) named += name == "t_WindowAutoUpdate";
  EXPECT_EQ(named, 1);
  EXPECT_TRUE(t_AutoUpdateRunning);
}

TEST(RefreshTask, WindowWithoutViewIsReportedOnEveryDuePass) {
  HeadlessConfig config;
  // Window 5 gets no view, and its table entry is then marked initialized and auto-updating by
  // hand so the task finds it due.
  config.Present[5] = false;
  ASSERT_TRUE(host_InstallWindows(std::make_unique<HeadlessWindowBackend>(config)));
  std::mutex m;
  int missing = 0;
  setlogsink([&](std::string_view line) {
    if (line == "t_WindowAutoUpdateProcess: Window #5 view is nil, resource undefined.") {
      std::lock_guard lock(m);
      ++missing;
    }
  });
  t_WaitForInit();
  t_WindowTable[5].AutoUpdate = true;
  t_WindowTable[5].Initialized = true;
  OpenAuto(0);
  const auto limit = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    {
      std::lock_guard lock(m);
      if (missing >= 3) break;
    }
    ASSERT_LT(Clock::now(), limit);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Window 5 leaves the due set before the sink, which refers to this test's locals, is removed.
  t_WindowTable[5].Initialized = false;
  setlogsink(nullptr);
  // Window 0 is still marked, so the missing view did not stop the task.
  EXPECT_TRUE(WaitForMarks(0, 1));
}

TEST(RefreshTask, RunsBesideAProgramThatPrintsAndReopens) {
  OpenAuto(1);
  t_WindowTable[1].RefreshRate = 0;
  // The main thread draws window 1's view on every mark, reading its record.
  int64_t seen = 0;
  // The draw body reads window 1's record on the main thread while the loop below rewrites window
  // 0 and requests updates of window 1.
  Headless().ViewNumbered(1)->SetDrawBody([&seen] {
    const t_Window& w = t_WindowTable[1];
    seen += w.Width + w.BitDepth + w.MemoryStart + int64_t(w.VerticalBlank);
  });
  for (int round = 0; round < 3; ++round) {
    t_InitWindow(0, 8, true, 64, 64, 0, 0, GreyFont(), true);
    t_WindowTable[0].RefreshRate = 0;
    // Each round prints 200 symbols, line ends and colour changes into window 0, then toggles its
    // visibility.
    for (int i = 0; i < 200; ++i) {
      t_PrintSymbol(0, uint8_t('a' + i % 26), 0xC0, 1 + i % 32, 1 + i % 32);
      t_Cr(0);
      t_Color(0, i % 16, 0);
      t_WindowUpdate(1, false);
    }
    t_WindowVisible(0, round % 2 == 0);
  }
  EXPECT_TRUE(WaitForMarks(0, 1));
  EXPECT_GT(Headless().ViewNumbered(1)->DisplayCount(), 0);
  // seen is read on the main thread, where the draw body wrote it.
  host_DispatchSync([&seen] { EXPECT_GT(seen, 0); });
  Headless().ViewNumbered(1)->SetDrawBody(nullptr);
}

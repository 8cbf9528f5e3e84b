/*
 * Tests t_MouseEventHandler. It turns a click in window points into pixel coordinates of a
 * window's pixel area, queues a record in t_MouseQueue, sets t_MouseAvailable, logs the position
 * and starts t_MouseHandler asynchronously. For a closed or unknown window it queues nothing but
 * still logs and starts the hook.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/log_capture.h"
#include "windows/mouse_events.h"
#include "windows/window_table.h"

namespace {

// Window 1: 640 x 400 pixels inside a border of 16 x 8 points.
void OpenWindowOne() {
  // Sets only the fields the handler reads: readiness, the initialized flag, the pixel size and
  // the border.
  t_Ready = true;
  t_Window& w = t_WindowTable[1];
  w.Initialized = true;
  w.Width = 640;
  w.Height = 400;
  w.BorderWidth = 16;
  w.BorderHeight = 8;
}

// Atomic because the hook runs on another thread.
std::atomic<int> g_HookRuns{0};

void WaitForHookRuns(int n) {
  // Polls every 2 ms for at most 500 rounds, about one second, and returns early once n runs are
  // counted.
  for (int i = 0; i < 500 && g_HookRuns < n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(MouseEvents, ClickPositionsInPixelMemory) {
  OpenWindowOne();
  struct {
    double X, Y;
    int64_t ClickX, ClickY;
  } cases[] = {
      {16, 408, 0, 0},          // top left pixel (row 0 is the top row)
      {655.9, 9, 639, 399},     // last column, bottom row
      {13, 300, -1, 108},       // 3 points left of the pixel area
      {656, 300, -2, 108},      // one further right than the last column
      {100, 408.5, 84, 0},      // top row
      {100, 409, 84, -1},       // above the pixel area
      {100, 8, 84, -2},         // below it
  };
  // The cases fit ClickX = X - 16 and ClickY = 400 - (Y - 8), both truncated toward zero. For
  // example Y = 300 gives 400 - 292 = 108, and Y = 408.5 gives -0.5, which truncates to row 0. A
  // result below 0 becomes -1, and one at or past the width or height becomes -2, as X = 656 gives
  // 640 and then -2. WindowX and WindowY keep the raw coordinates truncated.
  for (const auto& c : cases) {
    t_MouseEventHandler(1, HostMouseEvent{c.X, c.Y, 1, 0}, c.X, c.Y);
    auto record = t_MouseQueue.Take();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ClickX, c.ClickX) << c.X << "," << c.Y;
    EXPECT_EQ(record->ClickY, c.ClickY) << c.X << "," << c.Y;
    EXPECT_EQ(record->WindowX, static_cast<int64_t>(c.X));
    EXPECT_EQ(record->WindowY, static_cast<int64_t>(c.Y));
  }
}

TEST(MouseEvents, QueuesTheRecordLogsAndRunsTheHook) {
  OpenWindowOne();
  g_HookRuns = 0;
  t_MouseHandler = [] { ++g_HookRuns; };
  LogCapture log;
  // Mods keeps the flags shifted down 16 bits. These three bits set ControlPressed,
  // NumericPadPressed and FunctionKeyPressed, and leave Fn and cursor keys clear.
  const uint64_t flags = (1u << 18) | (1u << 21) | (1u << 23);
  t_MouseEventHandler(1, HostMouseEvent{116, 308, 2, flags}, 116, 308);
  EXPECT_TRUE(t_MouseAvailable);
  auto record = t_MouseQueue.Take();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Kind, 2);
  EXPECT_EQ(record->Index, 2);
  EXPECT_EQ(record->Value, 0);
  EXPECT_TRUE(record->Description.empty());
  EXPECT_EQ(record->Window, 1);
  EXPECT_EQ(record->Mods, static_cast<int64_t>(flags >> 16));
  EXPECT_TRUE(record->ControlPressed);
  EXPECT_TRUE(record->NumericPadPressed);
  EXPECT_FALSE(record->FnPressed);
  EXPECT_TRUE(record->FunctionKeyPressed);
  EXPECT_FALSE(record->CursorKeyPressed);
  EXPECT_FALSE(record->CloseBox);
  // The logged position is the pixel position: 116 - 16 = 100 and 400 - (308 - 8) = 100.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "t_MouseEventHandler: Graphic #1 window, X = 100, Y = 100",
                             "t_MouseEventHandler: Calling program mouse handler asynchronously."}));
  WaitForHookRuns(1);
  EXPECT_EQ(g_HookRuns, 1);
}

TEST(MouseEvents, ClosedOrUnknownWindowsQueueNothingButStillRunTheHook) {
  g_HookRuns = 0;
  t_MouseHandler = [] { ++g_HookRuns; };
  LogCapture log;
  // Window 2 is refused while t_Ready is false, window 3 because it is not initialized, and 9 as
  // unknown, logged with the absolute point truncated to 10, 20. Each of the three still logs a
  // position line and starts the hook, so three runs are awaited.
  t_MouseEventHandler(2, HostMouseEvent{}, 10.7, 20.2);  // t_Ready not set
  OpenWindowOne();
  t_MouseEventHandler(3, HostMouseEvent{}, 10.7, 20.2);
  t_MouseEventHandler(9, HostMouseEvent{}, 10.7, 20.2);
  EXPECT_EQ(t_MouseQueue.Size(), 0u);
  EXPECT_FALSE(t_MouseAvailable);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "t_MouseEventHandler: Window #2 not initialized.",
                "t_MouseEventHandler:  window, X = -3, Y = -3",
                "t_MouseEventHandler: Calling program mouse handler asynchronously.",
                "t_MouseEventHandler: Window #3 not initialized.",
                "t_MouseEventHandler:  window, X = -3, Y = -3",
                "t_MouseEventHandler: Calling program mouse handler asynchronously.",
                "t_MouseEventHandler: Unknown window, AbsX = 10, AbsY = 20",
                "t_MouseEventHandler:  window, X = -3, Y = -3",
                "t_MouseEventHandler: Calling program mouse handler asynchronously.",
            }));
  WaitForHookRuns(3);
  EXPECT_EQ(g_HookRuns, 3);
}

}  // namespace

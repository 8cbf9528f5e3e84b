/*
 * Checks that host input reaches the engine: keys pressed, typed text, modifier changes, clicks
 * and close-box clicks on window 1. Each of them ends up in an event queue or in window state. The
 * fixture opens window 1 with the start-up font before each test.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "tools/host.h"
#include "windows/events.h"
#include "windows/host_input.h"
#include "windows/host_windows_headless.h"
#include "windows/window_management.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

namespace {

// Bit 18 of the modifier flags passed to the host calls stands for the control key.
constexpr uint64_t kControl = 1u << 18;

class HostInput : public ::testing::Test {
 protected:
  void SetUp() override {
    t_InitWindow(1, 24, 40, 10, 16, "MenloRegular 16x32.font");
    ASSERT_TRUE(t_WindowTable[1].Initialized);
  }
};

TEST_F(HostInput, KeysReachTheQueueThroughTheView) {
  host_PressKey(1, 0, "\u00e5", 1u << 19);
  host_TypeText(1, "ab");
  // The test expects code 0xB0 from this key press, recorded with window 1, ahead of the two typed
  // letters.
  EXPECT_EQ(t_GetKeyNoWait(), 0xB0);
  EXPECT_EQ(t_CurrentKey.Window, 1);
  EXPECT_EQ(t_GetKeyNoWait(), 'a');
  EXPECT_EQ(t_GetKeyNoWait(), 'b');
  EXPECT_EQ(t_GetKeyNoWait(), -1);
}

TEST_F(HostInput, ControlKeypadEightRedirectsOutputAndQueuesNothing) {
  // With control held, keypad keys 91 and 92 set output redirection to 2 and to 1 without queueing
  // a key.
  host_PressKey(1, 91, "8", kControl);
  EXPECT_EQ(t_WindowTable[1].TextRedirectOutput, 2);
  EXPECT_FALSE(t_KeyAvailable);
  host_PressKey(1, 92, "9", kControl);
  EXPECT_EQ(t_WindowTable[1].TextRedirectOutput, 1);
}

TEST_F(HostInput, ModifierChangesAloneQueueNothing) {
  host_ChangeModifiers(1, kControl);
  EXPECT_TRUE(t_ModifierFlags.Control);
  host_ChangeModifiers(1, 0);
  EXPECT_FALSE(t_ModifierFlags.Control);
  EXPECT_FALSE(t_KeyAvailable);
}

TEST_F(HostInput, ClicksReachTheMouseQueue) {
  const t_Window& w = t_WindowTable[1];
  // The host point (BorderWidth, BorderHeight + Height) maps to click position (0, 0).
  host_ClickMouse(1, static_cast<double>(w.BorderWidth), static_cast<double>(w.BorderHeight + w.Height));
  auto click = t_MouseQueue.Take();
  ASSERT_TRUE(click);
  EXPECT_EQ(click->ClickX, 0);
  EXPECT_EQ(click->ClickY, 0);
  EXPECT_EQ(click->Window, 1);
}

TEST_F(HostInput, CloseBoxHidesTheWindowAndQueuesNothing) {
  t_WindowVisible(1, true);
  LogCapture log;
  host_ClickCloseBox(1);
  EXPECT_FALSE(host_HeadlessWindows()->WindowNumbered(1)->IsVisible());
  EXPECT_FALSE(t_WindowTable[1].Visible);
  // The close box hides the window in both the host and the table, logs the click and queues no
  // mouse record.
  EXPECT_TRUE(log.contains("t_MouseEventPostCloseBoxClick: Window = 1"));
  EXPECT_FALSE(t_MouseAvailable);
  EXPECT_EQ(t_MouseQueue.Size(), 0u);
}

}  // namespace

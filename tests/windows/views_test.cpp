#include "windows/views.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "text_window_support.h"
#include "windows/events.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

TEST(Views, BeforeStartUpPressesOnlySetTheHeldFlags) {
  LogCapture log;
  viewKeyDown(0, HostKeyEvent{0, "a", 0});
  viewMouseDown(0, HostMouseEvent{10, 10, 2, 0}, true);
  EXPECT_TRUE(t_KeyDown);
  EXPECT_TRUE(t_MouseRightDown);
  EXPECT_FALSE(t_MouseLeftDown);
  EXPECT_FALSE(viewWantsUpdateLayer(0));
  EXPECT_FALSE(viewUpdateLayer(0));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(t_KeyQueue.Size(), 0u);
}

TEST(Views, PressesInAClosedWindowAreLoggedAndDropped) {
  t_WaitForInit();
  LogCapture log;
  viewKeyDown(3, HostKeyEvent{0, "a", 0});
  viewMouseDown(3, HostMouseEvent{10, 10, 1, 0}, false);
  EXPECT_TRUE(log.contains("viewKeyDown: Graphic window (3) not initialized."));
  EXPECT_TRUE(log.contains("viewMouseDown: Graphic window (3) not initialized."));
  EXPECT_TRUE(t_KeyDown);
  EXPECT_TRUE(t_MouseLeftDown);
  EXPECT_EQ(t_KeyQueue.Size(), 0u);
  EXPECT_EQ(t_MouseQueue.Size(), 0u);
}

TEST(Views, KeysReachTheQueueUnlessTheWindowIgnoresEvents) {
  OpenStartupWindow();
  t_WindowTable[0].IgnoreEvents = true;
  viewKeyDown(0, HostKeyEvent{0, "a", 0});
  EXPECT_EQ(t_KeyQueue.Size(), 0u);
  EXPECT_TRUE(t_KeyDown);
  viewKeyUp(0);
  EXPECT_FALSE(t_KeyDown);
  t_WindowTable[0].IgnoreEvents = false;
  viewKeyDown(0, HostKeyEvent{0, "a", 0});
  EXPECT_EQ(t_KeyQueue.Size(), 1u);
}

TEST(Views, EitherButtonReleaseClearsBothFlags) {
  viewMouseDown(0, HostMouseEvent{}, false);
  EXPECT_TRUE(t_MouseLeftDown);
  viewMouseUp(0);
  EXPECT_FALSE(t_MouseLeftDown);
  EXPECT_FALSE(t_MouseRightDown);
  viewMouseDown(0, HostMouseEvent{}, true);
  viewMouseUp(0);
  EXPECT_FALSE(t_MouseRightDown);
}

TEST(Views, DrawingKeepsThePictureAndRestoresVerticalBlank) {
  OpenStartupWindow();
  EXPECT_TRUE(viewWantsUpdateLayer(0));
  viewDraw(0);
  EXPECT_FALSE(viewContents(0));  // hidden: nothing to show yet
  t_WindowTable[0].Visible = true;
  viewDraw(0);
  std::optional<t_Image> picture = viewContents(0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width, 1280);
  EXPECT_EQ(picture->Height, 800);
  EXPECT_TRUE(t_WindowTable[0].VerticalBlank);
}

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

// A waiting program costs no drawing: a new picture is built only when the
// window's pixel block, geometry or visibility changed since the last one,
// whichever path changed it. The stores here are relaxed atomic ones on
// t_memory, as the processors' stores are. viewMayNeedPicture, which the
// refresh task's thread asks, gives the same answer and takes nothing: the
// draw still sees the change.
TEST(Views, APictureIsBuiltOnlyWhenTheWindowChanged) {
  t_InitWindow(0, 24, false, 33, 33, 0, 0, GreyFont(), true);
  t_WindowTable[0].Visible = true;
  const int64_t start = t_WindowTable[0].MemoryStart, end = start + 33 * 33 * 3;
  // The block ends inside a word, whose bytes after the block must not count.
  ASSERT_NE(end % 8, 0);
  EXPECT_TRUE(viewNeedsPicture(0));
  viewDraw(0);
  const uint64_t built = viewContentsVersion(0);
  EXPECT_FALSE(viewNeedsPicture(0));
  viewDraw(0);
  EXPECT_EQ(viewContentsVersion(0), built);

  const struct {
    const char* Where;
    int64_t Address;
    bool Seen;
  } stores[] = {
      {"first byte", start, true},           {"a byte inside", start + 1000, true},
      {"last byte", end - 1, true},          {"the byte before the block", start - 1, false},
      {"the byte after the block", end, false},
  };
  for (const auto& store : stores) {
    SCOPED_TRACE(store.Where);
    const uint8_t value = uint8_t(t_VideoGet(store.Address) ^ 0x5A);
    t_VideoSet(store.Address, value);
    EXPECT_EQ(viewMayNeedPicture(0), store.Seen);
    EXPECT_EQ(viewMayNeedPicture(0), store.Seen);
    EXPECT_EQ(viewNeedsPicture(0), store.Seen);
    // Seen but not drawn yet: still to be shown.
    EXPECT_EQ(viewMayNeedPicture(0), store.Seen);
    const uint64_t before = viewContentsVersion(0);
    viewDraw(0);
    EXPECT_EQ(viewContentsVersion(0), before + (store.Seen ? 1 : 0));
    EXPECT_FALSE(viewMayNeedPicture(0));
    EXPECT_FALSE(viewNeedsPicture(0));
    if (store.Seen) {
      // The picture shows the byte: alpha, red, green, blue per pixel.
      const int64_t offset = store.Address - start;
      EXPECT_EQ(viewContents(0)->Pixels[size_t(offset / 3 * 4 + 1 + offset % 3)], value);
    }
  }

  // Hidden, nothing is compared or built; shown again, a new picture.
  t_WindowTable[0].Visible = false;
  EXPECT_FALSE(viewMayNeedPicture(0));
  EXPECT_FALSE(viewNeedsPicture(0));
  t_WindowTable[0].Visible = true;
  EXPECT_TRUE(viewMayNeedPicture(0));
  EXPECT_TRUE(viewNeedsPicture(0));
  viewDraw(0);
  // Reopened with another size: a picture of the new size.
  t_InitWindow(0, 24, false, 40, 33, 0, 0, GreyFont(), true);
  EXPECT_TRUE(viewMayNeedPicture(0));
  EXPECT_TRUE(viewNeedsPicture(0));
  viewDraw(0);
  EXPECT_EQ(viewContents(0)->Width, 40);
}

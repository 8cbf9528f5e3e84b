/*
 * Checks how t_WindowImage turns a window's pixel block into opaque alpha, red, green, blue pixels
 * at each bit depth. It also checks that the drawing time is recorded, and that a hidden, closed
 * or unknown window, an unsupported depth or an oversized geometry gives no picture. Palette and
 * PixelAt build the expected pixels and read the actual ones. t_WindowNSImage gives the same data
 * in red, green, blue, alpha order.
 */
#include "windows/window_image.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "text_window_support.h"
#include "windows/terminal_memory.h"
#include "windows/window_table.h"

namespace {

// Expected pixel for a palette index: opaque alpha, then that entry's red, green and blue, as
// depths 1 and 4 produce.
Bytes Palette(int index) { return {255, t_PaletteRed[index], t_PaletteGreen[index], t_PaletteBlue[index]}; }

Bytes PixelAt(const t_Image& image, Int x, Int y) {
  // Four bytes a pixel, rows of Width pixels; in a 32-wide picture, (1,0) starts at byte 4 and
  // (0,1) at byte 128.
  auto at = image.Pixels.begin() + 4 * (y * image.Width + x);
  return Bytes(at, at + 4);
}

}  // namespace

// The cases show that depth 1 puts the leftmost pixel in the high bit and depth 4 in the high
// nibble. Depth 24 takes three bytes a pixel, and depth 32 skips the first byte of four.
TEST(WindowImage, EveryDepthGivesAlphaRedGreenBlue) {
  struct {
    Int depth;
    Bytes memory;  // from the block's start
    Int x, y;
    Bytes pixel;
  } cases[] = {
      {1, {0xFF}, 0, 0, Palette(15)},
      {1, {0x00}, 7, 0, Palette(0)},
      {1, {0x01}, 7, 0, Palette(15)},
      {1, {0, 0, 0, 0, 0x80}, 0, 1, Palette(15)},  // 32 pixels: 4 bytes a row
      {4, {0x1F}, 0, 0, Palette(1)},
      {4, {0x1F}, 1, 0, Palette(15)},
      {8, {0x00, 0x7E}, 1, 0, {255, 0x7E, 0x7E, 0x7E}},
      {16, {0x00, 0x80}, 0, 0, {255, 0x80, 0x80, 0x80}},
      {16, {0x80, 0x00}, 0, 0, {255, 0, 0, 0}},
      {24, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, 1, 0, {255, 0x40, 0x50, 0x60}},
      {32, {0x00, 0x10, 0x20, 0x30}, 0, 0, {255, 0x10, 0x20, 0x30}},
  };
  for (const auto& c : cases) {
    OpenPixelWindow(2, c.depth, 32, 32);
    t_Window& w = t_WindowTable[2];
    w.Visible = true;
    // Zeroing the whole block keeps an earlier case's bytes from reaching this one.
    std::fill(t_memory + w.MemoryStart, t_memory + w.MemoryEnd + 1, 0);
    std::copy(c.memory.begin(), c.memory.end(), t_memory + w.MemoryStart);
    std::optional<t_Image> image = t_WindowImage(2);
    ASSERT_TRUE(image) << "depth " << c.depth;
    EXPECT_EQ(image->Width, 32);
    EXPECT_EQ(image->Height, 32);
    ASSERT_EQ(image->Pixels.size(), 32u * 32 * 4);
    EXPECT_EQ(PixelAt(*image, c.x, c.y), c.pixel) << "depth " << c.depth << " at " << c.x << "," << c.y;
    // Untouched zero bytes give opaque black at depths 8 and up, and palette entry 0 below that.
    EXPECT_EQ(PixelAt(*image, 31, 31), c.depth == 32 || c.depth >= 8 ? (Bytes{255, 0, 0, 0}) : Palette(0));
  }
}

TEST(WindowImage, RecordsTheDrawingTime) {
  OpenPixelWindow(2, 24, 64, 64);
  t_WindowTable[2].Visible = true;
  ASSERT_TRUE(t_WindowImage(2));
  EXPECT_GE(t_WindowTable[2].UpdateDuration, 0);
  EXPECT_GT(t_WindowTable[2].UpdateFinished, 0);
}

TEST(WindowImage, HiddenClosedAndUnknownWindowsGiveNone) {
  LogCapture log;
  EXPECT_FALSE(t_WindowImage(0));  // before start-up: silently nothing
  EXPECT_TRUE(log.lines().empty());
  OpenPixelWindow(2, 24, 64, 64);
  log.clear();
  EXPECT_FALSE(t_WindowImage(2));  // open but hidden
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(t_WindowImage(3));
  EXPECT_TRUE(log.contains("t_WindowImage: Graphic window #3 not initialized."));
  EXPECT_FALSE(t_WindowNSImage(8));
  t_WindowTable[2].Visible = true;
  // Depth 2 is not among the converted depths, so it is logged and refused.
  t_WindowTable[2].BitDepth = 2;
  log.clear();
  EXPECT_FALSE(t_WindowImage(2));
  EXPECT_TRUE(log.contains("t_WindowImage: Illegal bit depth."));
}

// A geometry whose pixels would not fit between the block's start and the
// end of t_memory gives no picture instead of reading past it.
TEST(WindowImage, GeometryReachingPastTheTerminalMemoryGivesNone) {
  OpenPixelWindow(2, 8, 128, 128);  // 16 KiB at the top of t_memory
  t_Window& w = t_WindowTable[2];
  w.Visible = true;
  ASSERT_GT(w.MemoryStart, t_memorySize - 0x100000);
  // At depth 8, 1024 × 1024 needs 1 MiB, but the assertion above leaves less than that before the
  // end of t_memory.
  w.Width = 1024;
  w.Height = 1024;
  LogCapture log;
  EXPECT_FALSE(t_WindowImage(2));
  EXPECT_TRUE(log.contains("t_WindowImage: Data could not be collected, image could not be created."));
}

TEST(WindowImage, HostImageIsRedGreenBlueAlpha) {
  OpenPixelWindow(2, 24, 32, 32);
  t_WindowTable[2].Visible = true;
  const t_Window& w = t_WindowTable[2];
  t_memory[w.MemoryStart] = 0x10;
  t_memory[w.MemoryStart + 1] = 0x20;
  t_memory[w.MemoryStart + 2] = 0x30;
  std::optional<HostImage> image = t_WindowNSImage(2);
  ASSERT_TRUE(image);
  EXPECT_EQ(Bytes(image->Pixels.begin(), image->Pixels.begin() + 4), (Bytes{0x10, 0x20, 0x30, 255}));
}

/*
 * Checks low-resolution graphics on text window 0. Each of the 80 x 25 cells holds two pixels, the
 * even row in the high nibble of its colour byte and the odd row in the low nibble, and a plotted
 * cell shows code 3; that gives an 80 x 50 plot area. t_LoResMode selects scaling (mode 1 doubles
 * x, mode 2 doubles both) or quarter cells (mode 3), t_LoResOffset shifts scaled plots, and t_Scrn
 * reads a pixel back in the current mode. The window table is global, so tests reopen the startup
 * window.
 */
#include "windows/lores_graphics.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "text_window_support.h"
#include "windows/fonts.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_table.h"

// The pixel colour is TextColor's high nibble. Traced: 0x5F at (0,0) turns blank colour 0xC0 into
// 0x50, and the same colour at (0,1) fills the low nibble, giving 0x55. (79,49) is the low nibble
// of cell (80,25): 0xC0 becomes 0xC9.
TEST(LoResGraphics, PlotSetsTheNibbleOfTheCellAndMakesItABlock) {
  OpenStartupWindow();
  t_WindowTable[0].TextColor = 0x5F;
  t_Plot(0, 0, 0);
  EXPECT_EQ(CellColor(0, 1, 1), 0x50);  // blank cells start as 0xC0: low nibble kept
  EXPECT_EQ(CellCode(0, 1, 1), 3);
  t_Plot(0, 0, 1);
  EXPECT_EQ(CellColor(0, 1, 1), 0x55);
  EXPECT_EQ(t_Scrn(0, 0, 1), 5);
  EXPECT_EQ(t_Scrn(0, 0, 0), 5);
  t_WindowTable[0].TextColor = 0x9F;
  t_Plot(0, 79, 49);  // last pixel: low nibble of cell (80, 25)
  EXPECT_EQ(CellColor(0, 80, 25), 0xC9);
}

TEST(LoResGraphics, OutsideTheScreenNothingChanges) {
  OpenStartupWindow();
  std::vector<uint8_t> before = WindowBlocks(0);
  struct {
    Int mode, x, y;
  } cases[] = {
      {0, 80, 0},  {0, 0, 50},  {0, -1, 0}, {0, 0, -1}, {0, INT64_MAX, 0}, {0, INT64_MIN, INT64_MIN},
      {1, 40, 0},  {1, 0, 50},  {1, -1, 0}, {1, INT64_MAX / 2 + 1, 0},
      {2, 40, 0},  {2, 0, 25},  {2, 0, -1}, {2, INT64_MIN, INT64_MAX},
      {3, 160, 0}, {3, 0, 50},  {3, -1, 0}, {3, INT64_MAX, INT64_MAX},
  };
  // In mode 3, t_Scrn is skipped because it returns -1 for every position.
  for (const auto& c : cases) {
    t_LoResMode(0, c.mode);
    t_Plot(0, c.x, c.y);
    if (c.mode < 3) {
      EXPECT_EQ(t_Scrn(0, c.x, c.y), -1) << c.mode << ": " << c.x << "," << c.y;
    }
  }
  t_LoResMode(0, 0);
  t_LoResOffset(0, INT64_MAX, INT64_MAX);
  t_Plot(0, INT64_MAX, INT64_MAX);
  EXPECT_EQ(WindowBlocks(0), before);
}

// The offset is added after scaling. Traced: mode 2 with offset (0,3) at (1,1) sets x 2 and 3 and
// y 5 and 6. Mode 1 with x offset 79 sets column 79 only, since 80 lies outside.
TEST(LoResGraphics, ModesAndOffsetsScaleThePixels) {
  struct {
    Int mode, ox, oy, x, y;
    std::vector<std::pair<Int, Int>> set;
  } cases[] = {
      {0, 0, 0, 3, 4, {{3, 4}}},
      {1, 0, 0, 3, 4, {{6, 4}, {7, 4}}},
      {2, 1, 0, 0, 0, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
      {2, 0, 3, 1, 1, {{2, 5}, {3, 5}, {2, 6}, {3, 6}}},
      {1, 79, 0, 0, 0, {{79, 0}}},  // the half beyond the border is skipped
  };
  for (const auto& c : cases) {
    OpenStartupWindow();
    t_WindowTable[0].TextColor = 0xA0;
    t_LoResMode(0, c.mode);
    t_LoResOffset(0, c.ox, c.oy);
    t_Plot(0, c.x, c.y);
    // Reset to mode 0 with no offset so the scan below reads raw pixels.
    t_LoResMode(0, 0);
    t_LoResOffset(0, 0, 0);
    int count = 0;
    for (Int y = 0; y < 50; ++y)
      for (Int x = 0; x < 80; ++x)
        if (t_Scrn(0, x, y) == 10) {
          ++count;
          EXPECT_NE(std::find(c.set.begin(), c.set.end(), std::pair{x, y}), c.set.end())
              << "mode " << c.mode << " set " << x << "," << y;
        }
    EXPECT_EQ(count, int(c.set.size())) << "mode " << c.mode;
  }
}

// Reading scales the same way: (6,4) written in mode 0 reads back as (3,4) in mode 1 and as (3,2)
// in mode 2.
TEST(LoResGraphics, ScrnReadsTheScaledPixel) {
  OpenStartupWindow();
  t_WindowTable[0].TextColor = 0x70;
  t_Plot(0, 6, 4);
  t_LoResMode(0, 1);
  EXPECT_EQ(t_Scrn(0, 3, 4), 7);
  t_LoResMode(0, 2);
  EXPECT_EQ(t_Scrn(0, 3, 2), 7);
  t_LoResMode(0, 3);
  EXPECT_EQ(t_Scrn(0, 3, 2), -1);
}

// Quarter plots change only the cell code and keep its colour at 0xC0. Each plot logs one line.
TEST(LoResGraphics, HalfSizePlotSetsQuartersAndLogsTheCell) {
  OpenStartupWindow();
  LogCapture log;
  t_LoResMode(0, 3);
  t_Plot(0, 0, 0);
  EXPECT_EQ(CellCode(0, 1, 1), 7);
  t_Plot(0, 1, 1);
  EXPECT_EQ(CellCode(0, 1, 1), 6);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "t_PlotHalfSize: PixelByte = 20, x = 0, y = 0, Plot position 0",
                             "t_PlotHalfSize: PixelByte = 07, x = 1, y = 1, Plot position 3",
                         }));
  EXPECT_EQ(CellColor(0, 1, 1), 0xC0);
}

// Traced from the cases: codes 0 to 15 are bit masks in which a set quarter clears its bit, with
// top-left 8, top-right 4, bottom-left 2 and bottom-right 1, and a blank counts as 15. Clearing
// all quarters gives 15, which becomes a blank; any other code, such as 'A', is left alone.
TEST(LoResGraphics, HalfSizeQuarterCodes) {
  struct {
    uint8_t before;
    Int x, y;
    bool set;
    uint8_t after;
  } cases[] = {
      {' ', 0, 0, true, 7},  {' ', 1, 0, true, 11}, {' ', 0, 1, true, 13}, {' ', 1, 1, true, 14},
      {7, 1, 1, true, 6},    {1, 0, 1, true, 1},    {0, 0, 0, true, 0},     {15, 0, 0, true, 15},
      {'A', 0, 0, true, 'A'}, {5, 0, 1, false, 7},  {14, 1, 1, false, ' '}, {0, 0, 0, false, 8},
      {' ', 0, 0, false, ' '}, {'A', 0, 0, false, 'A'},
  };
  OpenStartupWindow();
  for (const auto& c : cases) {
    t_PrintSymbol(0, c.before, 1, 1);
    t_PlotHalfSize(0, c.x, c.y, c.set);
    EXPECT_EQ(CellCode(0, 1, 1), c.after) << int(c.before) << " " << c.x << "," << c.y << " " << c.set;
  }
}

TEST(LoResGraphics, GraphicMakesEveryCellABlackBlock) {
  OpenStartupWindow();
  t_Print(0, B("text"));
  t_Graphic(0, false);
  const t_Window& w = t_WindowTable[0];
  EXPECT_EQ(w.TextFirstLine, 21);
  EXPECT_EQ(w.TextLastLine, 25);
  for (Int line = 1; line <= 25; ++line)
    for (Int column = 1; column <= 80; ++column) {
      ASSERT_EQ(CellCode(0, column, line), 3);
      ASSERT_EQ(CellColor(0, column, line), 0);
    }
  EXPECT_EQ(w.TextHpos, 5);  // the cursor stays
  t_Graphic(0, true);
  EXPECT_EQ(w.TextFirstLine, 1);
}

// With inverse on, the colour byte is stored with its nibbles swapped. Traced: colour 6 at (0,0)
// over a 3 below gives 0x63, stored as 0x36.
TEST(LoResGraphics, InversePlotExchangesThePixelsOfTheCell) {
  OpenStartupWindow();
  t_WindowTable[0].TextColor = 0x30;
  t_Plot(0, 0, 0);
  EXPECT_EQ(CellColor(0, 1, 1), 0x30);
  t_Inverse(0);
  t_Plot(0, 0, 1);  // byte 0x33 stored swapped is still 0x33
  t_WindowTable[0].TextColor = 0x60;
  t_Plot(0, 0, 0);  // 0x63 stored swapped
  EXPECT_EQ(CellColor(0, 1, 1), 0x36);
}

// Each guarded call logs one line naming itself; the log is cleared before each call so only that
// call's line is checked.
TEST(LoResGraphics, IllegalModeAndGuards) {
  LogCapture log;
  OpenStartupWindow();
  OpenPixelWindow(1, 8, 64, 64);
  t_LoResMode(0, 4);
  t_Plot(0, 0, 0);
  EXPECT_TRUE(log.contains("t_Plot: Illegal graphic mode."));
  EXPECT_EQ(t_Scrn(0, 0, 0), -1);
  struct {
    void (*call)();
    const char* line;
  } cases[] = {
      {[] { t_Plot(1, 0, 0); }, "t_Plot: Window #1 not initialized."},
      {[] { t_Plot(8, 0, 0); }, "t_Plot: Window is not a graphic window."},
      {[] { t_Scrn(2, 0, 0); }, "t_Scrn: Window #2 not initialized."},
      {[] { t_Graphic(1, true); }, "t_Graphic: Window #1 not initialized."},
      {[] { t_Graphic(9, true); }, "t_Graphic: Window is not a graphic window."},
      {[] { t_PlotHalfSize(1, 0, 0, true); }, "t_PlotHalfSize: Window #1 not initialized."},
      {[] { t_LoResMode(5, 1); }, "t_LoResMode: Window #5 not initialized."},
      {[] { t_LoResOffset(9, 1, 1); }, "t_LoResOffset: Window is not a graphic window."},
  };
  for (const auto& c : cases) {
    log.clear();
    c.call();
    EXPECT_TRUE(log.contains(c.line)) << c.line;
  }
}

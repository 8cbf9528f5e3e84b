/*
 * Tests the text attribute calls on a window opened with a text block. It checks the colour
 * nibbles and their palette RGB, the border colour passed to the host window, the inverse and
 * display mode flags, and the text area with its per-pair validation and cursor homing. It also
 * checks the bottom area set by t_MixedArea and positioning by Htab and Vtab. The last tests check
 * redirection and the guard line each call logs for an out-of-range window, a window not opened,
 * and, for the cursor calls, a window opened without a text block.
 */
#include <gtest/gtest.h>

#include <functional>

#include "window_test_support.h"
#include "windows/text_attributes.h"
#include "windows/window_startup.h"

namespace {

void OpenText() {
  t_InitWindow(0, 24, false, 160, 50, 0, 0, GreyFont(), true);  // 80 x 25 cells
}

}  // namespace

TEST(TextAttributes, Colours) {
  OpenText();
  const t_Window& w = t_WindowTable[0];
  // TextColor keeps the foreground in the high nibble and the background in the low one, so 3 and
  // 12 give 0x3C.
  t_Color(0, 3, 12);
  EXPECT_EQ(w.TextColor, 0x3C);
  EXPECT_EQ(w.RGBColor.load(), t_PaletteRGBColor(3));
  // With one argument only the foreground changes, and it keeps its low four bits: 18 gives 2, so
  // 0x3C becomes 0x2C.
  t_Color(0, 18);
  EXPECT_EQ(w.TextColor, 0x2C);
  EXPECT_EQ(w.RGBColor.load(), t_PaletteRGBColor(2));
  // Both arguments keep only their low four bits: -1 gives 15 and 0x35 gives 5, which makes 0xF5.
  t_Color(0, -1, 0x35);
  EXPECT_EQ(w.TextColor, 0xF5);
}

TEST(TextAttributes, BorderColourReachesTheHostWindow) {
  OpenText();
  // 17 keeps its low four bits, giving palette entry 1. The host window's background must change
  // along with the table entry.
  t_ColorBorder(0, 17);
  EXPECT_EQ(t_WindowTable[0].RGBColorBorder.load(), (t_RGBColor{255, 255, 0, 0}));
  EXPECT_EQ(Headless().WindowNumbered(0)->BackgroundColor(), (HostColor{1, 0, 0, 1}));
}

TEST(TextAttributes, InverseNormalReverseAndDisplayMode) {
  OpenText();
  const t_Window& w = t_WindowTable[0];
  t_Reverse(0);
  EXPECT_TRUE(w.TextInverse);
  t_Reverse(0);
  EXPECT_FALSE(w.TextInverse);
  t_Inverse(0);
  EXPECT_TRUE(w.TextInverse);
  t_Normal(0);
  EXPECT_FALSE(w.TextInverse);
  // Negative display modes are stored as given.
  t_DisplayMode(0, -7);
  EXPECT_EQ(w.TextDisplayMode, -7);
}

TEST(TextAttributes, AreaSetsWhatIsValidAndHomesTheCursor) {
  OpenText();
  const t_Window& w = t_WindowTable[0];
  t_Area(0, 10, 5, 5, 20);  // columns invalid, lines valid
  EXPECT_EQ(w.TextFirstColumn, 1);
  EXPECT_EQ(w.TextLastColumn, 80);
  EXPECT_EQ(w.TextFirstLine, 5);
  EXPECT_EQ(w.TextLastLine, 20);
  EXPECT_EQ(w.TextHpos, 1);
  EXPECT_EQ(w.TextVpos, 5);
  t_Area(0, 10, 0, 60, 3);
  EXPECT_EQ(w.TextFirstColumn, 10);
  EXPECT_EQ(w.TextLastColumn, 60);
  EXPECT_EQ(w.TextFirstLine, 5);
  EXPECT_EQ(w.TextHpos, 10);
  // t_MixedArea takes the last five lines, 21 to 25 of 25, at full width, and leaves the cursor
  // where it is.
  t_MixedArea(0);
  EXPECT_EQ(w.TextFirstLine, 21);
  EXPECT_EQ(w.TextLastLine, 25);
  EXPECT_EQ(w.TextFirstColumn, 1);
  EXPECT_EQ(w.TextHpos, 10);  // cursor unchanged
  t_FullArea(0);
  EXPECT_EQ(w.TextFirstLine, 1);
  EXPECT_EQ(w.TextLastLine, 25);
  EXPECT_EQ(w.TextLastColumn, 80);
  EXPECT_EQ(w.TextVpos, 5);
}

TEST(TextAttributes, MixedAreaOnAFewLinesStaysInside) {
  // This font gives 4 text lines, as asserted below, which is fewer than five, so the area spans
  // all of them.
  t_InitWindow(0, 24, false, 160, 32, 0, 0, MakeFont(2, 8, 0, 255, [](int, int) { return 0; }),
               true);
  ASSERT_EQ(t_WindowTable[0].TextHeight, 4);
  t_MixedArea(0);
  EXPECT_EQ(t_WindowTable[0].TextFirstLine, 1);
  EXPECT_EQ(t_WindowTable[0].TextLastLine, 4);
}

TEST(TextAttributes, HtabCountsFromTheAreaVtabFromTheWindow) {
  OpenText();
  const t_Window& w = t_WindowTable[0];
  t_Area(0, 10, 5, 60, 20);
  // Htab counts from the area's first column, so 1 gives column 10, and t_Hpos reports it back as
  // 1. Htab 71 lands on 10 + 71 - 1 = 80, past the area but inside the window. 72 and 0 fall
  // outside the window and change nothing.
  t_Htab(0, 1);
  EXPECT_EQ(w.TextHpos, 10);
  EXPECT_EQ(t_Hpos(0), 1);
  t_Htab(0, 71);
  EXPECT_EQ(w.TextHpos, 80);
  t_Htab(0, 72);
  EXPECT_EQ(w.TextHpos, 80);
  t_Htab(0, 0);
  EXPECT_EQ(w.TextHpos, 80);
  // Vtab counts from the window's top line, not the area's. 26 and 0 lie outside the 25 lines and
  // are ignored.
  t_Vtab(0, 3);
  EXPECT_EQ(w.TextVpos, 3);
  EXPECT_EQ(t_Vpos(0), 3);
  t_Vtab(0, 26);
  t_Vtab(0, 0);
  EXPECT_EQ(t_Vpos(0), 3);
}

TEST(TextAttributes, RedirectOutputNeedsOnlyAnOpenWindow) {
  WindowLog log;
  // 9 is out of range and window 1 is not yet opened; each logs its own line.
  t_RedirectOutput(9, 2);
  t_RedirectOutput(1, 2);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"t_RedirectOutput: Window is not a graphic window.",
                                                   "t_RedirectOutput: Window #1 not initialized."}));
  t_InitWindow(1, 8, false, 64, 64, 0, 0, t_Font{}, true);  // no text block
  t_RedirectOutput(1, 2);
  // A window without a text block may still be redirected.
  EXPECT_EQ(t_WindowTable[1].TextRedirectOutput, 2);
}

TEST(TextAttributes, GuardLines) {
  t_InitWindow(1, 8, false, 64, 64, 0, 0, t_Font{}, true);  // open, no text block
  struct Case {
    const char* name;
    std::function<void(uint8_t)> op;
    bool needsText;
  } cases[] = {
      {"t_Color", [](uint8_t w) { t_Color(w, 1, 2); }, false},
      {"t_Color", [](uint8_t w) { t_Color(w, 1); }, false},
      {"t_ColorBorder", [](uint8_t w) { t_ColorBorder(w, 1); }, false},
      {"t_Inverse", t_Inverse, false},
      {"t_Normal", t_Normal, false},
      {"t_Reverse", t_Reverse, false},
      {"t_DisplayMode", [](uint8_t w) { t_DisplayMode(w, 1); }, false},
      {"t_Area", [](uint8_t w) { t_Area(w, 1, 1, 1, 1); }, false},
      {"t_FullArea", t_FullArea, false},
      {"t_MixedArea", t_MixedArea, false},
      {"t_Htab", [](uint8_t w) { t_Htab(w, 1); }, true},
      {"t_Vtab", [](uint8_t w) { t_Vtab(w, 1); }, true},
      {"t_Hpos", [](uint8_t w) { EXPECT_EQ(t_Hpos(w), 0); }, true},
      {"t_Vpos", [](uint8_t w) { EXPECT_EQ(t_Vpos(w), 0); }, true},
  };
  // Window 9 fails the range check and 4 is not opened. Calls that need a text block also refuse
  // window 1 and report it as not initialized.
  for (const auto& c : cases) {
    WindowLog log;
    c.op(9);
    c.op(4);
    std::vector<std::string> want = {std::string(c.name) + ": Window is not a graphic window.",
                                     std::string(c.name) + ": Window #4 not initialized."};
    if (c.needsText) {
      c.op(1);
      want.push_back(std::string(c.name) + ": Window #1 not initialized.");
    }
    EXPECT_EQ(log.lines(), want);
  }
}

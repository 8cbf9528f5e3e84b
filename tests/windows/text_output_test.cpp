/*
 * Tests printing into a text window. It covers the control codes, escape sequences and display
 * modes that t_Print interprets, strict UTF-8 decoding of String input, the padding and
 * border-colour escapes, and extreme counts and coordinates. It also covers redirection to
 * standard output, t_QuitProgram on program threads and on other threads, and converting Unicode
 * text to font codes. Most tests open the 80 by 25 startup window and read cells back with
 * CellCode and CellColor. Guard tests compare WindowBlocks before and after to show that nothing
 * changed.
 */
#include "windows/text_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "support/log_capture.h"
#include "text_window_support.h"
#include "tools/host_headless.h"
#include "tools/threads.h"
#include "windows/cursor_screen.h"
#include "windows/fonts.h"
#include "windows/terminal_memory.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"

namespace {

// One expected screen cell, with column and line counted from 1, its font code and its colour
// byte.
struct Cell {
  Int column, line;
  uint8_t code, color;
};

// A row of the print table: the cursor and display mode set before printing input, then the
// cursor, mode, colour and inverse flag expected after, and the cells to check. Cells not listed
// are not compared.
struct PrintCase {
  const char* name;
  Int column, line, mode;  // cursor and display mode before
  Bytes input;
  Int hpos, vpos, modeAfter;
  uint8_t colorAfter;
  bool inverseAfter;
  std::vector<Cell> cells;
};

// Code 27 switches the window into escape mode, which the table shows as display mode 99.
constexpr uint8_t ESC = 27;

// Each case starts on a freshly opened 80 x 25 window, colour 0xC0.
const std::vector<PrintCase> kPrintCases = {
    {"letter then CR", 1, 1, 0, {'A', 13}, 1, 2, 0, 0xC0, false, {{1, 1, 'A', 0xC0}}},
    {"CR on the last line scrolls", 1, 25, 0, {'A', 13}, 1, 25, 0, 0xC0, false,
     {{1, 24, 'A', 0xC0}, {1, 25, ' ', 0xC0}}},
    {"last column wraps at once", 80, 1, 0, {'X'}, 1, 2, 0, 0xC0, false, {{80, 1, 'X', 0xC0}}},
    {"ESC E sets foreground 5", 1, 1, 0, {ESC, 'E'}, 1, 1, 0, 0x50, false, {{1, 1, ' ', 0xC0}}},
    {"ESC Q sets background 1", 1, 1, 0, {ESC, 'Q'}, 1, 1, 0, 0xC1, false, {}},
    {"ESC A then B", 1, 1, 0, {ESC, 'A', 'B'}, 2, 1, 0, 0x10, false, {{1, 1, 'B', 0x10}}},
    {"ESC g draws g, stays in escape mode", 1, 1, 0, {ESC, 'g'}, 2, 1, 99, 0xC0, false,
     {{1, 1, 'g', 0xC0}}},
    {"ESC g A sets the colour", 1, 1, 0, {ESC, 'g', 'A'}, 2, 1, 0, 0x10, false, {{1, 1, 'g', 0xC0}}},
    {"ESC CR draws glyph 13", 1, 1, 0, {ESC, 13}, 2, 1, 99, 0xC0, false, {{1, 1, 13, 0xC0}}},
    {"ESC i from column 5", 5, 1, 0, {ESC, 'i'}, 11, 1, 0, 0xC0, false, {}},
    {"ESC i from column 10", 10, 1, 0, {ESC, 'i'}, 21, 1, 0, 0xC0, false, {}},
    {"ESC i from column 75", 75, 1, 0, {ESC, 'i'}, 1, 2, 0, 0xC0, false, {}},
    {"ESC j from column 5", 5, 1, 0, {ESC, 'j'}, 21, 1, 0, 0xC0, false, {}},
    {"ESC k from column 5", 5, 1, 0, {ESC, 'k'}, 41, 1, 0, 0xC0, false, {}},
    {"ESC k from column 41", 41, 1, 0, {ESC, 'k'}, 1, 2, 0, 0xC0, false, {}},
    {"ESC e: end of the area", 3, 3, 0, {ESC, 'e'}, 80, 25, 0, 0xC0, false, {}},
    {"ESC f: last column", 3, 3, 0, {ESC, 'f'}, 80, 3, 0, 0xC0, false, {}},
    {"mode 1 adds 128", 1, 1, 0, {20, 'A'}, 2, 1, 1, 0xC0, false, {{1, 1, 193, 0xC0}}},
    {"mode 1 keeps control codes", 1, 1, 0, {20, 13}, 1, 2, 1, 0xC0, false, {}},
    {"mode 2 folds letters", 1, 1, 0, {31, 'a', 'A', '1'}, 4, 1, 2, 0xC0, false,
     {{1, 1, 129, 0xC0}, {2, 1, 1, 0xC0}, {3, 1, '1', 0xC0}}},
    {"code 19 ends mode 1", 1, 1, 0, {20, 19, 'A'}, 2, 1, 0, 0xC0, false, {{1, 1, 'A', 0xC0}}},
    {"mode 3 shows code 1 as inverse A", 1, 1, 3, {1}, 2, 1, 3, 0xC0, false, {{1, 1, 'A', 0x0C}}},
    {"mode 3 shows ESC as a glyph", 1, 1, 3, {ESC}, 2, 1, 3, 0xC0, false, {{1, 1, 91, 0x0C}}},
    {"mode 4 shows code 1 in red", 1, 1, 4, {1}, 2, 1, 4, 0xC0, false, {{1, 1, 'A', 0x10}}},
    {"mode 4 shows ESC as a glyph", 1, 1, 4, {ESC}, 2, 1, 4, 0xC0, false, {{1, 1, 91, 0x10}}},
    {"negative mode keeps control codes", 1, 1, -1, {13}, 1, 2, -1, 0xC0, false, {}},
    {"12 clears the area and homes", 5, 5, 0, {'A', 12}, 1, 1, 0, 0xC0, false, {{5, 5, ' ', 0xC0}}},
    {"8 moves left", 5, 5, 0, {8}, 4, 5, 0, 0xC0, false, {}},
    {"10 moves down", 5, 5, 0, {10}, 5, 6, 0, 0xC0, false, {}},
    {"28 moves right", 5, 5, 0, {28}, 6, 5, 0, 0xC0, false, {}},
    {"30 moves up", 5, 5, 0, {30}, 5, 4, 0, 0xC0, false, {}},
    {"25 homes", 5, 5, 0, {25}, 1, 1, 0, 0xC0, false, {}},
    {"18 goes to the first column", 5, 5, 0, {18}, 1, 5, 0, 0xC0, false, {}},
    {"9, 16, 21 and 24 do nothing", 5, 5, 0, {9, 16, 21, 24}, 5, 5, 0, 0xC0, false, {}},
    {"29 clears to the end of the line", 1, 1, 0, {'A', 'B', 25, 29}, 1, 1, 0, 0xC0, false,
     {{1, 1, ' ', 0xC0}, {2, 1, ' ', 0xC0}}},
    {"26 clears the line", 1, 1, 0, {'A', 'B', 26}, 1, 1, 0, 0xC0, false, {{1, 1, ' ', 0xC0}}},
    {"11 clears to the end of the window", 1, 1, 0, {'A', 13, 'B', 25, 28, 11}, 2, 1, 0, 0xC0, false,
     {{1, 1, 'A', 0xC0}, {1, 2, ' ', 0xC0}}},
    {"23 scrolls up", 1, 2, 0, {'A', 23}, 2, 2, 0, 0xC0, false, {{1, 1, 'A', 0xC0}, {1, 2, ' ', 0xC0}}},
    {"22 scrolls down", 1, 1, 0, {'A', 22}, 2, 1, 0, 0xC0, false, {{1, 2, 'A', 0xC0}, {1, 1, ' ', 0xC0}}},
    {"15 inverse", 1, 1, 0, {15, 'A'}, 2, 1, 0, 0xC0, true, {{1, 1, 'A', 0x0C}}},
    {"14 normal", 1, 1, 0, {15, 14, 'A'}, 2, 1, 0, 0xC0, false, {{1, 1, 'A', 0xC0}}},
    {"17 reverses twice", 1, 1, 0, {17, 17}, 1, 1, 0, 0xC0, false, {}},
    {"27 alone enters escape mode", 1, 1, 0, {ESC}, 1, 1, 99, 0xC0, false, {}},
};

}  // namespace

TEST(TextOutput, ControlCodesEscapesAndDisplayModes) {
  OpenStartupWindow();
  for (const PrintCase& c : kPrintCases) {
    SCOPED_TRACE(c.name);
    t_Window& w = t_WindowTable[0];
    // Every case resets inverse, colour 0xC0, mode 0 and the screen, so no case depends on the one
    // before.
    t_Normal(0);
    t_Color(0, 12, 0);
    t_DisplayMode(0, 0);
    t_CursorHome(0);
    t_ClearEndOfWindow(0);
    // The cursor is placed while still in mode 0, and the case's mode is set last.
    t_Vtab(0, c.line);
    t_Htab(0, c.column);
    t_DisplayMode(0, c.mode);

    t_Print(0, c.input);

    EXPECT_EQ(w.TextHpos, c.hpos);
    EXPECT_EQ(w.TextVpos, c.vpos);
    EXPECT_EQ(w.TextDisplayMode, c.modeAfter);
    EXPECT_EQ(w.TextColor, c.colorAfter);
    EXPECT_EQ(w.TextInverse, c.inverseAfter);
    // Only the listed cells are compared.
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(CellCode(0, cell.column, cell.line), cell.code) << cell.column << "," << cell.line;
      EXPECT_EQ(CellColor(0, cell.column, cell.line), cell.color) << cell.column << "," << cell.line;
    }
  }
}

// ESC i moves to the next stop ten columns on, so from column 5 it goes to 11 and blanks 5 to 10.
// From 75 no stop is left on the line, so columns 75 to 80 are blanked and the cursor goes to the
// next line.
TEST(TextOutput, EscapeTabsPadWithBlanksAndTheLastStopClearsTheLine) {
  OpenStartupWindow();
  t_Print(0, String(80, 'x'));  // line 1 full, cursor at (1, 2)
  t_Vtab(0, 1);
  t_Htab(0, 5);
  t_Print(0, Bytes{ESC, 'i'});
  for (Int column = 5; column <= 10; ++column) EXPECT_EQ(CellCode(0, column, 1), ' ') << column;
  EXPECT_EQ(CellCode(0, 11, 1), 'x');
  t_Htab(0, 75);
  t_Print(0, Bytes{ESC, 'i'});
  for (Int column = 75; column <= 80; ++column) EXPECT_EQ(CellCode(0, column, 1), ' ') << column;
  EXPECT_EQ(CellCode(0, 74, 1), 'x');
}

TEST(TextOutput, EscapeSetsTheBorderColour) {
  OpenStartupWindow();
  struct {
    uint8_t code;
    Int palette;
  } cases[] = {{'n', 0}, {'o', 1}, {'}', 15}, {127, 1}, {'~', 0}};
  // The palette entry is the code minus 'n' with only its low four bits kept: 'n' gives 0 and '}'
  // gives 15, '~' wraps from 16 to 0 and 127 from 17 to 1. Each leaves the window in mode 0.
  for (const auto& c : cases) {
    t_Print(0, Bytes{ESC, c.code});
    EXPECT_EQ(t_WindowTable[0].RGBColorBorder.load(), t_PaletteRGBColor(c.palette)) << int(c.code);
    EXPECT_EQ(t_WindowTable[0].TextDisplayMode, 0);
  }
}

TEST(TextOutput, StringFormDrawsScalarsAboveByteRangeAsQuestionMark) {
  OpenStartupWindow();
  // The euro sign is above 255 and has no byte code, so it draws '?', while é fits as 233. After
  // t_ConvertUniCode the euro becomes font code 164.
  t_Print(0, String("\xE2\x82\xAC\xC3\xA9"));  // euro sign, e acute
  EXPECT_EQ(CellCode(0, 1, 1), '?');
  EXPECT_EQ(CellCode(0, 2, 1), 233);
  t_Print(0, t_ConvertUniCode("\xE2\x82\xAC").first);
  EXPECT_EQ(CellCode(0, 3, 1), 164);
}

// Only well-formed UTF-8 gives a scalar; each malformed byte shows as "?".
// An overlong form of CR must not act as a line end.
TEST(TextOutput, StringFormDecodesUtf8Strictly) {
  // Each malformed byte draws one '?' and advances the cursor by one. A cut sequence spoils only
  // its lead byte, so the following A still draws.
  const struct {
    const char* name;
    String text;
    std::vector<uint8_t> cells;
  } cases[] = {
      {"overlong CR", "\xC0\x8D", {'?', '?'}},
      {"overlong CR, three bytes", "\xE0\x80\x8D", {'?', '?', '?'}},
      {"overlong A", "\xC1\x81", {'?', '?'}},
      {"surrogate", "\xED\xA0\x80", {'?', '?', '?'}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {'?', '?', '?', '?'}},
      {"cut sequence", "\xC3" "A", {'?', 'A'}},
      {"well formed", "A\xC3\xA9", {'A', 233}},
  };
  OpenStartupWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_CursorHome(0);
    t_ClearEndOfLine(0);
    t_Print(0, c.text);
    for (size_t k = 0; k < c.cells.size(); ++k) EXPECT_EQ(CellCode(0, Int(k) + 1, 1), c.cells[k]) << k;
    EXPECT_EQ(t_WindowTable[0].TextHpos, Int(c.cells.size()) + 1);
    EXPECT_EQ(t_WindowTable[0].TextVpos, 1);
  }
}

TEST(TextOutput, ModeFourQuestionMarkIsRedAndLeavesTheDrawingColourRed) {
  OpenStartupWindow();
  // Mode 4 draws the '?' in colour 0x10 but restores TextColor afterwards, while the RGB drawing
  // colour stays at palette entry 1.
  t_DisplayMode(0, 4);
  t_Print(0, String("\xE2\x82\xAC"));
  EXPECT_EQ(CellCode(0, 1, 1), '?');
  EXPECT_EQ(CellColor(0, 1, 1), 0x10);
  EXPECT_EQ(t_WindowTable[0].TextColor, 0xC0);
  EXPECT_EQ(t_WindowTable[0].RGBColor.load(), t_PaletteRGBColor(1));
}

TEST(TextOutput, PrintCharDrawsControlCodesAsGlyphs) {
  OpenStartupWindow();
  // t_PrintChar draws 13 as a glyph rather than ending the line, and uses only the low 8 bits, so
  // 0x141 gives 0x41.
  t_PrintChar(0, 13);
  t_PrintChar(0, 0x141);  // low 8 bits: A
  EXPECT_EQ(CellCode(0, 1, 1), 13);
  EXPECT_EQ(CellCode(0, 2, 1), 'A');
  EXPECT_EQ(t_WindowTable[0].TextHpos, 3);
}

TEST(TextOutput, PrintSpcAndPrintTabCountFromTheCursor) {
  OpenStartupWindow();
  t_PrintSpc(0, 3);
  EXPECT_EQ(t_WindowTable[0].TextHpos, 4);
  // A negative count prints nothing and leaves the cursor.
  t_PrintSpc(0, -5);
  EXPECT_EQ(t_WindowTable[0].TextHpos, 4);
  // t_PrintTab fills with the given code from the cursor to the column before the target. A target
  // left of the cursor, such as 5, changes nothing.
  t_PrintTab(0, 10, '.');
  EXPECT_EQ(t_WindowTable[0].TextHpos, 10);
  for (Int column = 4; column < 10; ++column) EXPECT_EQ(CellCode(0, column, 1), '.');
  t_PrintTab(0, 5, '.');
  EXPECT_EQ(t_WindowTable[0].TextHpos, 10);
}

// Counts and coordinates can come straight from program registers. Each call
// returns promptly, with no overflow on the way, and leaves what the full
// count would leave: on 80 columns a run of n codes from column 1 ends in
// column n mod 80 + 1 of the last line, with the code in every cell before.
TEST(TextOutput, ExtremeCountsAndCoordinatesReturnWithTheVisibleResult) {
  constexpr Int kHuge = Int{1} << 62;  // 2^62 mod 80 = 64
  // INT64_MAX is 2^63 - 1, and 2^63 mod 80 is 48, so the count mod 80 is 47 and the cursor ends in
  // column 48. A tab to 2^62 writes 2^62 - 1 codes, which is 63 mod 80, so the last line holds x
  // up to column 63 with the cursor on 64. Out-of-range Htab and t_PrintSymbol calls leave the
  // cursor and the cells unchanged.
  const struct {
    const char* call;
    std::function<void()> run;
    Int hpos, vpos;
    std::vector<Cell> cells;
  } cases[] = {
      {"t_PrintSpc(2^62)", [] { t_PrintSpc(0, kHuge); }, 65, 25, {{1, 1, ' ', 0xC0}, {80, 24, ' ', 0xC0}}},
      {"t_PrintSpc(INT64_MAX)", [] { t_PrintSpc(0, INT64_MAX); }, 48, 25, {{1, 1, ' ', 0xC0}}},
      {"t_PrintTab(2^62)", [] { t_PrintTab(0, kHuge, 'x'); }, 64, 25,
       {{1, 1, 'x', 0xC0}, {80, 24, 'x', 0xC0}, {63, 25, 'x', 0xC0}, {64, 25, ' ', 0xC0}}},
      {"t_PrintTab(INT64_MIN)", [] { t_PrintTab(0, INT64_MIN, 'x'); }, 1, 1, {{1, 1, '#', 0xC0}}},
      {"t_Htab(INT64_MAX)", [] { t_Htab(0, INT64_MAX); }, 1, 1, {}},
      {"t_Htab(INT64_MIN)", [] { t_Htab(0, INT64_MIN); }, 1, 1, {}},
      {"t_PrintSymbol(INT64_MAX, 1)", [] { t_PrintSymbol(0, 'A', 0xC0, INT64_MAX, 1); }, 1, 1, {{1, 1, '#', 0xC0}}},
      {"t_PrintSymbol(1, INT64_MAX)", [] { t_PrintSymbol(0, 'A', 0xC0, 1, INT64_MAX); }, 1, 1, {{1, 1, '#', 0xC0}}},
      {"t_PrintSymbol(INT64_MAX / 8, 1)", [] { t_PrintSymbol(0, 'A', 0xC0, INT64_MAX / 8, 1); }, 1, 1, {}},
  };
  OpenStartupWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    t_CursorHome(0);
    t_ClearEndOfWindow(0);
    // Each case starts with '#' in cell (1, 1), so a call that draws nothing can be told from one
    // that blanks the cell.
    t_Print(0, B("#"));
    t_CursorHome(0);
    c.run();
    EXPECT_EQ(t_WindowTable[0].TextHpos, c.hpos);
    EXPECT_EQ(t_WindowTable[0].TextVpos, c.vpos);
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(CellCode(0, cell.column, cell.line), cell.code) << cell.column << "," << cell.line;
      EXPECT_EQ(CellColor(0, cell.column, cell.line), cell.color) << cell.column << "," << cell.line;
    }
  }
}

TEST(TextOutput, BellRingsTheHostBell) {
  OpenStartupWindow();
  int64_t before = host_Headless()->BellCount();
  // Code 7 rings the bell without moving the cursor; the count is read after Flush.
  t_Print(0, Bytes{7});
  host_Headless()->Flush();
  EXPECT_EQ(host_Headless()->BellCount(), before + 1);
  EXPECT_EQ(t_WindowTable[0].TextHpos, 1);
}

TEST(TextOutput, GuardsLogAndChangeNothing) {
  LogCapture log;
  OpenStartupWindow();
  std::vector<uint8_t> before = WindowBlocks(0);
  struct {
    void (*call)();
    const char* line;
  } cases[] = {
      {[] { t_Print(3, String("x")); }, "t_Print: Window #3 not initialized."},
      {[] { t_Print(9, B("x")); }, "t_Print: Window is not a graphic window."},
      {[] { t_PrintChar(3, 'x'); }, "t_PrintChar: Window #3 not initialized."},
      {[] { t_PrintChar(8, 'x'); }, "t_PrintChar: Window is not a graphic window."},
      {[] { t_PrintSpc(3, 1); }, "t_PrintSpc: Window #3 not initialized."},
      {[] { t_PrintTab(12, 1, 32); }, "t_PrintTab: Window is not a graphic window."},
      {[] { t_PrintControl(3, 13); }, "t_PrintControl: Window #3 not initialized."},
      {[] { t_PrintControl(8, 13); }, "t_PrintControl: Window is not a graphic window."},
      {[] { t_ApplyDisplayMode(3, 65); }, "t_ApplyDisplayMode: Window #3 not initialized."},
  };
  // Window 3 is in range but not opened, while 8, 9 and 12 are out of range. For window 9,
  // t_ApplyDisplayMode also returns code -2.
  for (const auto& c : cases) {
    log.clear();
    c.call();
    EXPECT_TRUE(log.contains(c.line)) << c.line;
  }
  EXPECT_EQ(t_ApplyDisplayMode(9, 65).Code, -2);
  // No refused call touched the open window's memory.
  EXPECT_EQ(WindowBlocks(0), before);
}

TEST(TextOutput, PrintIntoAPixelWindowIsRefused) {
  // A pixel window has no text block and counts as not initialized for printing.
  OpenPixelWindow(1, 24, 64, 64);
  LogCapture log;
  t_Print(1, String("x"));
  EXPECT_TRUE(log.contains("t_Print: Window #1 not initialized."));
}

// Redirected output: exactly the printed text reaches standard output.
TEST(TextOutputRedirect, StandardOutputGetsExactlyThePrintedText) {
  OpenStartupWindow();
  t_Vtab(0, 3);
  t_Htab(0, 7);
  std::vector<uint8_t> before = WindowBlocks(0);
  t_RedirectOutput(0, 2);
  testing::internal::CaptureStdout();
  t_Print(0, B("Hi\r"));
  t_Print(0, Bytes{0xE9, '!'});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Hi\r\xC3\xA9!");
  EXPECT_EQ(WindowBlocks(0), before);
  EXPECT_EQ(t_WindowTable[0].TextHpos, 11);
  EXPECT_EQ(t_WindowTable[0].TextVpos, 3);
}

// Output that goes elsewhere (2) or nowhere (any value but 1) leaves the
// window's memory alone: the letters advance the cursor, the CR neither moves
// it nor scrolls, also on the last line.
TEST(TextOutputRedirect, RedirectedLineEndLeavesCursorAndMemoryAlone) {
  struct Case {
    Int mode, line;
    std::string out;
  } cases[] = {{0, 12, ""}, {0, 25, ""}, {2, 12, "Hi\r"}, {2, 25, "Hi\r"}, {5, 12, ""}, {5, 25, ""}};
  OpenStartupWindow();
  t_Print(0, B("top line\rsecond line"));  // something a scroll would move
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", line " + std::to_string(c.line));
    // Mode 1 prints into the window again, so the cursor is placed there before the mode under
    // test is set.
    t_RedirectOutput(0, 1);
    t_Vtab(0, c.line);
    t_Htab(0, 5);
    const std::vector<uint8_t> before = WindowBlocks(0);
    t_RedirectOutput(0, c.mode);
    testing::internal::CaptureStdout();
    t_Print(0, Bytes{'H', 'i', 13});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(WindowBlocks(0), before);
    // Hi moves the cursor from column 5 to 7 in every mode.
    EXPECT_EQ(t_WindowTable[0].TextHpos, 7);
    EXPECT_EQ(t_WindowTable[0].TextVpos, c.line);
  }
}

TEST(TextOutputRedirect, CursorClearingScrollingAndScreensWriteNothing) {
  OpenStartupWindow();
  t_Print(0, B("line"));
  t_RedirectOutput(0, 2);
  testing::internal::CaptureStdout();
  t_CursorOn(0);
  t_CursorOff(0);
  t_ClearEndOfWindow(0);
  t_ScrollUp(0);
  t_ScrollDown(0);
  t_SetScreen(0, String("screen"));
  // Cursor, clearing, scrolling and screen calls send nothing to standard output; only the 85 z's
  // arrive, unbroken across the wrap.
  t_Print(0, String(85, 'z'));  // wraps at the last column
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, String(85, 'z'));
}


// Runs body on a thread of the thread starters and waits (bounded) until the
// body has ended; true when the body returned rather than ended its thread.
bool RunOnStartedThread(std::function<void()> body) {
  std::atomic<bool> ended{false}, returned{false};
  startasyncprocess([&] {
    struct Mark {
      std::atomic<bool>& ended;
      ~Mark() { ended = true; }  // also when the thread is ended by unwinding
    } mark{ended};
    body();
    returned = true;
  });
  // The wait is bounded at 20000 waits of 1 ms.
  for (int i = 0; i < 20000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(ended) << "the thread did not end";
  return returned;
}

TEST(TextOutput, QuitProgramWritesTheEndMessageAndEndsTheThread) {
  OpenStartupWindow();
  LogCapture log;
  // false shows that t_QuitProgram did not return to its caller.
  EXPECT_FALSE(RunOnStartedThread([] { t_QuitProgram(0); }));
  EXPECT_TRUE(log.contains("t_QuitProgram: Quitting current thread with message in window #0."));
  const String message = "(Programm Ende)";
  for (size_t i = 0; i < message.size(); ++i) {
    EXPECT_EQ(CellCode(0, Int(i) + 1, 25), uint8_t(message[i]));
    EXPECT_EQ(CellColor(0, Int(i) + 1, 25) >> 4, 1);
  }
}

TEST(TextOutput, QuitProgramWithoutWindowStillEndsTheThread) {
  LogCapture log;
  // With window 13 no message is written in any window, yet the thread still ends.
  EXPECT_FALSE(RunOnStartedThread([] { t_QuitProgram(13); }));
  EXPECT_TRUE(log.contains("t_QuitProgram: Quitting current thread."));
}

// Only a thread of the thread starters can be ended; anywhere else nothing
// would catch the end and the whole process would go.
TEST(TextOutput, QuitProgramOffAProgramThreadLogsAndReturns) {
  OpenStartupWindow();
  const std::vector<uint8_t> before = WindowBlocks(0);
  const struct {
    const char* thread;
    std::function<void()> run;
  } cases[] = {
      {"main thread", [] { host_DispatchSync([] { t_QuitProgram(0); }); }},
      {"plain thread", [] { std::thread([] { t_QuitProgram(0); }).join(); }},
      {"test thread", [] { t_QuitProgram(0); }},
  };
  // Each case logs only this line and leaves window 0 unchanged.
  for (const auto& c : cases) {
    WindowLog log;
    c.run();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"t_QuitProgram: Not a program thread, nothing quit."}) << c.thread;
  }
  EXPECT_EQ(WindowBlocks(0), before);
}

// Each case gives the UTF-8 input, the expected font codes written as UTF-8, and whether a
// character was missing. A missing character becomes code 127, and so does a letter whose slot in
// this font holds another symbol.
TEST(TextConversion, UnicodeToFontCodes) {
  struct {
    const char* text;
    const char* codes;
    bool missing;
  } cases[] = {
      {"\xC3\x86on\n", "Aeon\r", false},                  // Æ o n LF
      {"\xE2\x82\xAC", "\xC2\xA4", false},                // euro -> 164
      {"\xC3\xA9", "\xC3\xA9", false},                    // é stays 233
      {"e\xCC\x81", "\xC3\xA9", false},                   // e + combining acute composes
      {"\xC3\x98", "0", false},                           // Ø -> digit zero
      {"\xC5\x93", "oe", false},                          // œ
      {"\xE2\x80\x9E\xE2\x80\x9C", "\"\"", false},        // „ “
      {"\xE2\x89\xA4", "\xC3\x85", false},                // ≤ -> 197
      {"\xCE\xBC", "\xC2\xB5", false},                    // Greek mu -> 181
      {"\xC2\xB5\xC2\xB0", "\xC2\xB5\xC2\xB0", false},    // micro and degree keep their slots
      {"\xE2\x98\x83", "\x7F", true},                     // snowman
      {"\xC3\x85", "\x7F", true},                         // Å: its slot holds ≤
      {"A\xCC\x8A", "\x7F", true},                        // A + ring composes to Å
      {"\xC3\xA5", "\x7F", true},                         // å: superscript seven
      {"\xC3\x97", "\x7F", true},                         // ×: superscript five
      {"\xC2\xBD", "\x7F", true},                         // ½: dagger
      {"\xC2\xBF", "\x7F", true},                         // ¿: ellipsis
      {"\xC2\xA1", "\x7F", true},                         // ¡: element of
      {"\xC3\xBF", "\x7F", true},                         // ÿ: infinity
      {"", "", false},
  };
  for (const auto& c : cases) {
    auto [codes, missing] = t_ConvertUniCode(c.text);
    EXPECT_EQ(codes, c.codes) << c.text;
    EXPECT_EQ(missing, c.missing) << c.text;
  }
}

TEST(TextConversion, MissingCharacterIsLogged) {
  LogCapture log;
  t_ConvertUniCode("a\xE2\x98\x83");
  // The log names the missing character together with its decimal scalar value.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"t_ConvertUniCode: Missing Unicode \xE2\x98\x83 = 9731"});
}

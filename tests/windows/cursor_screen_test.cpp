/*
 * Checks the text layer of window 0, opened as 80 columns by 25 lines with a 2 x 2 font, by
 * reading its memory directly: characters through t_ScrnAsc, colour bytes from the second half of
 * the text block and glyph pixels from the pixel block. Each test reopens the window first, so no
 * state carries over between tests. WindowLog collects the guard messages that the error tests
 * compare line by line.
 */
#include <gtest/gtest.h>

#include "text_window_support.h"
#include "windows/cursor_screen.h"
#include "windows/fonts.h"
#include "windows/text_attributes.h"
#include "windows/window_startup.h"

namespace {

// An 80 x 25 text window with a 2 x 2 font (fast to draw).
void OpenText(int64_t depth = 24) {
  // 160 x 50 pixels divided by the 2 x 2 glyphs gives the 80 x 25 cells the asserts expect.
  t_InitWindow(0, depth, false, 160, 50, 0, 0, GreyFont(), true);
  ASSERT_EQ(t_WindowTable[0].TextWidth, 80);
  ASSERT_EQ(t_WindowTable[0].TextHeight, 25);
}

void Put(int64_t column, int64_t line, uint8_t code) {
  // Draws with the window's current text colour, so a later t_Color or t_Inverse changes only
  // cells put afterwards.
  t_PrintSymbol(0, code, t_WindowTable[0].TextColor, column, line);
}

std::pair<int64_t, int64_t> Cursor() {
  return {t_WindowTable[0].TextHpos, t_WindowTable[0].TextVpos};
}

void SetCursor(int64_t column, int64_t line) {
  t_WindowTable[0].TextHpos = column;
  t_WindowTable[0].TextVpos = line;
}

uint8_t ColourAt(int64_t column, int64_t line) {
  const t_Window& w = t_WindowTable[0];
  // The text block holds 2000 character bytes and then 2000 colour bytes, so half its size skips
  // the characters. Cell (3, 2) is at offset 2000 + 80 + 2.
  return Mem(w.TextMemoryStart + ((w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1) +
             (line - 1) * 80 + column - 1);
}

// The first pixel's green byte of a cell (depth 24, 2 x 2 glyphs).
uint8_t GreenAt(int64_t column, int64_t line) {
  const t_Window& w = t_WindowTable[0];
  // Each cell line is 2 pixel rows of 160 pixels, 3 bytes each, and + 1 picks green. Cell (1, 2)
  // is at 3 * 320 + 1 = 961.
  return Mem(w.MemoryStart + 3 * ((line - 1) * 2 * 160 + (column - 1) * 2) + 1);
}

// Column 1 of every line, as a String.
std::string FirstColumn() {
  std::string s;
  for (int l = 1; l <= 25; ++l) s += char(t_ScrnAsc(0, 1, l));
  return s;
}

void LabelLines() {
  // Every cell of line l holds the l-th letter, so a scroll shows up as a shift of the letters in
  // column 1.
  for (int l = 1; l <= 25; ++l)
    for (int c = 1; c <= 80; ++c) Put(c, l, uint8_t('a' + l - 1));
}

}  // namespace

TEST(CursorScreen, RightAtTheLastCellScrollsTheScreen) {
  OpenText();
  LabelLines();
  SetCursor(80, 25);
  t_CursorRight(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{1, 25}));
  EXPECT_EQ(FirstColumn(), "bcdefghijklmnopqrstuvwxy ");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(t_ScrnAsc(0, c, 25), ' ');
  EXPECT_EQ(ColourAt(40, 25), 0xC0);
  // The pixels moved with the characters (a glyph's grey level is its code).
  EXPECT_EQ(GreenAt(1, 1), 'b');
  EXPECT_EQ(GreenAt(80, 24), 'y');
  EXPECT_EQ(GreenAt(80, 25), ' ');
}

TEST(CursorScreen, FullWidthScrollMovesPixelRows) {
  OpenText();
  Put(5, 2, 255);  // all ink
  SetCursor(1, 25);
  t_ScrollUp(0);
  EXPECT_EQ(GreenAt(5, 1), 255);
  EXPECT_EQ(GreenAt(5, 2), 0);  // line 3 was never drawn
  t_ScrollDown(0);
  EXPECT_EQ(GreenAt(5, 2), 255);
  EXPECT_EQ(t_ScrnAsc(0, 5, 2), 255);
  // The line opened at the top is drawn as blanks, grey level 32.
  EXPECT_EQ(GreenAt(5, 1), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 5, 1), ' ');
}

TEST(CursorScreen, NarrowAreaWrapsAndScrollsInsideItself) {
  OpenText();
  LabelLines();
  t_Area(0, 10, 5, 20, 8);
  SetCursor(20, 5);
  t_CursorRight(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{10, 6}));
  t_CursorLeft(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{20, 5}));
  SetCursor(10, 5);
  t_CursorLeft(0);  // at the top line of the area: scrolls the area down
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{20, 5}));
  EXPECT_EQ(t_ScrnAsc(0, 15, 5), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 15, 6), 'e');
  EXPECT_EQ(t_ScrnAsc(0, 15, 8), 'g');
  EXPECT_EQ(t_ScrnAsc(0, 9, 5), 'e');   // outside the area: untouched
  EXPECT_EQ(t_ScrnAsc(0, 15, 9), 'i');
  SetCursor(20, 8);
  t_CursorRight(0);  // wraps below the area: scrolls it up
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{10, 8}));
  EXPECT_EQ(t_ScrnAsc(0, 15, 5), 'e');
  EXPECT_EQ(t_ScrnAsc(0, 15, 8), ' ');
}

TEST(CursorScreen, ScrollingKeepsStoredColoursEvenWhileInverse) {
  OpenText();
  t_Area(0, 2, 1, 79, 25);
  Put(3, 2, 'x');
  t_Color(0, 1, 6);
  Put(4, 2, 'y');
  t_Inverse(0);
  t_ScrollUp(0);
  EXPECT_EQ(t_ScrnAsc(0, 3, 1), 'x');
  // Scrolling moves colour bytes unchanged. 0xC0 is the fresh-window colour and 0x16 is t_Color(0,
  // 1, 6), first argument in the high nibble.
  EXPECT_EQ(ColourAt(3, 1), 0xC0);
  EXPECT_EQ(ColourAt(4, 1), 0x16);
  EXPECT_TRUE(t_WindowTable[0].TextInverse);
  EXPECT_EQ(ColourAt(3, 25), 0x61);  // the blank line takes the inverse colour
}

TEST(CursorScreen, ScrollLockStopsScrolling) {
  OpenText();
  LabelLines();
  t_WindowTable[0].ScrollLock = true;
  WindowLog log;
  SetCursor(80, 25);
  t_CursorRight(0);
  // The cursor still wraps to column 1 of the last line even though the screen does not move.
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{1, 25}));
  EXPECT_EQ(FirstColumn(), "abcdefghijklmnopqrstuvwxy");
  t_ScrollDown(0);
  EXPECT_EQ(FirstColumn(), "abcdefghijklmnopqrstuvwxy");
  t_WindowTable[5].ScrollLock = true;
  // ScrollLock is checked before the window number, because window 5 gets no message.
  t_ScrollUp(5);  // not even the guard speaks
  EXPECT_TRUE(log.lines().empty());
}

TEST(CursorScreen, OneLineAreaOnlyBlanks) {
  OpenText();
  LabelLines();
  t_Area(0, 1, 7, 80, 7);
  // With one line there is nothing to move, and only the area's own cells are blanked.
  t_ScrollUp(0);
  EXPECT_EQ(t_ScrnAsc(0, 1, 7), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 1, 6), 'f');
  EXPECT_EQ(t_ScrnAsc(0, 1, 8), 'h');
  Put(1, 7, 'q');
  t_Area(0, 5, 7, 9, 7);
  t_ScrollDown(0);
  EXPECT_EQ(t_ScrnAsc(0, 5, 7), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 1, 7), 'q');
}

TEST(CursorScreen, CursorLevelsNestAndRestoreTheCell) {
  OpenText();
  SetCursor(3, 3);
  t_CursorOn(0);
  // Showing the cursor swaps the nibbles of its cell's colour, 0xC0 to 0x0C.
  EXPECT_EQ(ColourAt(3, 3), 0x0C);
  t_CursorOn(0);
  t_CursorOff(0);
  EXPECT_EQ(ColourAt(3, 3), 0x0C);  // still shown
  t_CursorOff(0);
  EXPECT_EQ(ColourAt(3, 3), 0xC0);
  // The level is not clamped at zero, so one more t_CursorOn is needed before the cursor shows
  // again.
  t_CursorOff(0);  // one too many: level -1
  EXPECT_EQ(t_WindowTable[0].TextCursorLevel, -1);
  t_CursorOn(0);
  EXPECT_EQ(ColourAt(3, 3), 0xC0);  // nothing drawn at level 0
  t_CursorOn(0);
  t_CursorReset(0);
  EXPECT_EQ(t_WindowTable[0].TextCursorLevel, 0);
  // The second t_CursorOn above drew the cursor at level 1, and the reset leaves that drawing in
  // place.
  EXPECT_EQ(ColourAt(3, 3), 0x0C);  // reset redraws nothing
}

TEST(CursorScreen, InvertRectTwiceRestores) {
  OpenText();
  t_Color(0, 3, 9);
  t_ClearRect(0, 1, 1, 10, 3);
  t_InvertRect(0, 2, 2, 5, 3);
  // Inversion swaps the nibbles inside the rectangle only. Column 1 keeps 0x39.
  EXPECT_EQ(ColourAt(2, 2), 0x93);
  EXPECT_EQ(ColourAt(1, 2), 0x39);
  t_InvertRect(0, 2, 2, 5, 3);
  EXPECT_EQ(ColourAt(2, 2), 0x39);
  EXPECT_FALSE(t_WindowTable[0].TextInverse);
}

TEST(CursorScreen, RectanglesOutsideTheScreenDoNothing) {
  OpenText();
  LabelLines();
  WindowLog log;
  struct Case {
    int64_t l, t, r, b;
  } cases[] = {{5, 5, 4, 6}, {0, 1, 3, 3}, {1, 1, 81, 3}, {1, 3, 3, 2}, {1, 1, 3, 26}};
  for (const auto& c : cases) {
    t_ClearRect(0, c.l, c.t, c.r, c.b);
    t_InvertRect(0, c.l, c.t, c.r, c.b);
  }
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(FirstColumn(), "abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(ColourAt(1, 1), 0xC0);
}

TEST(CursorScreen, ClearEndOfLineAndWindow) {
  OpenText();
  LabelLines();
  t_Area(0, 1, 1, 60, 20);
  SetCursor(50, 10);
  // Only columns 50 to 60 of the area are cleared, so column 61 keeps 'j'.
  t_ClearEndOfLine(0);
  EXPECT_EQ(t_ScrnAsc(0, 49, 10), 'j');
  EXPECT_EQ(t_ScrnAsc(0, 50, 10), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 60, 10), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 61, 10), 'j');
  t_Htab(0, 70);  // right of the area: only the cursor cell
  t_ClearEndOfLine(0);
  EXPECT_EQ(t_ScrnAsc(0, 70, 10), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 71, 10), 'j');
  SetCursor(30, 12);
  // Clears from the cursor to the area's bottom-right cell (60, 20) without moving the cursor.
  // Lines below and columns right of the area keep their letters.
  t_ClearEndOfWindow(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{30, 12}));
  EXPECT_EQ(t_ScrnAsc(0, 29, 12), 'l');
  EXPECT_EQ(t_ScrnAsc(0, 30, 12), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 1, 13), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 60, 20), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 61, 20), 't');
  EXPECT_EQ(t_ScrnAsc(0, 1, 21), 'u');
}

TEST(CursorScreen, HomeEndUpDown) {
  OpenText();
  t_Area(0, 3, 4, 40, 10);
  t_CursorEnd(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{40, 10}));
  t_CursorHome(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{3, 4}));
  t_CursorDown(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{3, 5}));
  t_CursorUp(0);
  t_CursorUp(0);  // scrolls the area down, stays on its first line
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{3, 4}));
  // A carriage return goes to the area's left column, 3, on the next line.
  t_Cr(0);
  EXPECT_EQ(Cursor(), (std::pair<int64_t, int64_t>{3, 5}));
}

TEST(CursorScreen, ScrnAscReadsCells) {
  OpenText();
  Put(1, 1, 'A');
  struct Case {
    int64_t c, l, want;
  } cases[] = {{1, 1, 65}, {0, 1, -1}, {81, 1, -1}, {1, 26, -1}, {80, 25, 32}, {1, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(t_ScrnAsc(0, c.c, c.l), c.want) << c.c << "," << c.l;
}

TEST(CursorScreen, GetScreenAndSetScreen) {
  OpenText();
  Put(1, 1, 'A');
  Put(2, 1, 'B');
  Put(1, 3, 'C');
  Put(5, 2, 0xE9);
  const String raw = t_GetScreen(0, "");
  // The 2000 cells come out with no separator, and code 0xE9 is written as a two-byte UTF-8
  // scalar.
  EXPECT_EQ(raw.size(), 2000u + 1);  // one two-byte scalar
  // With a separator, each line loses its trailing blanks and the empty lines after the last text
  // are dropped. A cleared screen therefore gives "".
  EXPECT_EQ(t_GetScreen(0, "\r"), "AB\r    \u00E9\rC");
  t_ClearRect(0, 1, 1, 80, 25);
  EXPECT_EQ(t_GetScreen(0, "\r"), "");
  t_Color(0, 1, 0);
  t_SetScreen(0, raw);
  EXPECT_EQ(t_GetScreen(0, "\r"), "AB\r    \u00E9\rC");
  // Every cell written by t_SetScreen takes the current colour t_Color(0, 1, 0), not the colour
  // saved with the text.
  EXPECT_EQ(ColourAt(1, 1), 0x10);  // the current colour, not the saved one
  EXPECT_EQ(ColourAt(80, 25), 0x10);
}

TEST(CursorScreen, SetScreenBeyondTheLastLineIsRefusedPerCell) {
  OpenText();
  WindowLog log;
  t_SetScreen(0, std::string(2001, 'z') + "\u0141");  // Ł keeps its low byte
  EXPECT_EQ(t_ScrnAsc(0, 80, 25), 'z');
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "t_PrintSymbol: Window #0 illegal coordinates (x = 1, y = 26).",
                             "t_PrintSymbol: Window #0 illegal coordinates (x = 2, y = 26)."}));
  log.clear();
  t_SetScreen(0, "");
  t_SetScreen(0, "\u0141");
  // U+0141 is stored as its low byte, 0x41.
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), 0x41);
}

// A saved screen comes back byte for byte, with its colours, its pixels and
// the cells no one wrote, but only into the blocks it came from.
TEST(CursorScreen, SaveScreenAndRestoreScreen) {
  OpenText();
  // Zeroing first makes the comparison cover cells that were never written.
  ZeroWindowBlocks(0);
  t_Color(0, 12, 3);
  Put(1, 1, 'A');
  t_Inverse(0);
  Put(2, 1, 'B');
  const std::vector<uint8_t> before = WindowBlocks(0);
  const t_SavedScreen saved = t_SaveScreen(0);
  t_ClearRect(0, 1, 1, 80, 25);
  t_RestoreScreen(0, saved);
  EXPECT_TRUE(WindowBlocks(0) == before);
  // Opened again, at another size: the window's blocks are others now.
  t_InitWindow(0, 24, false, 80, 50, 0, 0, GreyFont(), true);
  const std::vector<uint8_t> reopened = WindowBlocks(0);
  t_RestoreScreen(0, saved);
  EXPECT_TRUE(WindowBlocks(0) == reopened);
}

TEST(CursorScreen, GuardLines) {
  using Op = void (*)(uint8_t);
  struct Case {
    const char* name;
    Op op;
  } cases[] = {{"t_CursorOn", t_CursorOn},     {"t_CursorOff", t_CursorOff},
               {"t_CursorDraw", t_CursorDraw}, {"t_CursorReset", t_CursorReset},
               {"t_CursorHome", t_CursorHome}, {"t_CursorEnd", t_CursorEnd},
               {"t_CursorUp", t_CursorUp},     {"t_CursorDown", t_CursorDown},
               {"t_CursorLeft", t_CursorLeft}, {"t_CursorRight", t_CursorRight},
               {"t_Cr", t_Cr},                 {"t_ScrollUp", t_ScrollUp},
               {"t_ScrollDown", t_ScrollDown}, {"t_ClearEndOfLine", t_ClearEndOfLine},
               {"t_ClearEndOfWindow", t_ClearEndOfWindow}};
  // Window 1 is open but has an empty font and so no text block. That separates "not initialized"
  // from "not open" for t_CursorReset.
  t_InitWindow(1, 8, false, 64, 64, 0, 0, t_Font{}, true);  // open, but no text block
  for (const auto& c : cases) {
    WindowLog log;
    // Window 8 gets the "not a graphic window" message, window 3 was never opened, and window 1 is
    // open without text.
    c.op(8);
    c.op(3);
    c.op(1);
    std::vector<std::string> want = {std::string(c.name) + ": Window is not a graphic window.",
                                     std::string(c.name) + ": Window #3 not initialized."};
    // Resetting the cursor asks only for an open window.
    if (std::string(c.name) != "t_CursorReset")
      want.push_back(std::string(c.name) + ": Window #1 not initialized.");
    EXPECT_EQ(log.lines(), want);
  }
  WindowLog log;
  t_ClearRect(8, 1, 1, 1, 1);
  t_InvertRect(3, 1, 1, 1, 1);
  EXPECT_EQ(t_ScrnAsc(3, 1, 1), -1);
  EXPECT_EQ(t_GetScreen(9, ""), "");
  t_SetScreen(1, "x");
  EXPECT_TRUE(t_SaveScreen(3).Text.empty());
  // Each failing call logs one line under its own name and returns its empty result: -1, "", or an
  // empty saved text.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"t_ClearRect: Window is not a graphic window.",
                                                   "t_InvertRect: Window #3 not initialized.",
                                                   "t_ScrnAsc: Window #3 not initialized.",
                                                   "t_GetScreen: Window is not a graphic window.",
                                                   "t_SetScreen: Window #1 not initialized.",
                                                   "t_SaveScreen: Window #3 not initialized."}));
}

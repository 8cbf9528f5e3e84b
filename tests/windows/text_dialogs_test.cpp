/*
 * Tests the text dialogs on the startup window 0. It checks the framed dialog box with the area
 * and cursor it sets, the title field of exact width, and the seven-line start banner. It also
 * checks yes/no questions answered through keys queued with host_PressKey, and the mapping of a
 * window's oldest mouse click to a text cell. Results are read back from screen memory with
 * t_ScrnAsc and ScreenLine.
 */
#include <gtest/gtest.h>

#include "window_test_support.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/host_input.h"
#include "windows/terminal_memory.h"
#include "windows/text_dialogs.h"
#include "windows/text_output.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

class TextDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenStartupWindow();
    ASSERT_TRUE(t_WindowTable[0].Initialized);
  }
  static t_Window& W() { return t_WindowTable[0]; }
  static String Line(int64_t n) { return ScreenLine(n); }
};

TEST_F(TextDialogs, DialogFramesAndClearsItsInside) {
  // Filling the screen with x first shows which cells the dialog overwrote and which it left
  // alone.
  for (int64_t l = 1; l <= 25; ++l) t_Print(0, String(80, 'x'));
  t_Dialog(0, "Datei", 10, 5, 40, 12);
  EXPECT_EQ(t_WindowPos(0, 0), 11);
  EXPECT_EQ(t_WindowPos(0, 1), 6);
  EXPECT_EQ(t_WindowPos(0, 2), 39);
  EXPECT_EQ(t_WindowPos(0, 3), 11);
  EXPECT_EQ(W().TextHpos, 11);
  EXPECT_EQ(W().TextVpos, 6);
  // Glyph 139 marks the left side and 138 the right, on the top line as well as on the sides.
  EXPECT_EQ(t_ScrnAsc(0, 10, 5), 139);
  EXPECT_EQ(t_ScrnAsc(0, 40, 5), 138);
  for (int64_t y = 6; y <= 11; ++y) {
    EXPECT_EQ(t_ScrnAsc(0, 10, y), 139) << y;
    EXPECT_EQ(t_ScrnAsc(0, 40, y), 138) << y;
    for (int64_t x = 11; x <= 39; ++x) ASSERT_EQ(t_ScrnAsc(0, x, y), ' ') << x << "," << y;
  }
  for (int64_t x = 11; x <= 39; ++x) EXPECT_EQ(t_ScrnAsc(0, x, 12), 140) << x;
  EXPECT_EQ(t_ScrnAsc(0, 10, 12), 'x');  // the bottom corners stay
  EXPECT_EQ(t_ScrnAsc(0, 40, 12), 'x');
  EXPECT_EQ(t_ScrnAsc(0, 9, 6), 'x');
  EXPECT_EQ(W().TextDisplayMode, 0);
}

TEST_F(TextDialogs, DialogFieldIsExactlyItsWidth) {
  struct {
    const char* Text;
    int64_t Width;
    std::vector<int64_t> Cells;
  } cases[] = {
      {"Titel", 20, {159, 159, 159, 159, 159, 18, ' ', 'T', 'i', 't', 'e', 'l', ' ', 19, 159,
                     159, 159, 159, 159, 159}},
      {"", 3, {18, ' ', ' ', 19}},
      {"Lang", 7, {18, ' ', 'L', 'a', 'n', ' ', 19}},
      {"Lang", 8, {18, ' ', 'L', 'a', 'n', 'g', ' ', 19}},
      {"Titel", 9, {18, ' ', 'T', 'i', 't', 'e', 'l', ' ', 19}},
  };
  for (const auto& c : cases) {
    t_CursorHome(0);
    t_ClearEndOfWindow(0);
    // The field is the text with one blank on each side, bracketed by codes 18 and 19 and centred
    // in fill glyph 159. Titel at width 20 takes 9 cells and leaves 11 fill cells, 5 before and 6
    // after; at width 9 it fits with no fill. Lang at width 7 keeps three letters.
    t_DialogField(0, c.Text, c.Width);
    std::vector<int64_t> cells;
    // One cell past the expected field is read too and must be blank, so nothing is written beyond
    // the field.
    for (int64_t x = 1; x <= static_cast<int64_t>(c.Cells.size()) + 1; ++x)
      cells.push_back(t_ScrnAsc(0, x, 1));
    auto expected = c.Cells;
    expected.push_back(' ');
    EXPECT_EQ(cells, expected) << c.Text << " " << c.Width;
  }
}

TEST_F(TextDialogs, StartBannerWritesSevenLines) {
  g_ProgramTag = "Korvel";
  g_Version = 411;
  g_ProgramName = "Assembler";
  g_BannerNote = "Test";
  t_ShowStartBanner(0);
  EXPECT_EQ(Line(1), String(80, '*'));
  for (int64_t l = 2; l <= 6; ++l) {
    const String line = Line(l);
    ASSERT_EQ(line.size(), 80u) << l;
    EXPECT_EQ(line.substr(0, 10), String(10, '*')) << l;
    EXPECT_EQ(line.substr(70), String(10, '*')) << l;
  }
  EXPECT_EQ(Line(7), String(80, '*'));
  EXPECT_NE(Line(3).find("K o r v e l   4.11"), String::npos);
  EXPECT_NE(Line(5).find("Assembler Test"), String::npos);
  EXPECT_EQ(Line(8), "");
  EXPECT_EQ(W().TextHpos, 1);
  EXPECT_EQ(W().TextVpos, 8);
  EXPECT_FALSE(W().TextInverse);
}

TEST_F(TextDialogs, AskKeyAnswers) {
  struct {
    bool FirstIsDefault;
    int64_t KeyCode;
    const char* Key;
    bool Answer;
  } cases[] = {
      {false, 38, "j", true},   {false, 38, "J", true},    {false, 36, "\r", false},
      {false, 45, "n", false},  {false, 53, "\x1b", false}, {true, 36, "\r", true},
      {true, 53, "\x1b", false}, {true, 45, "n", false},   {true, 0, "x", true},
  };
  // Return gives the first answer only when it is the default, and Escape always gives the second.
  // With the first answer as default, an unlisted key such as x also counts as the first. The
  // answer is echoed as J or N and the cursor moves to the next line.
  for (const auto& c : cases) {
    t_CursorHome(0);
    t_ClearEndOfWindow(0);
    host_PressKey(0, c.KeyCode, c.Key);
    EXPECT_EQ(t_AskKey(0, "Weiter? <", 'J', "/", 'N', c.FirstIsDefault, "> ", true), c.Answer)
        << c.Key << " default first " << c.FirstIsDefault;
    EXPECT_EQ(Line(1), String("Weiter? <J/N> ") + (c.Answer ? "J" : "N"));
    EXPECT_EQ(W().TextVpos, 2);
  }
}

TEST_F(TextDialogs, AskKeyShowsTheDefaultInverse) {
  host_PressKey(0, 45, "n");
  EXPECT_FALSE(t_AskKey(0, "", 'J', "/", 'N', false, "", false));
  const int64_t start = W().TextMemoryStart, end = W().TextMemoryEnd;
  // The colour half of text memory follows the character half: for start s and end e it begins at
  // s + (e - s + 1) / 2.
  const int64_t colours = start + ((end - start + 1) >> 1);
  EXPECT_EQ(t_memory[colours + 0], 0xC0);  // J normal
  EXPECT_EQ(t_memory[colours + 2], 0x0C);  // N inverse
  EXPECT_EQ(W().TextHpos, 4);               // no echo
}

TEST_F(TextDialogs, MouseTextTakesTheOldestClickOfThisWindow) {
  // With no click queued the result is (-1, -1).
  EXPECT_EQ(t_GetMouseText(0), (std::pair<int64_t, int64_t>{-1, -1}));
  for (uint8_t w : {3, 0, 0}) {
    t_Event e = t_EventDefault();
    e.Kind = 2;
    e.Window = w;
    // Window 3's click is queued first and must be skipped. Window 0's clicks get x 41 and 42 from
    // the queue size at append time.
    e.ClickX = w == 3 ? 0 : 40 + t_MouseQueue.Size();
    e.ClickY = 70;
    t_MouseQueue.Append(e);
  }
  EXPECT_EQ(t_GetMouseText(0), (std::pair<int64_t, int64_t>{3, 3}));  // 41/16+1, 70/32+1
  EXPECT_EQ(t_CurrentMouse.ClickX, 41);
  // Only the taken click is removed, so window 3's click and the later click of window 0 remain.
  EXPECT_EQ(t_MouseQueue.Size(), 2u);
  EXPECT_TRUE(t_MouseAvailable);
  EXPECT_EQ(t_GetMouseText(5), (std::pair<int64_t, int64_t>{-1, -1}));
}

}  // namespace

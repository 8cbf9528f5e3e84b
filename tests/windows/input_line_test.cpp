/*
 * Exercises the input line of text window 0 in two ways. In the first, keys are queued through the
 * host input helpers and t_InputForm, called with its fourth argument false, reads them until a
 * Return or Escape ends the input. In the second, Field opens a field with that argument true so
 * it returns at once, and key values go straight to t_InputEdit or t_InputInsert. Results are read
 * back from t_InputGetString, the window record's cursor and input fields, and the screen cells.
 * The window table, t_KeyQueue and the host pasteboard are global, so the fixture reopens the
 * startup window in SetUp and some tests drain the queue themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/log_capture.h"
#include "tools/host.h"
#include "tools/unicode_text.h"
#include "window_test_support.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/host_input.h"
#include "windows/host_pasteboard.h"
#include "windows/input_line.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_table.h"

namespace {

// Same bit positions as the host key tests; Control passes kControl so the host side sees the
// control key held.
constexpr uint64_t kControl = 1u << 18, kShift = 1u << 17;

// An 80 x 25 text window 0, as the assembler loop opens it.
class InputLine : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenStartupWindow();
    ASSERT_TRUE(t_WindowTable[0].Initialized);
  }
  static t_Window& W() { return t_WindowTable[0]; }
  static String Line(int64_t n) { return ScreenLine(n); }
  // Return and Escape send key codes 36 and 53 with their characters, the pairs the key
  // translation tests map to 13 and 27.
  static void Return() { host_PressKey(0, 36, "\r"); }
  static void Escape() { host_PressKey(0, 53, "\x1b"); }
  // Sends a key code together with a control character and the control flag. For example,
  // Control(6, '\x1a') is the control-Z used in ReturnEscapeAndControlZ.
  static void Control(int64_t keycode, char c) { host_PressKey(0, keycode, String(1, c), kControl); }
  // A field with the text and the cursor at pos, without waiting for keys.
  static void Field(const String& text, int64_t pos, int64_t mode = 0, int64_t max = 40) {
    // InputCursorPos is written right after the form opens, so the starting cursor does not depend
    // on where t_InputForm put it.
    t_InputForm(0, "> ", text, true, mode, max);
    W().InputCursorPos = pos;
  }
};

TEST_F(InputLine, PresetIsCutToTheMaximum) {
  Return();
  EXPECT_EQ(t_InputForm(0, "Name: ", "abcdef", false, 0, 3), "abc");
  EXPECT_EQ(Line(1), "Name: abc");
  EXPECT_EQ(W().TextVpos, 2);
  EXPECT_TRUE(W().InputFinished);
  EXPECT_EQ(t_InputForm(0, "", "abc", true, 0, 0), "");
}

// Traced: after "Hallo Welt" the cursor is at the end. Left arrow puts it before "t", key code 51
// removes the "l" before it, and "!" goes into the gap, which gives "Hallo We!t".
TEST_F(InputLine, TypedKeysEditTheField) {
  host_TypeText(0, "Hallo Welt");
  host_PressKey(0, 123, "\uf702");  // left arrow
  host_PressKey(0, 51, "\x7f");      // delete
  host_TypeText(0, "!");
  Return();
  EXPECT_EQ(t_InputForm(0, "? ", "", false, 0, 40), "Hallo We!t");
  EXPECT_EQ(Line(1), "? Hallo We!t");
}

// Values here go straight to t_InputEdit as key values, not key codes. For example, 127 at
// position 2 in "abc" removes "b" and leaves the cursor at 1, and 24 at position 2 in "abcd"
// removes everything before the cursor. Value -5 and the others in the long list change neither
// the text nor the cursor.
TEST_F(InputLine, EditingKeys) {
  struct {
    const char* Text;
    int64_t Pos;
    std::vector<int64_t> Keys;
    const char* Result;
    int64_t ResultPos;
  } cases[] = {
      {"ab cd", 0, {4}, "ab cd", 3},          // word right stops before c
      {"ab cd", 3, {4}, "ab cd", 5},
      {"ab cd", 5, {19}, "ab cd", 3},         // word left stops before c
      {"ab cd", 5, {19, 19}, "ab cd", 0},
      {"abc", 0, {127}, "abc", 0},            // delete at the start
      {"abc", 0, {8}, "abc", 0},              // left arrow at the start
      {"abc", 3, {21}, "abc", 3},
      {"abc", 1, {7}, "ac", 1},               // forward delete
      {"abc", 3, {7}, "abc", 3},
      {"abc", 2, {127}, "ac", 1},
      {"abcd", 2, {24}, "cd", 0},             // control-X
      {"abcd", 2, {26}, "", 0},               // control-Z
      {"abcd", 2, {1}, "abcd", 0},
      {"abcd", 2, {2}, "abcd", 0},
      {"abcd", 2, {11}, "abcd", 0},
      {"abcd", 2, {18}, "abcd", 0},
      {"abcd", 1, {3}, "abcd", 4},
      {"abcd", 1, {5}, "abcd", 4},
      {"abcd", 1, {6}, "abcd", 4},
      {"abcd", 1, {10}, "abcd", 4},
      {"abcd", 1, {9, 14, 20, 23, 25, 28, 29, -5}, "abcd", 1},
      {"abcd", 4, {27}, "", 0},               // escape
  };
  // Field resets the text and the cursor for each case, so no case carries over into the next.
  for (const auto& c : cases) {
    Field(c.Text, c.Pos);
    for (int64_t key : c.Keys) t_InputEdit(0, key);
    EXPECT_EQ(t_InputGetString(0), c.Result) << c.Text << " at " << c.Pos;
    EXPECT_EQ(W().InputCursorPos, c.ResultPos) << c.Text << " at " << c.Pos;
  }
}

// The prompt takes columns 1 and 2, so "abcd" sat in columns 3 to 6. After control-X leaves "cd"
// in columns 3 and 4, columns 5 and 6 must hold blanks, not the old letters.
TEST_F(InputLine, ControlXBlanksTheFreedCells) {
  Field("abcd", 2);
  t_InputEdit(0, 24);
  EXPECT_EQ(Line(1), "> cd");
  EXPECT_EQ(t_ScrnAsc(0, 5, 1), ' ');
  EXPECT_EQ(t_ScrnAsc(0, 6, 1), ' ');
}

TEST_F(InputLine, ReturnEscapeAndControlZ) {
  Field("abc", 3);
  t_InputEdit(0, 13);
  EXPECT_TRUE(W().InputFinished);
  t_InputEdit(0, 27);
  EXPECT_FALSE(W().InputFinished);
  EXPECT_EQ(Line(1), ">");

  host_TypeText(0, "xy");
  Control(6, '\x1a');  // control-Z empties, input goes on
  host_TypeText(0, "z");
  Return();
  // Control-Z emptied "xy", so only the "z" typed after it is returned.
  EXPECT_EQ(t_InputForm(0, "", "", false, 0, 10), "z");

  host_TypeText(0, "xy");
  Escape();
  EXPECT_EQ(t_InputForm(0, "", "", false, 0, 10), "");
}

// Each mode filters the inserted characters. Mode 2 keeps digits and one leading minus ("-1-2"
// gives "-12", "a1.5" gives "15"). Mode 3 turns the point into a comma, allows it once, lowercases
// one exponent letter and allows a minus only at the start or after it ("3.5.2" gives "3,52",
// "1E5e" gives "1e5"). Mode 0 keeps everything.
TEST_F(InputLine, InputFilters) {
  struct {
    int64_t Mode;
    const char* Typed;
    const char* Result;
  } cases[] = {
      {2, "-1-2", "-12"},   {2, "1-2", "12"},    {2, "a1.5", "15"},
      {4, "-1-2-", "1-2"},  {4, "12", "12"},
      {3, "3.5e-2", "3,5e-2"}, {3, "3.5.2", "3,52"}, {3, "1E5e", "1e5"},
      {3, "-1,5", "-1,5"},  {3, "1-", "1"},       {3, "x", ""},
      {0, "a-\u00e4!", "a-\u00e4!"},
  };
  for (const auto& c : cases) {
    Field("", 0, c.Mode);
    const String typed = c.Typed;
    size_t i = 0;
    while (i < typed.size()) t_InputInsert(0, nextscalar(typed, i));
    EXPECT_EQ(t_InputGetString(0), c.Result) << c.Mode << " " << c.Typed;
  }
}

// A 69-dot prompt puts the field at column 70. Only columns 70 to 79 take text, so of 15 inserts
// only "abcdefghij" stays, while the reported maximum remains the requested 50.
TEST_F(InputLine, FieldEndsBeforeTheLastColumnOfTheArea) {
  t_InputForm(0, String(69, '.'), "", true, 0, 50);
  EXPECT_EQ(W().InputHpos, 70);
  for (int i = 0; i < 15; ++i) t_InputInsert(0, 'a' + i);
  EXPECT_EQ(t_InputGetString(0), "abcdefghij");
  EXPECT_EQ(t_InputGetMaxCharacters(0), 50);
}

// Key code 22 with control-^ starts decimal code entry. Up to three digits give a character code,
// and Return or a third digit ends the number but not the input. Code 7 is kept in mode 1 and
// dropped in mode 0. Code 256 yields nothing, and a non-digit first key is consumed with nothing
// inserted.
TEST_F(InputLine, DecimalCodeEntry) {
  struct {
    int64_t Mode;
    const char* Keys;  // after control-^
    const char* Result;
  } cases[] = {
      {0, "65\rx\r", "Ax"},       // Return ends the number, not the input
      {0, "065x\r", "Ax"},         // three digits end it
      {1, "007\r", "\x07"},
      {0, "007\r", ""},
      {0, "256\r", ""},
      {0, "x\r", ""},               // no digit: the key is used up
      {1, "0\r", ""},
  };
  for (const auto& c : cases) {
    Control(22, '\x1e');
    String keys = c.Keys;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == '\\' && i + 1 < keys.size() && keys[i + 1] == 'r') {
        Return();
        ++i;
      } else {
        host_TypeText(0, String(1, keys[i]));
      }
    }
    // This Return ends the input itself. The queue is cleared afterwards so leftovers cannot leak
    // into the next case.
    Return();
    EXPECT_EQ(t_InputForm(0, "", "", false, c.Mode, 10), c.Result) << c.Keys;
    t_KeyQueue.Clear();
  }
}

// Paste queues only the first pasteboard line. The thread presses Return 200 ms later, while
// t_InputForm is already waiting, so the input ends after "erste". t_KeyAvailable being false
// shows that "zweite" was never queued.
TEST_F(InputLine, PasteQueuesTheFirstLineAsKeys) {
  host_Pasteboard().SetString("erste\nzweite");
  Control(9, '\x16');
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Return();
  });
  EXPECT_EQ(t_InputForm(0, "", "", false, 0, 20), "erste");
  typist.join();
  EXPECT_FALSE(t_KeyAvailable);

  // Traced: "a" and "é" go in as single keys. "€" is queued as ESC, "20AC" and GS (29), and that
  // ESC acts as Escape, so the input comes back empty. The digits, GS and "b" stay queued and are
  // drained here.
  host_Pasteboard().SetString("a\u00e9\u20acb");
  Control(9, '\x16');
  EXPECT_EQ(t_InputForm(0, "", "", false, 0, 20), "");  // the ESC of the group ends it
  std::vector<int64_t> rest;
  for (int64_t v = t_GetKeyNoWait(); v >= 0; v = t_GetKeyNoWait()) rest.push_back(v);
  EXPECT_EQ(rest, (std::vector<int64_t>{'2', '0', 'A', 'C', 29, 'b'}));

  // An empty pasteboard queues nothing, so the next Return ends the input with the preset "x".
  host_Pasteboard().Clear();
  Control(9, '\x16');
  Return();  // nothing was queued before it
  EXPECT_EQ(t_InputForm(0, "", "x", false, 0, 20), "x");
}

// Key value 12 copies the field with its escape groups expanded: ESC, "42", GS becomes "B", so the
// pasteboard holds "ABC".
TEST_F(InputLine, CopyPutsTheExpandedTextOnThePasteboard) {
  Field("A\x1b" "42\x1d" "C", 3);
  t_InputEdit(0, 12);
  EXPECT_EQ(host_Pasteboard().GetString(), "ABC");
}

// t_InputSetString changes the text without drawing, so the screen still shows "alt" until key
// value 0 redraws. The prompt fills columns 1 and 2, so "neu" lands in columns 3 to 5 and the \x01
// in column 6.
TEST_F(InputLine, KeyZeroRedrawsAfterSetString) {
  Field("alt", 3);
  t_InputSetString(0, "neu\x01");
  EXPECT_EQ(Line(1), "> alt");
  t_InputEdit(0, 0);
  EXPECT_EQ(t_ScrnAsc(0, 3, 1), 'n');
  EXPECT_EQ(t_ScrnAsc(0, 6, 1), 1 + 64);  // control characters show as code + 64
  EXPECT_EQ(W().TextDisplayMode, 0);
}

// A preset can be a file name: a form feed in it shows as "L" (12 + 64) and
// leaves the screen as it was, as every later redraw of the field shows it.
TEST_F(InputLine, PresetControlCharactersAreShownNotExecuted) {
  t_Print(0, String("above"));
  t_Vtab(0, 3);
  t_Htab(0, 1);
  Field("a\fb", 3);
  EXPECT_EQ(Line(1), "above");
  EXPECT_EQ(Line(3), "> aLb");
  EXPECT_EQ(W().TextDisplayMode, 0);
}

// Each guarded call logs exactly one line naming itself, in call order. Windows 9, 8 and 12 hit
// the graphic-window check, while 3 and 2 hit the not-initialized check. The getters then return
// "" or 0.
TEST(InputLineGuards, LogTheirLinesAndReturnNeutralValues) {
  LogCapture log;
  EXPECT_EQ(t_InputForm(9, "", "x", true, 0, 5), "");
  t_InputEdit(8, 0);
  t_InputInsert(3, 'a');
  t_InputSetString(3, "x");
  EXPECT_EQ(t_InputGetString(12), "");
  EXPECT_EQ(t_InputGetMaxCharacters(2), 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "t_InputForm: Window is not a graphic window.",
                             "t_InputEdit: Window is not a graphic window.",
                             "t_InputInsert: Window #3 not initialized.",
                             "t_InputSetString: Window #3 not initialized.",
                             "t_InputGetString: Window is not a graphic window.",
                             "t_InputGetMaxCharacters: Window #2 not initialized.",
                         }));
}

// A group is ESC, hex digits and GS, and it becomes the character with that code. Reading stops at
// the first non-digit ("4G1" gives 4). No digits, a surrogate such as d800, or a value too large
// give U+0000. A missing GS, or a GS right after the ESC, leaves the text as it was.
TEST(EscapedText, ExpandAndEscape) {
  const String nul(1, '\0');
  struct {
    String In;
    String Expanded;
  } expand[] = {
      {"\x1b" "41\x1d", "A"},
      {"x\x1b" "20ac\x1dy", "x\u20acy"},
      {"\x1b" "41", "\x1b" "41"},                 // no GS: unchanged
      {"\x1b\x1d" "41", "\x1b\x1d" "41"},          // GS right after ESC: unchanged
      {"\x1bzz\x1d", nul},  // no digits: U+0000
      {"\x1b" "4G1\x1d!", "\x04!"},                // reading stops at a non-digit
      {"\x1b\x1b" "41\x1d", nul},                  // the group runs from the first ESC
      {"\x1b" "1b\x1d" "41\x1d", "A"},             // the produced ESC starts a group
      {"\x1b" "d800\x1d", nul},
      {"\x1b" "fffffffff\x1d", nul},
  };
  for (const auto& c : expand) EXPECT_EQ(t_ExpandEscapes(c.In), c.Expanded) << c.In;

  // Escaping turns LF into CR and keeps characters up to U+00FF. Anything above becomes an
  // uppercase hex group; the test expects U+1F600 to come out as only "F600".
  struct {
    const char* In;
    const char* Escaped;
  } escape[] = {
      {"a\nb", "a\rb"},
      {"\u00e4\u00ff", "\u00e4\u00ff"},
      {"\u20ac", "\x1b" "20AC\x1d"},
      {"\U0001F600", "\x1b" "F600\x1d"},
  };
  for (const auto& c : escape) EXPECT_EQ(t_EscapeText(c.In), c.Escaped) << c.In;
  // Round trip for characters that fit in four hex digits: escaping and then expanding gives the
  // text back unchanged.
  EXPECT_EQ(t_ExpandEscapes(t_EscapeText("x\u20ac\u00e4")), "x\u20ac\u00e4");
}

// One key per user-perceived character. "e" plus a combining acute is one key whose value is 'e'
// and whose Description holds both, and CR LF is a single key with value 13. Every record has
// Window 1 and no modifiers.
TEST(EscapedText, QueueTextAsKeysQueuesOneKeyPerCharacter) {
  t_QueueTextAsKeys("a\u00e9e\u0301\r\n");
  std::vector<t_Event> keys;
  while (auto k = t_KeyQueue.Take()) keys.push_back(*k);
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0].Value, 'a');
  EXPECT_EQ(keys[1].Value, 0xE9);
  EXPECT_EQ(keys[2].Description, "e\u0301");
  EXPECT_EQ(keys[2].Value, 'e');
  EXPECT_EQ(keys[3].Description, "\r\n");
  EXPECT_EQ(keys[3].Value, 13);
  for (const t_Event& k : keys) {
    EXPECT_EQ(k.Kind, 1);
    EXPECT_EQ(k.Index, 0);
    EXPECT_EQ(k.Window, 1);
    EXPECT_EQ(k.Mods, 0);
    EXPECT_GT(k.Time, 0);
    EXPECT_FALSE(k.FunctionKeyPressed);
  }
  EXPECT_FALSE(t_KeyAvailable);
}

}  // namespace

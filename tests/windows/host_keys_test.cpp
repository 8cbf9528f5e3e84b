// Physical PC keys reach programs as the key table's values: every row of the
// table, from the key a user presses to the value queued.
#include <gtest/gtest.h>

#include <optional>

#include "windows/host_keys.h"
#include "windows/key_events.h"

namespace {

// Bits for a case's Held field. Press and the flag test copy each bit into the matching bool of
// HostKeyPress, so a value such as Shift | Alt holds two modifiers down at once.
enum Mods : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4, Meta = 8 };

// One PC key press, with the key code and characters host_TranslateKey must produce and what
// t_TranslateKey must then make of them. When Redirect has a value, the key is expected to
// redirect instead of being queued, and Value and Cursor are not checked.
struct KeyRowCase {
  const char* Name;
  uint32_t ScanCode;   // Linux input code of the PC key
  const char* Layout;  // what a German PC layout types there
  // Mods bits OR-ed together; each set bit turns on one modifier bool of the press.
  unsigned Held;
  int64_t KeyCode;     // what the program sees
  const char* Characters;
  // Expected queued value, compared only when Redirect is empty.
  int64_t Value;
  // Expected CursorKey flag. It defaults to false, so only the cursor rows set it.
  bool Cursor = false;
  std::optional<int64_t> Redirect = std::nullopt;
};

// Builds the press from a case. CapsLock and Release are not set here, so these rows only cover
// plain presses; `c.Held & Shift` and the like turn a nonzero bit into true.
HostKeyPress Press(const KeyRowCase& c) {
  HostKeyPress press;
  press.ScanCode = c.ScanCode;
  press.Text = c.Layout;
  press.Shift = c.Held & Shift;
  press.Control = c.Held & Control;
  press.Alt = c.Held & Alt;
  press.Meta = c.Held & Meta;
  return press;
}

// Value-parameterised fixture with no state of its own; both kRows and kGeneric are instantiated
// against it.
class KeyTableRow : public testing::TestWithParam<KeyRowCase> {};

// Runs both stages in order and feeds t_TranslateKey exactly the key code, characters and flags
// host_TranslateKey produced, so a row fails if either stage is wrong. For example, DeadAcute and
// DeadGrave share scan code 13 and key code 24 and differ only in Shift, which must lead to 0xB4
// or 0x60.
TEST_P(KeyTableRow, PcKeyQueuesTheRowsValue) {
  const KeyRowCase& c = GetParam();
  const HostKeyTranslation t = host_TranslateKey(Press(c));
  // ASSERT ends the case early, because a modifier-only result carries no key event worth
  // comparing.
  ASSERT_FALSE(t.ModifierOnly);
  EXPECT_EQ(t.Event.KeyCode, c.KeyCode);
  EXPECT_EQ(t.Event.Characters, String(c.Characters));
  const t_KeyTranslation key =
      t_TranslateKey(t.Event.KeyCode, t.Event.Characters, t.Event.ModifierFlags);
  // Redirect rows are the control keypad 7, 8 and 9. They must queue nothing and carry the
  // expected redirect target, so the queued-value checks below are skipped.
  if (c.Redirect) {
    EXPECT_FALSE(key.Queued);
    EXPECT_EQ(key.Redirect, c.Redirect);
    return;
  }
  // ASSERT because Value and CursorKey mean nothing when no key was queued.
  ASSERT_TRUE(key.Queued);
  EXPECT_EQ(key.Value, c.Value);
  EXPECT_EQ(key.CursorKey, c.Cursor);
}

// One case per row of the key table (two where a row has two values); the
// option rows are typed with Alt, whose characters come from the German
// option layer whatever the PC layout types.
const KeyRowCase kRows[] = {
    {"OptionA", 30, "a", Alt, 0, "å", 0xB0},
    {"OptionS", 31, "s", Alt, 1, "‚", 0xA8},
    {"OptionD", 32, "d", Alt, 2, "∂", 0xAD},
    {"OptionF", 33, "f", Alt, 3, "ƒ", 0x82},
    {"OptionH", 35, "h", Alt, 4, "ª", 0x83},
    {"OptionX", 45, "x", Alt, 7, "≈", 0x84},
    {"OptionV", 47, "v", Alt, 9, "√", 0xFD},
    {"DeadCircumflex", 41, "", None, 10, "", 0x5E},
    {"OptionB", 48, "b", Alt, 11, "∫", 0xDE},
    {"OptionW", 17, "w", Alt, 13, "∑", 0xDD},
    {"OptionE", 18, "e", Alt, 14, "€", 0xA4},
    {"OptionZ", 21, "z", Alt, 16, "Ω", 0x80},
    {"OptionT", 20, "t", Alt, 17, "†", 0xBD},
    {"Option2", 3, "2", Alt, 19, "“", 0xA3},
    {"DeadAcute", 13, "", None, 24, "", 0xB4},
    {"DeadGrave", 13, "", Shift, 24, "", 0x60},
    {"OptionSharpS", 12, "ß", Alt, 27, "¿", 0xA6},
    {"Option0", 11, "0", Alt, 29, "≠", 0xAC},
    {"OptionU", 22, "u", Alt, 32, "", 0xAF},
    {"OptionUUmlaut", 26, "ü", Alt, 33, "•", 0xB8},
    {"OptionI", 23, "i", Alt, 34, "⁄", 0x81},
    {"OptionP", 25, "p", Alt, 35, "π", 0xF0},
    {"ShiftOptionP", 25, "P", Shift | Alt, 35, "∏", 0xD0},
    {"ControlOptionL", 38, "l", Control | Alt, 37, "\x0c", 0x00},
    {"OptionJ", 36, "j", Alt, 38, "º", 0xB7},
    {"OptionK", 37, "k", Alt, 40, "∆", 0xFE},
    {"OptionOUmlaut", 39, "ö", Alt, 41, "œ", 0xBE},
    {"OptionHash", 43, "#", Alt, 42, "‘", 0xB4},
    {"OptionComma", 51, ",", Alt, 43, "∞", 0xFF},
    {"OptionMinus", 53, "-", Alt, 44, "–", 0x9A},
    {"OptionN", 49, "n", Alt, 45, "", 0x7E},
    {"OptionPeriod", 52, ".", Alt, 47, "…", 0xBF},
    {"BackTab", 15, "", Shift, 48, "\x19", 0x14},
    {"OptionLess", 86, "<", Alt, 50, "≤", 0xC5},
    {"ShiftOptionLess", 86, ">", Shift | Alt, 50, "≥", 0xC6},
    {"Backspace", 14, "\b", None, 51, "\x7f", 0x7F},
    {"KeypadClear", 69, "", None, 71, "\uF739", 0x1B},
    {"KeypadEnter", 96, "\r", None, 76, "\x03", 0x0D},
    {"OptionKeypad0", 82, "0", Alt, 82, "0", 0xD8},
    {"OptionKeypad1", 79, "1", Alt, 83, "1", 0xB9},
    {"OptionKeypad2", 80, "2", Alt, 84, "2", 0xB2},
    {"OptionKeypad3", 81, "3", Alt, 85, "3", 0xB3},
    {"OptionKeypad4", 75, "4", Alt, 86, "4", 0xAA},
    {"OptionKeypad5", 76, "5", Alt, 87, "5", 0xD7},
    {"OptionKeypad6", 77, "6", Alt, 88, "6", 0xBA},
    {"OptionKeypad7", 71, "7", Alt, 89, "7", 0xE5},
    {"OptionKeypad8", 72, "8", Alt, 91, "8", 0xE6},
    {"OptionKeypad9", 73, "9", Alt, 92, "9", 0xBC},
    {"ControlKeypad7", 71, "7", Control, 89, "7", 0, false, 0},
    {"ControlKeypad8", 72, "8", Control, 91, "8", 0, false, 2},
    {"ControlKeypad9", 73, "9", Control, 92, "9", 0, false, 1},
    {"Home", 102, "", None, 115, "\uF729", 2, true},
    {"PageUp", 104, "", None, 116, "\uF72C", 18, true},
    {"ForwardDelete", 111, "\x7f", None, 117, "\uF728", 7},
    {"End", 107, "", None, 119, "\uF72B", 5, true},
    {"PageDown", 109, "", None, 121, "\uF72D", 3, true},
    {"Left", 105, "", None, 123, "\uF702", 8, true},
    {"Right", 106, "", None, 124, "\uF703", 21, true},
    {"Down", 108, "", None, 125, "\uF701", 10, true},
    {"Up", 103, "", None, 126, "\uF700", 11, true},
};

// Each test is named from its case's Name. gtest requires these names to be unique within the
// suite and to consist of letters, digits and underscores, so a new row needs a fresh name of that
// form.
INSTANTIATE_TEST_SUITE_P(EveryRow, KeyTableRow, testing::ValuesIn(kRows),
                         [](const auto& info) { return String(info.param.Name); });

// Keys outside the table: the layout's characters and the function keys.
const KeyRowCase kGeneric[] = {
    {"Letter", 30, "a", None, 0, "a", 'a'},
    {"ShiftedLetter", 21, "Z", Shift, 16, "Z", 'Z'},
    {"Umlaut", 40, "ä", None, 39, "ä", 0xE4},
    {"AltGrAt", 16, "@", None, 12, "@", '@'},
    {"ControlC", 46, "c", Control, 8, "\x03", 3},
    {"ControlTypedByLayout", 46, "\x03", Control, 8, "\x03", 3},
    {"CommandQ", 16, "q", Meta, 12, "q", 'q'},
    {"Return", 28, "\r", None, 36, "\r", 13},
    {"Escape", 1, "\x1b", None, 53, "\x1b", 27},
    {"Tab", 15, "\t", None, 48, "\t", 9},
    {"Space", 57, " ", None, 49, " ", ' '},
    {"F1", 59, "", None, 122, "\uF704", 129},
    {"F12", 88, "", None, 111, "\uF70F", 140},
    {"Keypad7", 71, "", None, 89, "7", '7'},
    {"OptionLetterOutsideTheLayer", 34, "g", Alt, 5, "©", 0xA9},
};

// The suite prefix differs from EveryRow, so names here only have to be unique within kGeneric.
INSTANTIATE_TEST_SUITE_P(Generic, KeyTableRow, testing::ValuesIn(kGeneric),
                         [](const auto& info) { return String(info.param.Name); });

// Flag bit positions the host side is expected to set in ModifierFlags. key_events_test.cpp and
// input_line_test.cpp define the same positions again, so a change has to be made in all three.
constexpr uint64_t kShiftBit = 1u << 17, kControlBit = 1u << 18, kOptionBit = 1u << 19,
                   kCommandBit = 1u << 20, kPadBit = 1u << 21, kHelpBit = 1u << 22,
                   kFunctionBit = 1u << 23, kCapsBit = 1u << 16;

// Each case compares the whole flag word with EXPECT_EQ, so an extra bit fails as well as a
// missing one. For example, Shift plus left arrow (105) must give exactly the shift, pad and
// function bits.
TEST(HostKeys, ModifiersAndKeyGroupsSetTheirFlagBits) {
  struct Case {
    uint32_t ScanCode;
    unsigned Held;
    bool CapsLock;
    uint64_t Flags;
  } cases[] = {
      {30, Shift | Control | Alt | Meta, false, kShiftBit | kControlBit | kOptionBit | kCommandBit},
      {30, None, true, kCapsBit},
      {59, None, false, kFunctionBit},                // F1
      {105, Shift, false, kShiftBit | kPadBit | kFunctionBit},  // arrows are both
      {102, None, false, kFunctionBit},               // Home
      {110, None, false, kFunctionBit | kHelpBit},    // Insert is the help key
      {72, None, false, kPadBit},                     // keypad 8
      {96, None, false, kPadBit},                     // keypad Enter
  };
  // The press is built by hand here instead of with Press, because these cases need CapsLock and
  // leave Text unset.
  for (const Case& c : cases) {
    HostKeyPress press;
    press.ScanCode = c.ScanCode;
    press.Shift = c.Held & Shift;
    press.Control = c.Held & Control;
    press.Alt = c.Held & Alt;
    press.Meta = c.Held & Meta;
    press.CapsLock = c.CapsLock;
    EXPECT_EQ(host_TranslateKey(press).Event.ModifierFlags, c.Flags) << "scan code " << c.ScanCode;
  }
}

// A modifier key alone must yield a modifier-only result. On the press no modifier bool is set,
// yet the flag word must hold exactly that key's own bit; on the release it must not.
TEST(HostKeys, ModifierKeysAloneOnlyChangeFlags) {
  struct Case {
    uint32_t ScanCode;
    int64_t KeyCode;
    uint64_t Bit;
  } cases[] = {{42, 56, kShiftBit},   {54, 60, kShiftBit},     {29, 59, kControlBit},
               {97, 62, kControlBit}, {56, 58, kOptionBit},    {125, 55, kCommandBit},
               {126, 54, kCommandBit}, {58, 57, kCapsBit}};
  for (const Case& c : cases) {
    HostKeyPress press;
    press.ScanCode = c.ScanCode;
    // The desktop reports the modifiers from before the change.
    HostKeyTranslation down = host_TranslateKey(press);
    EXPECT_TRUE(down.ModifierOnly);
    EXPECT_EQ(down.Event.KeyCode, c.KeyCode);
    EXPECT_EQ(down.Event.ModifierFlags, c.Bit) << "scan code " << c.ScanCode;
    // On release every modifier bool reports held. The test checks only that the released key's
    // bit is cleared and leaves the other bits unchecked.
    press.Release = true;
    press.Shift = press.Control = press.Alt = press.Meta = true;
    HostKeyTranslation up = host_TranslateKey(press);
    EXPECT_TRUE(up.ModifierOnly);
    EXPECT_EQ(up.Event.ModifierFlags & c.Bit, 0u) << "scan code " << c.ScanCode;
  }
}

// Scan code 240 is expected to have no key code, so it gets host_UnknownKeyCode. Its layout text
// "x" still passes through t_TranslateKey with flags 0 and becomes the value 'x'.
TEST(HostKeys, UnknownKeysTypeTheirLayoutCharacters) {
  HostKeyPress press;
  press.ScanCode = 240;
  press.Text = "x";
  const HostKeyTranslation t = host_TranslateKey(press);
  EXPECT_EQ(t.Event.KeyCode, host_UnknownKeyCode);
  EXPECT_EQ(t.Event.Characters, "x");
  EXPECT_EQ(t_TranslateKey(t.Event.KeyCode, t.Event.Characters, 0).Value, 'x');
}

// Round trip over scan codes 1 to 255: every scan code that has a key code must map back to
// itself. This also means no two scan codes may share a key code, since host_ScanCodeOf can return
// only one of them.
TEST(HostKeys, ScanCodesAndKeyCodesMapBothWays) {
  for (uint32_t scan = 1; scan < 256; ++scan) {
    const int64_t code = host_VirtualKeyCode(scan);
    if (code == host_UnknownKeyCode) continue;
    EXPECT_EQ(host_ScanCodeOf(code), scan) << "scan code " << scan;
  }
  // 0 is the expected answer for a key code that no scan code produces.
  EXPECT_EQ(host_ScanCodeOf(63), 0u);  // the fn key has no PC key
}

}  // namespace

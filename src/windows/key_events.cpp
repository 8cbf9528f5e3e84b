#include "windows/key_events.h"

#include <array>
#include <chrono>
#include <thread>

#include "tools/threads.h"
#include "tools/unicode_text.h"
#include "windows/cursor_screen.h"
#include "windows/key_codes.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"

namespace {

constexpr uint64_t kShiftFlag = 1u << 17;
constexpr uint64_t kControlFlag = 1u << 18;
constexpr uint64_t kOptionFlag = 1u << 19;
constexpr int64_t kFirstFunctionKey = 0xF704;

// Host key codes of the keys that type no character of their own.
enum HostKey : int64_t {
  kDeleteKey = 51,
  kKeypadClear = 71,
  kKeypadEnter = 76,
  kKeypad0 = 82, kKeypad1, kKeypad2, kKeypad3, kKeypad4, kKeypad5, kKeypad6, kKeypad7,
  kKeypad8 = 91, kKeypad9,
  kHomeKey = 115, kPageUpKey, kForwardDeleteKey,
  kEndKey = 119,
  kPageDownKey = 121,
  kLeftKey = 123, kRightKey, kDownKey, kUpKey,
};

// When a row of the key table applies.
enum class When : uint8_t {
  Char,              // the key produced exactly the row's character
  CharOption,        // that character, with option held
  NoChar,            // the key produced no character (v = 0)
  NoCharShift,       // no character, shift held
  NoCharOption,      // no character, option held
  Always,
  Option,            // option held
  ControlNotOption,  // control held, option not: no event, output redirected
};

struct KeyRow {
  int64_t KeyCode;
  When Condition;
  int64_t Char;      // for Char and CharOption
  int64_t Value;     // the key value; for ControlNotOption the output selector
  bool Cursor = false;
};

// Keys whose value is not their character: option letters of a US layout that
// map onto the program's own character set, the keypad, and the cursor and
// editing keys. Rows of one key code are tried in order.
constexpr KeyRow kKeyTable[] = {
    {0, When::Char, 0x00E5, 0xB0},    {1, When::Char, 0x201A, 0xA8},
    {2, When::Char, 0x2202, 0xAD},    {3, When::Char, 0x0192, 0x82},
    {4, When::Char, 0x00AA, 0x83},    {7, When::Char, 0x2248, 0x84},
    {9, When::Char, 0x221A, 0xFD},    {10, When::NoChar, 0, 0x5E},
    {11, When::Char, 0x222B, 0xDE},   {13, When::Char, 0x2211, 0xDD},
    {14, When::Char, 0x20AC, 0xA4},   {16, When::Char, 0x03A9, 0x80},
    {17, When::Char, 0x2020, 0xBD},   {19, When::Char, 0x201C, 0xA3},
    {24, When::NoCharShift, 0, 0x60}, {24, When::NoChar, 0, 0xB4},
    {27, When::Char, 0x00BF, 0xA6},   {29, When::Char, 0x2260, 0xAC},
    {32, When::NoChar, 0, 0xAF},      {33, When::Char, 0x2022, 0xB8},
    {34, When::Char, 0x2044, 0x81},   {35, When::Char, 0x03C0, 0xF0},
    {35, When::Char, 0x220F, 0xD0},   {37, When::CharOption, 0x0C, 0x00},
    {38, When::Char, 0x00BA, 0xB7},   {40, When::Char, 0x2206, 0xFE},
    {41, When::Char, 0x0153, 0xBE},   {42, When::Char, 0x2018, 0xB4},
    {43, When::Char, 0x221E, 0xFF},   {44, When::Char, 0x2013, 0x9A},
    {45, When::NoCharOption, 0, 0x7E}, {47, When::Char, 0x2026, 0xBF},
    {48, When::Char, 0x19, 0x14},     {50, When::Char, 0x2264, 0xC5},
    {50, When::Char, 0x2265, 0xC6},
    {kDeleteKey, When::Always, 0, t_KeyDelete},
    {kKeypadClear, When::Always, 0, t_KeyEscape},
    {kKeypadEnter, When::Always, 0, t_KeyReturn},
    {kKeypad0, When::Option, 0, 0xD8}, {kKeypad1, When::Option, 0, 0xB9},
    {kKeypad2, When::Option, 0, 0xB2}, {kKeypad3, When::Option, 0, 0xB3},
    {kKeypad4, When::Option, 0, 0xAA}, {kKeypad5, When::Option, 0, 0xD7},
    {kKeypad6, When::Option, 0, 0xBA}, {kKeypad7, When::Option, 0, 0xE5},
    {kKeypad8, When::Option, 0, 0xE6}, {kKeypad9, When::Option, 0, 0xBC},
    // Control with keypad 7, 8 or 9: text output nowhere, to standard output, to the window.
    {kKeypad7, When::ControlNotOption, 0, 0},
    {kKeypad8, When::ControlNotOption, 0, t_OutputToStandardOutput},
    {kKeypad9, When::ControlNotOption, 0, t_OutputToWindow},
    {kHomeKey, When::Always, 0, t_KeyHome, true},
    {kPageUpKey, When::Always, 0, t_KeyPageUp, true},
    {kForwardDeleteKey, When::Always, 0, t_KeyForwardDelete},
    {kEndKey, When::Always, 0, t_KeyEnd, true},
    {kPageDownKey, When::Always, 0, t_KeyPageDown, true},
    {kLeftKey, When::Always, 0, t_KeyLeft, true},
    {kRightKey, When::Always, 0, t_KeyRight, true},
    {kDownKey, When::Always, 0, t_KeyDown, true},
    {kUpKey, When::Always, 0, t_KeyUp, true},
};

bool Applies(const KeyRow& row, int64_t v, uint64_t flags) {
  const bool shift = flags & kShiftFlag, control = flags & kControlFlag,
             option = flags & kOptionFlag;
  switch (row.Condition) {
    case When::Char: return v == row.Char;
    case When::CharOption: return v == row.Char && option;
    case When::NoChar: return v == 0;
    case When::NoCharShift: return v == 0 && shift;
    case When::NoCharOption: return v == 0 && option;
    case When::Always: return true;
    case When::Option: return option;
    case When::ControlNotOption: return control && !option;
  }
  return false;
}

int64_t FirstScalar(const String& characters) {
  if (characters.empty()) return 0;
  size_t i = 0;
  return static_cast<int64_t>(nextscalar(characters, i));
}

bool Bit(uint64_t flags, int n) { return ((flags >> n) & 1) != 0; }

}  // namespace

t_KeyTranslation t_TranslateKey(int64_t keycode, const String& characters, uint64_t flags) {
  const int64_t v = FirstScalar(characters);
  if (keycode >= 0 && keycode <= 126) {
    for (const KeyRow& row : kKeyTable) {
      if (row.KeyCode != keycode || !Applies(row, v, flags)) continue;
      t_KeyTranslation key;
      if (row.Condition == When::ControlNotOption) {
        key.Redirect = row.Value;
      } else {
        key.Queued = true;
        key.Value = row.Value;
        key.CursorKey = row.Cursor;
      }
      return key;
    }
  }
  t_KeyTranslation key;
  if (v <= 255) {
    key.Queued = true;
    key.Value = v;
  } else if (v >= kFirstFunctionKey) {
    key.Queued = true;
    key.Value = 129 + (v - kFirstFunctionKey);
    key.FunctionKey = true;
  }
  return key;
}

void t_KeyEventHandler(uint8_t window, const HostKeyEvent& event) {
  const uint64_t flags = event.ModifierFlags;
  t_StoreModifierFlags(flags);
  const t_KeyTranslation key = t_TranslateKey(event.KeyCode, event.Characters, flags);
  if (key.Redirect) t_RedirectOutput(window, *key.Redirect);
  if (!key.Queued) {
    t_KeyQueue.RefreshAvailable();
    return;
  }
  t_Event record;
  record.Kind = 1;
  record.Index = event.KeyCode;
  record.Description = event.Characters;
  record.Value = key.Value;
  record.Window = window;
  record.Time = t_EventTime();
  t_SetEventModifiers(record, flags);
  record.FnPressed = Bit(flags, 23);
  record.CursorKeyPressed = key.CursorKey;
  record.FunctionKeyPressed = key.FunctionKey;
  t_KeyQueue.Append(std::move(record));
}

void viewFlagsChanged(const HostKeyEvent& event) { t_StoreModifierFlags(event.ModifierFlags); }

String t_GetKey(uint8_t window) {
  for (;;) {
    if (!t_KeyAvailable.load(std::memory_order_relaxed)) {
      t_CursorOn(window);
      while (!t_KeyAvailable.load(std::memory_order_relaxed)) {
        endthreadifstopping();  // no key comes any more
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      t_CursorOff(window);
    }
    auto key = t_KeyQueue.Take();  // empty when another reader was first
    if (!key || key->Value < 0) continue;
    String text;
    const bool scalar = key->Value <= 0x10FFFF && isunicodescalar(static_cast<uint32_t>(key->Value));
    appendscalar(text, scalar ? static_cast<char32_t>(key->Value) : U'\0');
    return text;
  }
}

/*
 * Line editing for the input field of a text window, plus the escaped form that carries characters
 * above 255 through the key queue. t_InputForm prints the prompt and records the field's start
 * (InputHpos, InputVpos) in the window. It then fills InputString from the preset and reads keys,
 * sending each to t_InputEdit until Return or Escape. t_InputEdit moves the cursor, deletes and
 * redraws, and sends printable keys to t_InputInsert, which applies the length limit and the
 * mode's filter. The field is held as UTF-8 in the window and turned into scalars for each edit,
 * so a cursor position counts scalars, not bytes.
 */
#include "windows/input_line.h"

#include <string>

#include "tools/number_text.h"
#include "tools/startup_tables.h"
#include "tools/string_functions.h"
#include "tools/unicode_text.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/host_pasteboard.h"
#include "windows/key_codes.h"
#include "windows/text_output.h"
#include "windows/window_table.h"

namespace {

// The field's text is edited as a row of scalars: one per typed key and one
// per screen cell.
std::u32string Scalars(const String& text) {
  // nextscalar advances i past each scalar it decodes, so every pass of the loop takes one.
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) out.push_back(nextscalar(text, i));
  return out;
}

String Utf8(const std::u32string& scalars) {
  String out;
  for (char32_t c : scalars) appendscalar(out, c);
  return out;
}

// The scalar of a code; U+0000 for a code that is none.
char32_t ScalarOf(int64_t code) {
  return code >= 0 && code <= 0x10FFFF && isunicodescalar(static_cast<uint32_t>(code))
             ? static_cast<char32_t>(code)
             : U'\0';
}

bool IsDigit(int64_t c) { return c >= '0' && c <= '9'; }

// Measured from InputString after an edit, so the final cursor clamp in t_InputEdit sees the new
// length.
int64_t Length(const t_Window& w) { return static_cast<int64_t>(Scalars(w.InputString).size()); }

// Redraws text from the start of the field with control characters visible.
void Redraw(uint8_t window, t_Window& w, const String& text) {
  // Only the column is reset; callers set TextVpos to the field's row first.
  w.TextHpos = w.InputHpos;
  w.TextDisplayMode = t_DisplayColourControls;
  t_Print(window, text);
  w.TextDisplayMode = t_DisplayNormal;
}

// For "ab cd" with the cursor at 0, pos becomes 1, passes 'a' and 'b' and stops after the space at
// 3, the start of "cd".
void WordRight(t_Window& w, const std::u32string& text) {
  const int64_t length = static_cast<int64_t>(text.size());
  int64_t pos = w.InputCursorPos;
  if (pos >= length) return;
  ++pos;
  while (pos < length && text[static_cast<size_t>(pos - 1)] != U' ') ++pos;
  w.InputCursorPos = pos;
}

// For "ab cd" with the cursor at 5, pos goes back to 3, just after the space; a second call from 3
// reaches 0.
void WordLeft(t_Window& w, const std::u32string& text) {
  int64_t pos = std::min<int64_t>(w.InputCursorPos, static_cast<int64_t>(text.size()));
  if (pos <= 0) return;
  --pos;
  while (pos > 0 && text[static_cast<size_t>(pos - 1)] != U' ') --pos;
  w.InputCursorPos = pos;
}

void Paste() {
  // An empty pasteboard gives no keys; the text is escaped first so that characters above 255 can
  // travel as key events.
  const String text = host_Pasteboard().GetString().value_or("");
  t_QueueTextAsKeys(firstline(t_EscapeText(text)));
}

int64_t KeyCode(uint8_t window) { return asc(t_GetKey(window)); }

// control-^: up to three digits typed give a character code.
void DecimalEntry(uint8_t window, t_Window& w) {
  // A key that is not a digit ends the entry and is not inserted. "6","5","x" inserts 65. A result
  // below the mode's lowest code, or above 255 such as "300", inserts nothing.
  int64_t key = KeyCode(window);
  if (!IsDigit(key)) return;
  int64_t number = key - '0';
  for (int digits = 1; digits < 3; ++digits) {
    key = KeyCode(window);
    if (!IsDigit(key)) break;
    number = number * 10 + (key - '0');
  }
  const int64_t lowest = w.InputMode == t_InputModeControl ? 1 : 32;
  if (number >= lowest && number <= 255) t_InputInsert(window, number);
}

// Whether the input filter takes the character; it may change it (mode 3
// takes "." as ",").
bool Filter(const t_Window& w, const std::u32string& text, int64_t& code) {
  // Decimal mode lowercases the key, turns "." into ",", and allows one comma and one "e". A minus
  // is allowed at the start or right after "e": typing "-" after "1e" at position 2 is accepted
  // because text[1] is 'e'. Range mode allows one minus, never first, as in "10-20".
  const int64_t pos = w.InputCursorPos;
  const auto holds = [&text](char32_t c) { return text.find(c) != std::u32string::npos; };
  switch (w.InputMode) {
    case t_InputModeInteger:
      return IsDigit(code) || (code == '-' && pos == 0);
    case t_InputModeDecimal: {
      code = lowerchar(code);
      if (IsDigit(code)) return true;
      if (code == '.' || code == ',') {
        code = ',';
        return !holds(U',');
      }
      if (code == 'e') return !holds(U'e');
      if (code == '-')
        return pos == 0 || (pos <= static_cast<int64_t>(text.size()) &&
                            text[static_cast<size_t>(pos - 1)] == U'e');
      return false;
    }
    case t_InputModeRange:
      return IsDigit(code) || (code == '-' && pos != 0 && !holds(U'-'));
    default:
      return code != 0;
  }
}

}  // namespace

// For a window that is not a text window the guard fails and the result is "". With maxcharacters
// 4, a preset "abcdef" becomes "abcd" and the cursor is at 4.
String t_InputForm(uint8_t window, const String& prompt, const String& preset, bool displayonly,
                   int64_t inputmode, int64_t maxcharacters) {
  t_Window* w = t_GuardTextWindow("t_InputForm", window);
  if (!w) return "";
  w->TextDisplayMode = t_DisplayColourControls;
  t_Print(window, prompt);
  w->TextDisplayMode = t_DisplayNormal;
  w->InputHpos = w->TextHpos;
  w->InputVpos = w->TextVpos;
  w->InputMode = inputmode;
  w->InputMaxCharacters = maxcharacters;
  std::u32string text = Scalars(preset);
  if (maxcharacters < 1)
    text.clear();
  else if (static_cast<int64_t>(text.size()) > maxcharacters)
    text.resize(static_cast<size_t>(maxcharacters));
  w->InputString = Utf8(text);
  w->InputFinished = false;
  w->InputCursorPos = static_cast<int64_t>(text.size());
  // A preset may be a file name: its control characters are shown as every
  // later redraw of the field shows them, never executed.
  Redraw(window, *w, w->InputString);
  // The cursor is placed before every key is read. Escape empties InputString, so the form returns
  // "" on Escape and the text on Return.
  if (!displayonly) {
    int64_t key = 0;
    do {
      t_InputEdit(window, t_InputPlaceCursor);
      key = KeyCode(window);
      t_InputEdit(window, key);
    } while (key != t_KeyReturn && key != t_KeyEscape);
    t_Cr(window);
  }
  // With displayonly no key is read and the trimmed preset is returned.
  return w->InputString;
}

void t_InputEdit(uint8_t window, int64_t key) {
  t_Window* w = t_GuardTextWindow("t_InputEdit", window);
  if (!w) return;
  std::u32string text = Scalars(w->InputString);
  const int64_t length = static_cast<int64_t>(text.size());
  // pos is clamped for indexing the text; the column below still uses the stored cursor.
  const int64_t pos = std::clamp<int64_t>(w->InputCursorPos, 0, length);
  w->TextVpos = w->InputVpos;
  w->TextHpos = w->InputHpos + w->InputCursorPos;

  // Every key code from 32 up is inserted except Delete, so special keys handled below have codes
  // under 32 or equal to Delete.
  if (key >= 32 && key != t_KeyDelete) {
    t_InputInsert(window, key);
  } else {
    switch (key) {
      case t_InputRedraw:
        Redraw(window, *w, w->InputString);
        w->TextHpos = w->InputHpos + w->InputCursorPos;
        break;
      case t_KeyControl('A'): case t_KeyHome: case t_KeyUp: case t_KeyPageUp:
        w->InputCursorPos = 0;
        break;
      case t_KeyPageDown: case t_KeyEnd: case t_KeyControl('F'): case t_KeyDown:
        w->InputCursorPos = length;
        break;
      case t_KeyControl('D'): WordRight(*w, text); break;
      // The extra space blanks the cell left free at the end by the removed character.
      case t_KeyForwardDelete:
        if (pos < length) text.erase(static_cast<size_t>(pos), 1);
        w->InputString = Utf8(text);
        Redraw(window, *w, w->InputString + " ");
        break;
      // This may go to -1; the clamp at the end brings it back to 0.
      case t_KeyLeft: w->InputCursorPos = w->InputCursorPos - 1; break;
      case t_KeyControl('L'): {
        HostPasteboard& pasteboard = host_Pasteboard();
        pasteboard.Clear();
        // The pasteboard gets the escape groups turned back into characters.
        pasteboard.SetString(t_ExpandEscapes(w->InputString));
        break;
      }
      case t_KeyReturn: w->InputFinished = true; break;
      case t_KeyControl('S'): WordLeft(*w, text); break;
      case t_KeyRight: w->InputCursorPos = w->InputCursorPos + 1; break;
      case t_KeyControl('V'): Paste(); break;
      // Cuts everything before the cursor. "hello" with the cursor at 2 becomes "llo", and two
      // spaces are drawn after it to cover the old tail.
      case t_KeyControl('X'):
        text.erase(0, static_cast<size_t>(pos));
        w->InputString = Utf8(text);
        w->InputCursorPos = 0;
        Redraw(window, *w, w->InputString + String(static_cast<size_t>(length) - text.size(), ' '));
        break;
      case t_KeyControl('Z'):
        w->InputString = "";
        w->InputCursorPos = 0;
        w->TextHpos = w->InputHpos;
        t_PrintSpc(window, length);
        break;
      // Clears the field and blanks its old cells, but does not mark the input finished.
      case t_KeyEscape:
        w->InputString = "";
        w->InputFinished = false;
        w->TextHpos = w->InputHpos;
        t_Print(window, Bytes(static_cast<size_t>(length), ' '));
        break;
      case t_KeyControl('^'): DecimalEntry(window, *w); break;
      case t_InputPlaceCursor: w->TextHpos = w->InputHpos + w->InputCursorPos; break;
      // The cursor is decremented even at 0; the final clamp keeps it at 0.
      case t_KeyDelete:
        if (pos > 0) text.erase(static_cast<size_t>(pos - 1), 1);
        w->InputString = Utf8(text);
        w->InputCursorPos = w->InputCursorPos - 1;
        Redraw(window, *w, w->InputString + " ");
        break;
      default: break;
    }
  }
  // Keeps the cursor within 0 to the field's new length after any key.
  w->InputCursorPos = std::clamp<int64_t>(w->InputCursorPos, 0, Length(*w));
}

void t_InputInsert(uint8_t window, int64_t code) {
  t_Window* w = t_GuardTextWindow("t_InputInsert", window);
  if (!w) return;
  std::u32string text = Scalars(w->InputString);
  const int64_t n = static_cast<int64_t>(text.size());
  // With InputHpos 10 and 5 scalars, a character is inserted when TextLastColumn is 16 (15 < 16)
  // and refused once the field holds 6.
  if (!(w->InputHpos + n < w->TextLastColumn && n < w->InputMaxCharacters)) return;
  if (!Filter(*w, text, code)) return;
  const int64_t pos = std::clamp<int64_t>(w->InputCursorPos, 0, n);
  text.insert(static_cast<size_t>(pos), 1, ScalarOf(code));
  w->InputString = Utf8(text);
  w->InputCursorPos = pos + 1;
  Redraw(window, *w, w->InputString);
}

// Sets the string only: no redraw, and the cursor is left where it is.
void t_InputSetString(uint8_t window, const String& text) {
  if (t_Window* w = t_GuardWindow("t_InputSetString", window)) w->InputString = text;
}

String t_InputGetString(uint8_t window) {
  t_Window* w = t_GuardWindow("t_InputGetString", window);
  return w ? w->InputString : "";
}

int64_t t_InputGetMaxCharacters(uint8_t window) {
  t_Window* w = t_GuardWindow("t_InputGetMaxCharacters", window);
  return w ? static_cast<int64_t>(w->InputMaxCharacters) : 0;
}

// ---- Escaped text ----

String t_ExpandEscapes(const String& text) {
  // ESC opens a group and GS (group separator) closes it.
  constexpr char32_t kEsc = 27, kGs = 29;
  // An ESC with no later GS, or with GS right after it, is kept as it is.
  std::u32string s = Scalars(text);
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != kEsc) {
      ++i;
      continue;
    }
    const size_t gs = s.find(kGs, i + 1);
    if (gs == std::u32string::npos || gs == i + 1) {
      ++i;
      continue;
    }
    uint64_t value = 0;
    for (size_t k = i + 1; k < gs; ++k) {
      // The index is taken modulo 128; a negative entry ends the digits, and any characters after
      // them up to GS are dropped with the group.
      const int64_t digit = g_HexValues[s[k] % 128];
      if (digit < 0) break;
      // The cap stops overflow; 0x110000 is not a scalar, so ScalarOf turns it into U+0000.
      value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), 0x110000);
    }
    // The whole group from ESC to GS becomes one scalar, and i stays put. ESC "41" GS becomes
    // U+0041.
    s.replace(i, gs - i + 1, 1, ScalarOf(static_cast<int64_t>(value)));
    // The produced character is looked at again: it may itself start a group.
  }
  return Utf8(s);
}

// Each scalar above 255 becomes ESC, the digits hex4bytes gives for its low 16 bits, and GS. A
// newline becomes a carriage return so that it is queued as a Return key.
String t_EscapeText(const String& text) {
  String out;
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = nextscalar(text, i);
    if (c > 255) {
      out.push_back('\x1b');
      const Bytes digits = hex4bytes(static_cast<int64_t>(c & 0xFFFF));
      out.append(digits.begin(), digits.end());
      out.push_back('\x1d');
    } else {
      appendscalar(out, c == U'\n' ? U'\r' : c);
    }
  }
  return out;
}

// One key event per grapheme cluster, the text between two neighbouring bounds, always for window
// 1. The queue's availability is refreshed once, after all keys are appended.
void t_QueueTextAsKeys(const String& text) {
  const std::vector<size_t> bounds = graphemebounds(text);
  for (size_t k = 0; k + 1 < bounds.size(); ++k) {
    t_Event key = t_EventDefault();
    key.Kind = 1;
    key.Description = text.substr(bounds[k], bounds[k + 1] - bounds[k]);
    key.Value = asc(key.Description);
    key.Window = 1;
    key.Time = t_EventTime();
    t_KeyQueue.Append(std::move(key));
  }
  t_KeyQueue.RefreshAvailable();
}

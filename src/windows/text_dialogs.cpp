/*
 * Builds text-mode dialog pieces purely from cursor moves, display modes and attribute calls on a
 * window's text output. t_Dialog draws the frame in frame display mode and the title through
 * t_DialogField, then narrows the text area to the box's inside. t_DrawBanner relies on output
 * wrapping at the area's edge to draw its star box, and t_ShowStartBanner fills it from the g_
 * texts. t_GetMouseText turns a queued click's pixels into text cells by the window font, and
 * t_AskKey prints a two-key prompt and reads one key.
 */
#include "windows/text_dialogs.h"

#include "tools/number_text.h"
#include "tools/string_functions.h"
#include "tools/unicode_text.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/fonts.h"
#include "windows/key_codes.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

// Never destroyed: the program thread may still show the banner while
// exit() runs.
String& g_ProgramTag = *new String("KorProgram");
// Stored times 100, so 100 is shown as "1.00".
int64_t g_Version = 100;
String& g_ProgramName = *new String("Programm");
String& g_BannerNote = *new String("Ein Werkzeug zum Schreiben, Assemblieren und Ausführen von Maschinenprogrammen");

namespace {

// Font codes printed around a title: the fill on either side and the bar's two ends.
constexpr uint8_t kFrameFill = 159;
constexpr uint8_t kBarLeftEnd = 18, kBarRightEnd = 19;

// Counts grapheme clusters; the bounds list holds one entry more than there are clusters.
int64_t Characters(const String& text) {
  return static_cast<int64_t>(graphemebounds(text).size()) - 1;
}

// Prints nothing for a count of zero or below.
void PrintCodes(uint8_t window, int64_t count, uint8_t code) {
  if (count > 0) t_Print(window, Bytes(static_cast<size_t>(count), code));
}

}  // namespace

// The display mode is saved and restored at the end, but the text area stays narrowed to the
// inside. t_FullArea comes first so that the t_Htab columns below are window columns. For example,
// left 5 and right 30 give a title field of 24 cells between the corners, a bottom edge of 24
// cells at columns 6 to 29, and an inside of columns 6 to 29.
void t_Dialog(uint8_t window, const String& title, int64_t left, int64_t top, int64_t right,
              int64_t bottom) {
  t_Window* w = t_GuardTextWindow("t_Dialog", window);
  if (!w) return;
  const int64_t kept = w->TextDisplayMode;
  t_FullArea(window);
  // The frame display mode draws "k", "j" and "l" as the frame's glyphs.
  w->TextDisplayMode = t_DisplayFrame;
  t_Vtab(window, top);
  t_Htab(window, left);
  t_Print(window, String("k"));
  // Normal mode is used so that the title's letters print as themselves, not as frame glyphs.
  w->TextDisplayMode = t_DisplayNormal;
  t_DialogField(window, title, right - left - 1);
  w->TextDisplayMode = t_DisplayFrame;
  t_Print(window, String("j"));
  for (int64_t y = top + 1; y <= bottom - 1; ++y) {
    t_Vtab(window, y);
    t_Htab(window, left);
    t_Print(window, String("k"));
    t_Htab(window, right);
    t_Print(window, String("j"));
  }
  t_Vtab(window, bottom);
  t_Htab(window, left + 1);
  if (right - left - 1 > 0) t_Print(window, String(static_cast<size_t>(right - left - 1), 'l'));
  w->TextDisplayMode = t_DisplayNormal;
  t_Area(window, left + 1, top + 1, right - 1, bottom - 1);
  t_CursorHome(window);
  t_ClearEndOfWindow(window);
  // Restores the caller's display mode only after the inside has been cleared.
  w->TextDisplayMode = kept;
}

// The width minus 4 leaves room for the two spaces and the two bar ends. For example, width 24 and
// title "Datei" give s = " Datei " (7 cells), pad 17, leftfill 7 and rightfill 8, for a total of 7
// + 1 + 7 + 1 + 8 = 24.
void t_DialogField(uint8_t window, const String& text, int64_t width) {
  const int64_t room = width - 4;
  const String cut = room < 1 ? String() : left(text, room);
  const String s = " " + cut + " ";
  const int64_t pad = width - Characters(s);
  const int64_t leftfill = (pad - 2) / 2;  // C++ division rounds towards zero
  const int64_t rightfill = pad - 2 - leftfill;
  t_Normal(window);
  PrintCodes(window, leftfill, kFrameFill);
  // t_PrintSymbol leaves the cursor where it is, so the cursor is moved by hand after each bar
  // end.
  t_PrintSymbol(window, kBarLeftEnd);
  t_CursorRight(window);
  t_Inverse(window);
  t_Print(window, s);
  t_Normal(window);
  t_PrintSymbol(window, kBarRightEnd);
  t_CursorRight(window);
  PrintCodes(window, rightfill, kFrameFill);
}

// The click is removed from the queue before the font is checked, so a zero-size font discards it.
// With a font 8 pixels wide, ClickX 17 gives 17 / 8 + 1 = column 3.
std::pair<int64_t, int64_t> t_GetMouseText(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_GetMouseText", window);
  if (!w) return {-1, -1};
  auto click = t_MouseQueue.TakeFirst([window](const t_Event& e) { return e.Window == window; });
  if (!click) return {-1, -1};
  const int64_t width = w->Font.Width, height = w->Font.Height;
  if (width <= 0 || height <= 0) return {-1, -1};
  return {click->ClickX / width + 1, click->ClickY / height + 1};
}

void t_DrawBanner(uint8_t window, const String& line1, const String& line2, bool inverse) {
  const int64_t columns = t_WindowPos(window, 4);
  const int64_t lastcolumn = t_WindowPos(window, 2);
  const int64_t firstline = t_WindowPos(window, 1);
  const auto stars = [window](int64_t n) {
    if (n > 0) t_Print(window, String(static_cast<size_t>(n), '*'));
  };
  t_CursorHome(window);
  t_ClearEndOfWindow(window);
  if (inverse) t_Inverse(window);
  // Output wraps at the end of the area: a full line of stars, five lines
  // with ten stars at each end, and a full line again.
  stars(columns + 10);
  for (int i = 0; i < 4; ++i) {
    t_ClearEndOfLine(window);
    t_Htab(window, lastcolumn - 9);
    stars(20);
  }
  t_ClearEndOfLine(window);
  t_Htab(window, lastcolumn - 9);
  stars(columns + 10);
  t_Vtab(window, firstline + 2);
  // Centres by halving both sizes. For example, columns 40 and a 10-character line give column 20
  // - 5 = 15.
  t_Htab(window, columns / 2 - Characters(line1) / 2);
  t_Print(window, line1);
  t_Vtab(window, firstline + 4);
  t_Htab(window, columns / 2 - Characters(line2) / 2);
  t_Print(window, line2);
  if (inverse) t_Normal(window);
  // Leaves the cursor at the start of the line below the box.
  t_Vtab(window, firstline + 6);
  t_Cr(window);
}

String t_VersionText() { return t_VersionText(g_Version); }

// Whatever separator formatnumber produces, a comma becomes a dot, so 411 is shown as "4.11".
String t_VersionText(int64_t version) {
  return replacestring(formatnumber(32, 1, 2, false, static_cast<double>(version) / 100), ",", ".", true);
}

// Each grapheme of the tag is followed by a space, so "Kor" becomes "K o r ", then two more spaces
// and the version.
void t_ShowStartBanner(uint8_t window) {
  String line1;
  const std::vector<size_t> bounds = graphemebounds(g_ProgramTag);
  for (size_t k = 0; k + 1 < bounds.size(); ++k)
    line1 += g_ProgramTag.substr(bounds[k], bounds[k + 1] - bounds[k]) + " ";
  line1 += "  " + t_VersionText();
  t_DrawBanner(window, line1, g_ProgramName + " " + g_BannerNote, true);
}

// The default key is shown inverse, and keys are compared in upper case. When the first key is the
// default, any key except the second key or Escape chooses it; otherwise only the first key does.
// With 'J' as the default and 'N' second, typing 'x' returns true and 'n' returns false.
bool t_AskKey(uint8_t window, const String& prompt, int64_t firstkey, const String& separator,
              int64_t secondkey, bool firstisdefault, const String& closing, bool echo) {
  t_Print(window, prompt);
  if (firstisdefault) t_Inverse(window);
  t_Print(window, chrstring(firstkey));
  t_Normal(window);
  t_Print(window, separator);
  if (!firstisdefault) t_Inverse(window);
  t_Print(window, chrstring(secondkey));
  t_Normal(window);
  t_Print(window, closing);
  const int64_t key = upperchar(asc(t_GetKey(window)));
  const bool first = firstisdefault ? !(key == upperchar(secondkey) || key == t_KeyEscape)
                                    : key == upperchar(firstkey);
  // Echoes the chosen key, not the key that was typed.
  if (echo) {
    t_Print(window, chrstring(first ? firstkey : secondkey));
    t_Cr(window);
  }
  return first;
}

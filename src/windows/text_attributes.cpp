// What text output works with: colours, inverse, display mode, border colour,
// the text area and the cursor position.
#include "windows/text_attributes.h"

#include <algorithm>

#include "tools/host.h"
#include "windows/cursor_screen.h"
#include "windows/host_windows.h"
#include "windows/window_table.h"

// Packs the foreground into the high nibble and the background into the low one. For example,
// foreground 18 and background 3 give 18 & 15 = 2, so TextColor is 0x23. RGBColor follows the
// foreground alone.
void t_Color(uint8_t window, Int foreground, Int background) {
  t_Window* w = t_GuardWindow("t_Color", window);
  if (!w) return;
  w->TextColor = uint8_t((foreground & 15) << 4 | (background & 15));
  w->RGBColor = t_PaletteRGBColor(foreground & 15);
}

// Changes only the high nibble; the background nibble already in TextColor is kept.
void t_Color(uint8_t window, Int color) {
  t_Window* w = t_GuardWindow("t_Color", window);
  if (!w) return;
  w->TextColor = uint8_t((color & 15) << 4 | (w->TextColor & 15));
  w->RGBColor = t_PaletteRGBColor(color & 15);
}

// The border colour is always stored. The host window's background changes only when a host window
// exists, and the call waits for the main thread to apply it, with each component scaled from
// 0..255 to 0..1.
void t_ColorBorder(uint8_t window, Int color) {
  t_Window* w = t_GuardWindow("t_ColorBorder", window);
  if (!w) return;
  const t_RGBColor rgb = t_PaletteRGBColor(color & 15);
  w->RGBColorBorder = rgb;
  HostWindow* host = w->Window;
  if (!host) return;
  const HostColor background{rgb.Red / 255.0, rgb.Green / 255.0, rgb.Blue / 255.0, 1.0};
  host_DispatchSync([host, background] { host->SetBackgroundColor(background); });
}

void t_Inverse(uint8_t window) {
  if (t_Window* w = t_GuardWindow("t_Inverse", window)) w->TextInverse = true;
}

void t_Normal(uint8_t window) {
  if (t_Window* w = t_GuardWindow("t_Normal", window)) w->TextInverse = false;
}

void t_Reverse(uint8_t window) {
  if (t_Window* w = t_GuardWindow("t_Reverse", window)) w->TextInverse = !w->TextInverse;
}

// The mode is stored as given, without any range check.
void t_DisplayMode(uint8_t window, Int mode) {
  if (t_Window* w = t_GuardWindow("t_DisplayMode", window)) w->TextDisplayMode = mode;
}

// Each pair is checked on its own, so an out-of-range column pair keeps the old columns while a
// valid line pair still applies. The cursor goes home in every case.
void t_Area(uint8_t window, Int left, Int top, Int right, Int bottom) {
  t_Window* w = t_GuardWindow("t_Area", window);
  if (!w) return;
  if (1 <= left && left <= right && right <= w->TextWidth) {
    w->TextFirstColumn = left;
    w->TextLastColumn = right;
  }
  if (1 <= top && top <= bottom && bottom <= w->TextHeight) {
    w->TextFirstLine = top;
    w->TextLastLine = bottom;
  }
  t_CursorHome(window);
}

void t_FullArea(uint8_t window) {
  t_Window* w = t_GuardWindow("t_FullArea", window);
  if (!w) return;
  w->TextFirstColumn = 1;
  w->TextLastColumn = Int(w->TextWidth);
  w->TextFirstLine = 1;
  w->TextLastLine = Int(w->TextHeight);
}

void t_MixedArea(uint8_t window) {
  t_Window* w = t_GuardWindow("t_MixedArea", window);
  if (!w) return;
  w->TextFirstColumn = 1;
  w->TextLastColumn = Int(w->TextWidth);
  // A window of fewer than five lines gets all its lines.
  w->TextFirstLine = std::max<Int>(1, w->TextHeight - 4);
  w->TextLastLine = Int(w->TextHeight);
}

// The column counts from the area's first column. With TextFirstColumn 5 and TextWidth 40, columns
// 1 to 36 are accepted, and column 3 sets TextHpos to 7.
void t_Htab(uint8_t window, Int column) {
  t_Window* w = t_GuardTextWindow("t_Htab", window);
  if (!w) return;
  // Compared as the columns left of the area's start, so no sum can overflow.
  if (column >= 1 && column <= w->TextWidth - w->TextFirstColumn + 1)
    w->TextHpos = w->TextFirstColumn + column - 1;
}

// Unlike t_Htab, the line is absolute in the window, not relative to the text area.
void t_Vtab(uint8_t window, Int line) {
  t_Window* w = t_GuardTextWindow("t_Vtab", window);
  if (!w) return;
  if (line >= 1 && line <= w->TextHeight) w->TextVpos = line;
}

// Reverses t_Htab's offset: TextHpos 7 with first column 5 gives 3. It returns 0 when the guard
// fails.
Int t_Hpos(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_Hpos", window);
  return w ? w->TextHpos - w->TextFirstColumn + 1 : 0;
}

Int t_Vpos(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_Vpos", window);
  return w ? Int(w->TextVpos) : 0;
}

// Checks only the number and Initialized rather than using the text-window guard. The mode is
// stored without checking it against t_OutputTarget.
void t_RedirectOutput(uint8_t window, Int mode) {
  t_Window* w = t_GuardNumber("t_RedirectOutput", window);
  if (!w) return;
  if (!w->Initialized) {
    t_LogNotInitialized("t_RedirectOutput", window);
    return;
  }
  w->TextRedirectOutput = mode;
}

// Lo-res graphics: pixels in the nibbles of the text cells' colour bytes, and
// quarter-cell pixels drawn with the block characters 0 to 14.
#include "windows/lores_graphics.h"

#include <cstdio>
#include <string>

#include "tools/log.h"
#include "windows/fonts.h"
#include "windows/terminal_memory.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"

namespace {

// Block character whose upper half shows the foreground, lower half the
// background: one cell, two lo-res pixels.
constexpr uint8_t kBlockCharacter = 3;
// Character code of a cell with no quarter set.
constexpr uint8_t kNoQuarters = 32;

// offset + factor * value + add, or -1 (off every screen) when the sum leaves
// the range of Int: coordinates come from emulated programs.
Int t_LoResCoordinate(Int offset, Int value, Int factor, Int add) {
  // The sum is taken in 128 bits, so value * factor plus the other terms cannot overflow int64.
  // For example, offset 3, value 5, factor 2 and add 1 give 14. A negative or oversized sum
  // becomes -1, which every bounds check below rejects as off the screen.
  __int128 sum = static_cast<__int128>(offset) + static_cast<__int128>(value) * factor + add;
  if (sum < 0 || sum > INT64_MAX) return -1;
  return static_cast<Int>(sum);
}

// The text block holds the characters in its first half and the colour bytes in its second, so
// half its length is the distance from a cell's character to its colour byte. For example, start 0
// and end 3999 give 2000.
Int t_ColorHalf(const t_Window& w) { return (w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1; }

// Columns and lines count from 1. Cell (1, 1) is offset 0, and (3, 2) in a 40-column window is
// offset 42.
Int t_CellOffset(const t_Window& w, Int column, Int line) {
  return (line - 1) * w.TextWidth + column - 1;
}

}  // namespace

void t_LoResSetPixel(Int x, Int y, t_Window& w, uint8_t window) {
  if (x < 0 || y < 0 || x >= w.TextWidth || y >= 2 * w.TextHeight) return;
  Int column = x + 1, line = y / 2 + 1;
  uint8_t old = t_VideoGet(w.TextMemoryStart + t_ColorHalf(w) + t_CellOffset(w, column, line));
  uint8_t ink = w.TextColor >> 4;
  uint8_t color = y % 2 == 0 ? static_cast<uint8_t>(ink << 4 | (old & 0x0F))
                             : static_cast<uint8_t>((old & 0xF0) | ink);
  t_PrintSymbol(window, kBlockCharacter, color, column, line);
}

// Uses the same mapping as t_LoResSetPixel. It returns -1 for a window above 7 or a point outside
// the screen, and otherwise the nibble 0..15.
Int t_LoResGetPixel(uint8_t window, Int x, Int y) {
  if (window > 7) return -1;
  const t_Window& w = t_WindowTable[window];
  if (x < 0 || y < 0 || x > w.TextWidth - 1 || y > 2 * w.TextHeight - 1) return -1;
  uint8_t color = t_VideoGet(w.TextMemoryStart + t_ColorHalf(w) + t_CellOffset(w, x + 1, y / 2 + 1));
  return y % 2 == 0 ? color >> 4 : color & 0x0F;
}

// The area layout is chosen before the cells are drawn. Each cell gets the block character with
// colour byte 0, so both of its pixels start at colour 0.
void t_Graphic(uint8_t window, bool fullScreen) {
  t_Window* w = t_GuardTextWindow("t_Graphic", window);
  if (w == nullptr) return;
  if (fullScreen) t_FullArea(window);
  else t_MixedArea(window);
  for (Int line = 1; line <= w->TextHeight; ++line)
    for (Int column = 1; column <= w->TextWidth; ++column)
      t_PrintSymbol(window, kBlockCharacter, 0, column, line);
}

void t_Plot(uint8_t window, Int x, Int y) {
  t_Window* w = t_GuardTextWindow("t_Plot", window);
  if (w == nullptr) return;
  Int ox = w->LoResOffsetX, oy = w->LoResOffsetY;
  // The offset is added unscaled after the coordinate is multiplied. Mode 1 plots pixels 2x and
  // 2x+1, and mode 2 the 2 by 2 block. For example, mode 2 with x 3, y 1 and zero offsets sets
  // (6,2), (7,2), (6,3) and (7,3). Mode 3 sets one quarter-cell pixel. Any other mode only logs.
  switch (w->LoResMode.load()) {
    case 0:
      t_LoResSetPixel(t_LoResCoordinate(ox, x, 1, 0), t_LoResCoordinate(oy, y, 1, 0), *w, window);
      break;
    case 1:
      for (Int dx = 0; dx < 2; ++dx)
        t_LoResSetPixel(t_LoResCoordinate(ox, x, 2, dx), t_LoResCoordinate(oy, y, 1, 0), *w, window);
      break;
    case 2:
      for (Int dy = 0; dy < 2; ++dy)
        for (Int dx = 0; dx < 2; ++dx)
          t_LoResSetPixel(t_LoResCoordinate(ox, x, 2, dx), t_LoResCoordinate(oy, y, 2, dy), *w,
                          window);
      break;
    case 3:
      t_PlotHalfSize(window, t_LoResCoordinate(ox, x, 1, 0), t_LoResCoordinate(oy, y, 1, 0), true);
      break;
    default:
      printlog("t_Plot: Illegal graphic mode.");
      break;
  }
}

Int t_Scrn(uint8_t window, Int x, Int y) {
  t_Window* w = t_GuardTextWindow("t_Scrn", window);
  if (w == nullptr) return -1;
  Int ox = w->LoResOffsetX, oy = w->LoResOffsetY;
  // Reads the top-left pixel of the scaled block that t_Plot would draw. Half-size mode 3 has no
  // colour to report, so it gives -1 like an unknown mode.
  switch (w->LoResMode.load()) {
    case 0:
      return t_LoResGetPixel(window, t_LoResCoordinate(ox, x, 1, 0), t_LoResCoordinate(oy, y, 1, 0));
    case 1:
      return t_LoResGetPixel(window, t_LoResCoordinate(ox, x, 2, 0), t_LoResCoordinate(oy, y, 1, 0));
    case 2:
      return t_LoResGetPixel(window, t_LoResCoordinate(ox, x, 2, 0), t_LoResCoordinate(oy, y, 2, 0));
    default:
      return -1;
  }
}

void t_PlotHalfSize(uint8_t window, Int x, Int y, bool set) {
  t_Window* w = t_GuardTextWindow("t_PlotHalfSize", window);
  if (w == nullptr) return;
  if (x < 0 || y < 0 || x >= 2 * w->TextWidth || y >= 2 * w->TextHeight) return;
  Int column = x / 2 + 1, line = y / 2 + 1;
  int quarter = static_cast<int>(x % 2 + 2 * (y % 2));
  uint8_t code = t_VideoGet(w->TextMemoryStart + t_CellOffset(*w, column, line));

  char hex[3];
  // Every call logs the cell's character code as two hex digits, together with the position and
  // quarter.
  std::snprintf(hex, sizeof hex, "%02X", code);
  printlog(std::string("t_PlotHalfSize: PixelByte = ") + hex + ", x = " + std::to_string(x) +
           ", y = " + std::to_string(y) + ", Plot position " + std::to_string(quarter));

  // A set quarter is a clear bit (3 - quarter); blank stands for all four clear.
  uint8_t bit = static_cast<uint8_t>(1 << (3 - quarter));
  // Setting turns a blank into 15 minus the quarter's bit; quarter 0 has bit 8, so a blank becomes
  // 7. Codes 1 to 14 lose the bit, and any other code is left as it is. Clearing adds the bit to
  // codes 0 to 14, and a result of 15 (no quarter set) goes back to blank.
  if (set) {
    if (code == kNoQuarters) code = static_cast<uint8_t>(15 & ~bit);
    else if (code >= 1 && code <= 14) code &= static_cast<uint8_t>(~bit);
  } else if (code <= 14) {
    code |= bit;
    if (code == 15) code = kNoQuarters;
  }
  // The cell is redrawn in TextColor even when its code did not change.
  t_PrintSymbol(window, code, w->TextColor, column, line);
}

void t_LoResMode(uint8_t window, Int mode) {
  // Only stores the mode; t_Plot logs any value it does not know.
  if (t_Window* w = t_GuardWindow("t_LoResMode", window)) w->LoResMode = mode;
}

void t_LoResOffset(uint8_t window, Int x, Int y) {
  // These are pixel offsets added after scaling; they are not multiplied by the mode's factor.
  if (t_Window* w = t_GuardWindow("t_LoResOffset", window)) {
    w->LoResOffsetX = x;
    w->LoResOffsetY = y;
  }
}

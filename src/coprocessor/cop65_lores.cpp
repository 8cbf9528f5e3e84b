#include "coprocessor/cop65_lores.h"

#include <algorithm>
#include <string>

#include "coprocessor/cop65_direct.h"
#include "tools/log.h"
#include "windows/lores_graphics.h"
#include "windows/window_table.h"

namespace {

// HLIN and VLIN draw on the 80 x 48 blocks of the standard console.
constexpr int64_t kLastColumn = 79;
constexpr int64_t kLastRow = 47;

// The text window of PrintChar: the whole console for TEXT, the bottom five
// lines below the graphics for GR; the cursor on the last line.
void setTextWindow(uint8_t top) {
  cpu65_SetDirectByte(cpu65_DPTextLeft, 0);
  cpu65_SetDirectByte(cpu65_DPTextRight, 80);
  cpu65_SetDirectByte(cpu65_DPTextTop, top);
  cpu65_SetDirectByte(cpu65_DPTextBottom, 25);
  cpu65_SetDirectByte(cpu65_DPCursorColumn, 0);
  cpu65_SetDirectByte(cpu65_DPCursorLine, 24);
}

// Coordinate plus offset; nothing when the sum leaves the window's range of
// Int (offsets may be anything a program set).
bool shifted(int64_t value, int64_t offset, int64_t& result) {
  return !__builtin_add_overflow(value, offset, &result);
}

}  // namespace

void cpu65_LoResPlot(int64_t x, int64_t y) {
  t_Window& w = t_WindowTable[0];
  if (!w.Initialized || !t_Ready.load() || w.TextMemoryStart < 0) {
    printlog("cpu65_LoResPlot: Window not initialized.");
    return;
  }
  int64_t column = 0, row = 0;
  if (!shifted(x, w.LoResOffsetX, column) || !shifted(y, w.LoResOffsetY, row)) return;
  t_LoResSetPixel(column, row, w, 0);
}

void cpu65_COP_0D() { cpu65_LoResPlot(cpu65_Y, cpu65_A); }

void cpu65_COP_0E() {
  const int64_t x1 = std::min<int64_t>(cpu65_Y, kLastColumn);
  const int64_t x2 = std::min<int64_t>(cpu65_GetDirectByte(cpu65_DPHLinEnd), kLastColumn);
  const int64_t y = std::min<int64_t>(cpu65_A, kLastRow);
  for (int64_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) cpu65_LoResPlot(x, y);
}

void cpu65_COP_0F() {
  const int64_t y1 = std::min<int64_t>(cpu65_A, kLastRow);
  const int64_t y2 = std::min<int64_t>(cpu65_GetDirectByte(cpu65_DPVLinEnd), kLastRow);
  const int64_t x = std::min<int64_t>(cpu65_Y, kLastColumn);
  for (int64_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) cpu65_LoResPlot(x, y);
}

void cpu65_COP_10() {
  setTextWindow(20);
  t_Graphic(t_StandardWindow.load(std::memory_order_relaxed), true);
}

void cpu65_COP_11() { setTextWindow(0); }

void cpu65_COP_15() {
  const int64_t color = t_Scrn(t_StandardWindow.load(std::memory_order_relaxed), cpu65_Y, cpu65_A);
  printlog("cpu65_COP_15: Y = " + std::to_string(cpu65_Y) + ", A = " + std::to_string(cpu65_A) +
           ", p = " + std::to_string(color));
  cpu65_A = static_cast<uint8_t>(color);
}

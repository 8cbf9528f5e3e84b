/*
 * Carries out the ROM BASIC's hi-res services on window 0. Each service takes its point from the
 * registers, draws in the colour byte held in the direct page, and leaves the pen at that point,
 * so HPLOTTO continues from the last plotted or drawn point. Clearing puts the pen back at 0,0.
 */
#include "coprocessor/cop65_hires.h"

#include "coprocessor/cop65_direct.h"
#include "windows/pixel_graphics.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"

namespace {

// The picture area of HFill: twenty text lines, above the five lines left
// for text.
constexpr int64_t kPictureLines = 20;

struct Point {
  int64_t X, Y;
};

// The horizontal coordinate is Y:X and the vertical one is B:A, high byte first in each pair; Y=1,
// X=2 gives X=258.
Point registerPoint() { return {cpu65_Y << 8 | cpu65_X, cpu65_B << 8 | cpu65_A}; }

void clearPicture(int64_t lines) {
  g_ClearScreen(0, cpu65_GetDirectByte(cpu65_DPHiResColor), lines);
  cpu65_SetDirectWord(cpu65_DPPenX, 0);
  cpu65_SetDirectWord(cpu65_DPPenY, 0);
}

void penTo(Point p) {
  cpu65_SetDirectWord(cpu65_DPPenX, p.X);
  cpu65_SetDirectWord(cpu65_DPPenY, p.Y);
}

void usePenColor() { t_Color(0, cpu65_GetDirectByte(cpu65_DPHiResColor)); }

}  // namespace

void cpu65_COP_46() { clearPicture(kPictureLines * t_WindowTable[0].Font.Height); }

void cpu65_COP_47() { clearPicture(-1); }

void cpu65_COP_49() {
  const Point p = registerPoint();
  const t_Window& w = t_WindowTable[0];
  // An out-of-range point sets V and changes neither the picture nor the pen; HPLOTTO makes no
  // such check.
  if (p.X >= w.Width || p.Y >= w.Height) {
    cpu65_FlagV = 1;
    return;
  }
  usePenColor();
  g_Plot(0, p.X, p.Y);
  penTo(p);
  cpu65_FlagV = 0;
}

void cpu65_COP_4A() {
  const Point p = registerPoint();
  usePenColor();
  g_Line(0, cpu65_GetDirectWord(cpu65_DPPenX), cpu65_GetDirectWord(cpu65_DPPenY), p.X, p.Y);
  penTo(p);
}

// Text attributes (colours, inverse, display mode), the text area of a
// window and the cursor position in it, and where text output goes.
#pragma once

#include "windows/window_table.h"

void t_Color(uint8_t window, Int foreground, Int background);
void t_Color(uint8_t window, Int color);
void t_ColorBorder(uint8_t window, Int color);
void t_Inverse(uint8_t window);
void t_Normal(uint8_t window);
void t_Reverse(uint8_t window);
void t_DisplayMode(uint8_t window, Int mode);
void t_Area(uint8_t window, Int left, Int top, Int right, Int bottom);
void t_FullArea(uint8_t window);
void t_MixedArea(uint8_t window);
void t_Htab(uint8_t window, Int column);
void t_Vtab(uint8_t window, Int line);
Int t_Hpos(uint8_t window);
Int t_Vpos(uint8_t window);
// Where a window's text output goes (TextRedirectOutput); any other value
// than these two suppresses it.
enum t_OutputTarget : Int {
  t_OutputToWindow = 1,
  t_OutputToStandardOutput = 2,
};
void t_RedirectOutput(uint8_t window, Int mode);

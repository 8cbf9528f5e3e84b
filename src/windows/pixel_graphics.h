// Pixel graphics in the graphic block of a window, at every bit depth.
#pragma once

#include <cstdint>

using Int = int64_t;

// Fills rows 0 .. lines-1 (all rows when lines is out of 1..Height) with a
// palette colour.
void g_ClearScreen(uint8_t window, Int color, Int lines);
// Plots one pixel in the window's colour and drawing mode; moves the pen.
void g_Plot(uint8_t window, Int x, Int y);
void g_Line(uint8_t window, Int x1, Int y1, Int x2, Int y2);
// Line from the pen to (x, y).
void g_LineTo(uint8_t window, Int x, Int y);
// Outline and filled ellipse in the box from (x1, y1) to (x2, y2).
void g_DrawOval(uint8_t window, Int x1, Int y1, Int x2, Int y2);
void g_FillOval(uint8_t window, Int x1, Int y1, Int x2, Int y2);
// The pixel as a palette index (depths 1, 4 and 32; 0 otherwise).
Int g_Scrn(uint8_t window, Int x, Int y);
// The pixel as a packed colour: alpha in the low byte, then red, green, blue.
uint32_t g_ScrnColor(uint8_t window, Int x, Int y);

// Lo-res graphics on the text screen: two pixels per cell in the nibbles of
// its colour byte, or four quarter-cell pixels in half-size mode.
#pragma once

#include <cstdint>

using Int = int64_t;

struct t_Window;

// Switches to lo-res graphics: full screen or text in the bottom five lines;
// every cell becomes a black block.
void t_Graphic(uint8_t window, bool fullScreen);
// Plots at (x, y) in the foreground of TextColor at the size of LoResMode.
void t_Plot(uint8_t window, Int x, Int y);
// Colour 0..15 at (x, y) for modes 0..2; -1 otherwise.
Int t_Scrn(uint8_t window, Int x, Int y);
// Sets or clears one quarter-cell pixel.
void t_PlotHalfSize(uint8_t window, Int x, Int y, bool set);
// Steps of t_Plot and t_Scrn; only the screen bounds are checked.
void t_LoResSetPixel(Int x, Int y, t_Window& record, uint8_t window);
Int t_LoResGetPixel(uint8_t window, Int x, Int y);

// Pixel size of t_Plot and t_Scrn: 0 single, 1 double width, 2 double width
// and height, 3 half-size; and the offset added after scaling.
void t_LoResMode(uint8_t window, Int mode);
void t_LoResOffset(uint8_t window, Int x, Int y);

// Lo-res block graphics of the 65xx machine in the text cells of window 0:
// two blocks per cell, one in each nibble of the cell's colour byte.
#pragma once

#include <cstdint>

// Sets block (x, y) (after window 0's lo-res offsets) to the foreground of
// window 0's text colour; a block outside the window is dropped silently.
void cpu65_LoResPlot(int64_t x, int64_t y);

void cpu65_COP_0D();  // PLOT
void cpu65_COP_0E();  // HLIN
void cpu65_COP_0F();  // VLIN
void cpu65_COP_10();  // GR
void cpu65_COP_11();  // TEXT
void cpu65_COP_15();  // SCRN

// Fonts loaded from the resources, their decompression, and glyphs drawn
// into a window's pixels.
#pragma once

#include "windows/window_table.h"

t_Font t_LoadFontResource(const String& name);
t_Font t_FontDecompress(const t_Font& font);
void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t color, Int column, Int line);
void t_PrintSymbol(uint8_t window, uint8_t code);
void t_PrintSymbol(uint8_t window, uint8_t code, Int column, Int line);

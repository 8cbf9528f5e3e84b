// Start-up of the window system and of each emulated window.
#pragma once

#include "windows/window_table.h"

void t_InitMemory();
void t_WaitForInit();
void t_InitWindow(uint8_t window, Int depth, Int columns, Int lines, Int border,
                  const String& fontName);
void t_InitWindow(uint8_t window, Int depth, bool autoUpdate, Int width, Int height,
                  Int borderWidth, Int borderHeight, const t_Font& font, bool titleVisible);

// Helpers of the text and graphics tests beyond the shared window set-up:
// pixel windows, and what landed in the text and graphic blocks.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "window_test_support.h"
#include "windows/terminal_memory.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

// A pixel window without a text block.
inline void OpenPixelWindow(uint8_t window, Int depth, Int width, Int height) {
  t_InitWindow(window, depth, false, width, height, 0, 0, t_Font{}, true);
  ASSERT_TRUE(t_WindowTable[window].Initialized) << "window " << int(window) << " did not open";
}

// Character and colour byte of cell (column, line) of a text window.
inline uint8_t CellCode(uint8_t window, Int column, Int line) {
  const t_Window& w = t_WindowTable[window];
  return t_memory[w.TextMemoryStart + (line - 1) * w.TextWidth + column - 1];
}
inline uint8_t CellColor(uint8_t window, Int column, Int line) {
  const t_Window& w = t_WindowTable[window];
  Int half = (w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1;
  return t_memory[w.TextMemoryStart + half + (line - 1) * w.TextWidth + column - 1];
}

// A window's blocks as a program run leaves them: the run clears the terminal
// memory, so codes, colours and pixels are all 0.
inline void ZeroWindowBlocks(uint8_t window) {
  const t_Window& w = t_WindowTable[window];
  for (Int a = w.MemoryStart; a <= w.MemoryEnd; ++a) t_VideoSet(a, 0);
  for (Int a = w.TextMemoryStart; a <= w.TextMemoryEnd; ++a) t_VideoSet(a, 0);
}

// A copy of a window's graphic and text blocks, to show that nothing changed.
inline std::vector<uint8_t> WindowBlocks(uint8_t window) {
  const t_Window& w = t_WindowTable[window];
  std::vector<uint8_t> bytes(t_memory + w.MemoryStart, t_memory + w.MemoryEnd + 1);
  if (w.TextMemoryStart >= 0)
    bytes.insert(bytes.end(), t_memory + w.TextMemoryStart, t_memory + w.TextMemoryEnd + 1);
  return bytes;
}

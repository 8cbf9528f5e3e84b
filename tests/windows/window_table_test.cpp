/*
 * Checks the window table's building blocks: the default t_Window record, palette colours packed
 * into 32 bits, the guards that refuse window numbers with a log line, t_MemoryMove over
 * overlapping and out-of-range spans, and t_ClearWindowMemory. The move tests compare against a
 * copy made through a separate buffer, so overlap in either direction must give the same bytes.
 */
#include "windows/window_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "window_test_support.h"
#include "windows/cursor_screen.h"
#include "windows/text_attributes.h"
#include "windows/window_startup.h"


TEST(WindowTable, DefaultRecordHoldsTheDocumentedValues) {
  t_Window w;
  EXPECT_FALSE(w.Initialized);
  EXPECT_TRUE(w.VerticalBlank);
  EXPECT_EQ(w.RefreshRate, 30);
  EXPECT_EQ(w.MemoryStart, -1);
  EXPECT_EQ(w.MemoryEnd, -1);
  EXPECT_EQ(w.TextMemoryStart, -1);
  EXPECT_EQ(w.TextMemoryEnd, -1);
  EXPECT_EQ(w.TextRedirectOutput, 1);
  EXPECT_EQ(w.RGBColor.load(), (t_RGBColor{255, 0, 0, 0}));
  EXPECT_EQ(w.RGBColorBorder.load(), (t_RGBColor{255, 0, 0, 0}));
  EXPECT_EQ(w.Font.HeaderSize, 16);
  EXPECT_EQ(w.Font.Identifier, B("qvfn"));
  EXPECT_TRUE(w.Font.Data.empty());
  // A copy is an independent value: changing its TextHpos leaves the original at 0.
  t_Window copy = w;
  copy.TextHpos = 7;
  EXPECT_EQ(w.TextHpos, 0);
  EXPECT_EQ(copy.TextHpos, 7);
}

TEST(WindowTable, PaletteColorIsAlphaRedGreenBlueInMemoryOrder) {
  struct Case {
    Int index;
    uint8_t bytes[4];
  } cases[] = {
      {0, {0xFF, 0, 0, 0}},      {12, {0xFF, 0x00, 0xFF, 0x00}}, {5, {0xFF, 84, 84, 84}},
      {7, {0xFF, 0, 128, 255}},  {15, {0xFF, 255, 255, 255}},    {16, {0xFF, 0, 0, 0}},
      {255, {0xFF, 0, 0, 0}},    {-1, {0xFF, 0, 0, 0}},
  };
  // Bytes are taken from the low end of the value: alpha 0xFF, red, green, blue. Entry 15 is
  // white, and indices outside 0 to 15 (16, 255, -1) give opaque black.
  for (const auto& c : cases) {
    uint32_t v = t_PaletteColor(c.index);
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(v >> (8 * i));
    EXPECT_EQ(0, std::memcmp(bytes, c.bytes, 4)) << "index " << c.index;
  }
}

TEST(WindowTable, GuardsLogTheirLinesAndRefuse) {
  WindowLog log;
  // Window 8 fails the window guard as not graphic and 3 fails it as not initialized; 255 fails
  // the text guard. t_GuardNumber accepts 7 without logging even though window 7 is closed.
  EXPECT_EQ(t_GuardWindow("t_Hpos", 8), nullptr);
  EXPECT_EQ(t_GuardWindow("t_Vpos", 3), nullptr);
  EXPECT_EQ(t_GuardTextWindow("t_Cr", 255), nullptr);
  EXPECT_NE(t_GuardNumber("t_Any", 7), nullptr);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"t_Hpos: Window is not a graphic window.",
                                                   "t_Vpos: Window #3 not initialized.",
                                                   "t_Cr: Window is not a graphic window."}));
}

TEST(WindowTable, MemoryMoveMatchesACopyThroughABuffer) {
  t_CreateMemory();
  const int64_t base = 0x200000;
  struct Case {
    int64_t source, destination, count;
  } cases[] = {
      {0, 8, 100},  {8, 0, 100},   {3, 11, 77},  {11, 3, 77},  {1, 2, 50},
      {2, 1, 50},   {5, 5, 20},    {0, 40, 30},  {7, 100, 13}, {100, 7, 64},
      {4, 12, 3},   {12, 4, 3},    {0, 16, 0},   {0, 16, -5},
  };
  for (const auto& c : cases) {
    // Because 7 is odd, i * 7 + 1 gives 256 distinct bytes, so any misplaced byte shows.
    for (int64_t i = 0; i < 256; ++i) t_VideoSet(base + i, uint8_t(i * 7 + 1));
    std::vector<uint8_t> want(256);
    for (int64_t i = 0; i < 256; ++i) want[i] = Mem(base + i);
    const std::vector<uint8_t> before = want;
    // The expectation copies from the untouched before buffer; zero and negative counts copy
    // nothing.
    for (int64_t i = 0; i < c.count; ++i) want[c.destination + i] = before[c.source + i];
    t_MemoryMove(base + c.source, base + c.destination, c.count);
    for (int64_t i = 0; i < 256; ++i)
      ASSERT_EQ(Mem(base + i), want[i]) << c.source << "->" << c.destination << " #" << c.count
                                        << " at " << i;
  }
}

TEST(WindowTable, MemoryMoveStaysInsideTheTerminalMemory) {
  t_CreateMemory();
  t_VideoSet(0, 0x11);
  t_VideoSet(t_memorySize - 1, 0x22);
  // Moves whose source or destination leave the memory at either end change nothing.
  t_MemoryMove(t_memorySize - 4, 0, 8);  // source runs past the end
  t_MemoryMove(0, t_memorySize - 4, 8);  // destination runs past the end
  t_MemoryMove(-4, 0, 8);
  EXPECT_EQ(Mem(0), 0x11);
  EXPECT_EQ(Mem(t_memorySize - 1), 0x22);
  // A one-byte move from the last byte to byte 0 is still carried out.
  t_MemoryMove(t_memorySize - 1, 0, 1);
  EXPECT_EQ(Mem(0), 0x22);
}

TEST(WindowTable, ClearWindowMemoryOfAThirtyTwoBitWindow) {
  t_InitWindow(2, 32, false, 64, 64, 0, 0, GreyFont(), true);
  const t_Window& w = t_WindowTable[2];
  // t_Color(2, 6, 9) makes the colour byte 0x69 that the clear writes into the colour half.
  t_Color(2, 6, 9);
  for (int64_t a = w.MemoryStart; a <= w.MemoryEnd; ++a) t_VideoSet(a, 0x5A);
  t_ClearWindowMemory(2);
  // Each 32-bit pixel clears to 0xFF followed by three zero bytes.
  for (int64_t p = 0; p < 64 * 64; ++p) {
    const int64_t a = w.MemoryStart + 4 * p;
    ASSERT_EQ(Mem(a), 0xFF);
    ASSERT_EQ(Mem(a + 1) | Mem(a + 2) | Mem(a + 3), 0);
  }
  // GreyFont's 2 x 2 glyphs make the 64 x 64 window 32 x 32 characters, all blank after the clear.
  EXPECT_EQ(t_GetScreen(2, ""), std::string(32 * 32, ' '));
  // The colour half starts halfway into the text block.
  const int64_t colours = w.TextMemoryStart + ((w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1);
  EXPECT_EQ(Mem(colours), 0x69);
  EXPECT_EQ(Mem(colours + 32 * 32 - 1), 0x69);
  t_ClearWindowMemory(8);  // nothing for a number above 7
}

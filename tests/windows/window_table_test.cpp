#include "windows/window_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "window_test_support.h"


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
  for (const auto& c : cases) {
    uint32_t v = t_PaletteColor(c.index);
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(v >> (8 * i));
    EXPECT_EQ(0, std::memcmp(bytes, c.bytes, 4)) << "index " << c.index;
  }
}

TEST(WindowTable, GuardsLogTheirLinesAndRefuse) {
  WindowLog log;
  EXPECT_EQ(t_GuardWindow("t_Hpos", 8), nullptr);
  EXPECT_EQ(t_GuardWindow("t_Vpos", 3), nullptr);
  EXPECT_EQ(t_GuardTextWindow("t_Cr", 255), nullptr);
  EXPECT_NE(t_GuardNumber("t_Any", 7), nullptr);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"t_Hpos: Window is not a graphic window.",
                                                   "t_Vpos: Window #3 not initialized.",
                                                   "t_Cr: Window is not a graphic window."}));
}

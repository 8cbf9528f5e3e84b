#include "coprocessor/cop65_machine.h"
#include "windows/pixel_graphics.h"

namespace {

using namespace cop65;

constexpr uint8_t kHFill = 0x46, kHFill2 = 0x47, kHPlot = 0x49, kHPlotTo = 0x4A;

class Cop65HiResTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    cpu65_D = 0x0800;
    g_ClearScreen(0, 0, -1);
  }
  // The console is 160 x 50 pixels of 8-bit grey levels.
  static uint8_t Pixel(int64_t x, int64_t y) {
    const t_Window& w = t_WindowTable[0];
    return t_memory[w.MemoryStart + y * w.Width + x];
  }
  static uint8_t Grey(int color) {
    const t_RGBColor c = t_PaletteRGBColor(color);
    return static_cast<uint8_t>((c.Red + c.Green + c.Blue) / 3);
  }
  static void Point(uint16_t x, uint16_t y) {
    cpu65_Y = x >> 8;
    cpu65_X = x & 0xFF;
    cpu65_B = y >> 8;
    cpu65_A = y & 0xFF;
  }
  static std::pair<int, int> Pen() { return {Direct(224) | Direct(225) << 8, Direct(226) | Direct(227) << 8}; }
};

TEST_F(Cop65HiResTest, HPlotChecksTheWindowBounds) {
  SetDirect(228, {0x1F});  // palette entry 15
  struct Case {
    uint16_t x, y;
    uint8_t v;
    std::pair<int, int> pen;
  };
  const Case cases[] = {
      {159, 49, 0, {159, 49}},  // the last pixel
      {160, 0, 1, {159, 49}},   // one beyond the width: not drawn, the pen stays
      {0, 50, 1, {159, 49}},
      {0x100, 0x100, 1, {159, 49}},
      {3, 4, 0, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Point(c.x, c.y);
    cpu65_FlagV = 1 - c.v;
    Cop(kHPlot);
    EXPECT_EQ(cpu65_FlagV, c.v);
    EXPECT_EQ(Pen(), c.pen);
    if (c.v == 0) {
      EXPECT_EQ(Pixel(c.x, c.y), Grey(15));
    }
  }
  EXPECT_EQ(Pixel(0, 0), Grey(0));
}

TEST_F(Cop65HiResTest, HPlotToDrawsFromThePenInTheCurrentColour) {
  SetDirect(228, {15});
  Cop(kHFill);  // pen back to (0, 0)
  SetDirect(228, {9});
  Point(10, 0);
  cpu65_FlagV = 1;
  Cop(kHPlotTo);
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(Pixel(x, 0), Grey(9)) << x;
  EXPECT_EQ(Pixel(11, 0), Grey(15));
  EXPECT_EQ(Pen(), std::make_pair(10, 0));
  EXPECT_EQ(cpu65_FlagV, 1);  // not changed
  // The colour is read at every call; the line may leave the window.
  SetDirect(228, {4});
  Point(10, 300);
  Cop(kHPlotTo);
  EXPECT_EQ(Pixel(10, 49), Grey(4));
  EXPECT_EQ(Pen(), std::make_pair(10, 300));
}

TEST_F(Cop65HiResTest, HFillClearsTwentyTextLinesAndHFill2TheWholeWindow) {
  // Twenty lines of the 2-pixel font are 40 pixel lines.
  SetDirect(228, {15});
  Cop(kHFill2);
  SetDirect(228, {2});
  SetDirect(224, {5, 0, 6, 0});
  Cop(kHFill);
  EXPECT_EQ(Pixel(0, 39), Grey(2));
  EXPECT_EQ(Pixel(0, 40), Grey(15));
  EXPECT_EQ(Pen(), std::make_pair(0, 0));
  SetDirect(228, {3});
  SetDirect(224, {5, 0, 6, 0});
  Cop(kHFill2);
  EXPECT_EQ(Pixel(159, 49), Grey(3));
  EXPECT_EQ(Pen(), std::make_pair(0, 0));
}

}  // namespace

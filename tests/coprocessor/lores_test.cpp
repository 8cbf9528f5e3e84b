#include "coprocessor/cop65_lores.h"

#include "coprocessor/cop65_machine.h"
#include "windows/lores_graphics.h"
#include "windows/text_window_support.h"

namespace {

using namespace cop65;

constexpr uint8_t kColor = 0x0C, kPlot = 0x0D, kHLin = 0x0E, kVLin = 0x0F, kGR = 0x10, kText = 0x11;
constexpr uint8_t kScrn = 0x15;

class Cop65LoResTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    cpu65_D = 0x2000;
    cpu65_A = 0x1E;  // lo-res colour 14 on background 1
    Cop(kColor);
  }
  // The colour of block (x, y): a nibble of a cell's colour byte.
  static int Block(int64_t x, int64_t y) {
    const uint8_t color = CellColor(0, x + 1, y / 2 + 1);
    return y % 2 == 0 ? color >> 4 : color & 15;
  }
  static void Plot(uint8_t x, uint8_t y) {
    cpu65_Y = x;
    cpu65_A = y;
    Cop(kPlot);
  }
  // The blocks of colour 14 in row y (or column x).
  static std::vector<int> RowBlocks(int64_t y) {
    std::vector<int> xs;
    for (int x = 0; x < 80; ++x)
      if (Block(x, y) == 14) xs.push_back(x);
    return xs;
  }
  static std::vector<int> ColumnBlocks(int64_t x) {
    std::vector<int> ys;
    for (int y = 0; y < 50; ++y)
      if (Block(x, y) == 14) ys.push_back(y);
    return ys;
  }
  static std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(Cop65LoResTest, PlotSetsOneNibbleOfACell) {
  const uint8_t before = CellColor(0, 4, 3);
  Plot(3, 4);
  EXPECT_EQ(Block(3, 4), 14);
  EXPECT_EQ(CellColor(0, 4, 3) & 15, before & 15);
  Plot(3, 5);
  EXPECT_EQ(CellColor(0, 4, 3), 0xEE);
  // The window's lo-res offsets move every block.
  t_LoResOffset(0, 2, 1);
  Plot(0, 0);
  EXPECT_EQ(Block(2, 1), 14);
}

TEST_F(Cop65LoResTest, BlocksOutsideTheWindowAreDroppedSilently) {
  const std::vector<uint8_t> screen = WindowBlocks(0);
  WindowLog log;
  Plot(80, 0);
  Plot(0, 50);  // 2 x TextHeight
  Plot(255, 255);
  EXPECT_EQ(WindowBlocks(0), screen);
  EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(Cop65LoResTest, HorizontalAndVerticalLines) {
  struct Case {
    uint8_t y, a, end;  // Y, A and D+44 (HLIN) or D+45 (VLIN)
    bool horizontal;
    int line;           // row or column that gets the blocks
    std::vector<int> blocks;
  };
  const Case cases[] = {
      {10, 3, 20, true, 3, Range(10, 20)},
      {20, 3, 10, true, 3, Range(10, 20)},   // ends in either order
      {90, 60, 5, true, 47, Range(5, 79)},   // clamped to column 79 and row 47
      {7, 10, 10, false, 7, {10}},           // one block
      {7, 40, 2, false, 7, Range(2, 40)},
      {200, 60, 0, false, 79, Range(0, 47)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "," + std::to_string(c.a) + "," + std::to_string(c.end));
    t_Graphic(0, true);  // every block back to colour 0
    SetDirect(c.horizontal ? 44 : 45, {c.end});
    cpu65_Y = c.y;
    cpu65_A = c.a;
    Cop(c.horizontal ? kHLin : kVLin);
    EXPECT_EQ(c.horizontal ? RowBlocks(c.line) : ColumnBlocks(c.line), c.blocks);
  }
}

TEST_F(Cop65LoResTest, GraphicsAndTextModesSetTheTextWindow) {
  SetDirect(48, {0xF0});
  SetDirect(50, {0xFF});
  Cop(kGR);
  EXPECT_EQ(PeekText(cpu65_D + 32, 6), std::string({0, 80, 20, 25, 0, 24}));
  EXPECT_EQ(CellCode(0, 40, 12), 3);  // every cell a black block pair
  EXPECT_EQ(CellColor(0, 40, 12), 0);
  Plot(0, 0);
  // Printing and scrolling stay in the five text lines below the picture.
  for (const uint8_t code : Bytes{'A', 13, 'B', 13, 13, 13, 13}) {
    cpu65_A = code;
    Cop(0x02);
  }
  EXPECT_EQ(Block(0, 0), 14);
  EXPECT_EQ(CellCode(0, 1, 20), 3);
  EXPECT_EQ(CellCode(0, 1, 21), 'B');
  EXPECT_EQ(Direct(37), 24);

  Cop(kText);
  EXPECT_EQ(PeekText(cpu65_D + 32, 6), std::string({0, 80, 0, 25, 0, 24}));
  EXPECT_EQ(Block(0, 0), 14);  // blocks stay until text covers them
}

TEST_F(Cop65LoResTest, ScrnReadsABlockAndLogsIt) {
  Plot(3, 4);
  WindowLog log;
  cpu65_SetP(flags::P0 | flags::C);
  const std::tuple<uint8_t, uint8_t, uint8_t, std::string> cases[] = {
      {3, 4, 14, "cpu65_COP_15: Y = 3, A = 4, p = 14"},
      {3, 5, 0, "cpu65_COP_15: Y = 3, A = 5, p = 0"},
      {200, 4, 0xFF, "cpu65_COP_15: Y = 200, A = 4, p = -1"},
  };
  for (const auto& [x, y, color, line] : cases) {
    log.clear();
    cpu65_Y = x;
    cpu65_A = y;
    Cop(kScrn);
    EXPECT_EQ(cpu65_A, color);
    EXPECT_EQ(log.lines(), std::vector<std::string>{line});
  }
  EXPECT_EQ(cpu65_GetP(), flags::P0 | flags::C);  // flags untouched
}

TEST(Cop65LoResWithoutWindowTest, PlotReportsTheMissingWindow) {
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  WindowLog log;
  cpu65_LoResPlot(1, 1);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"cpu65_LoResPlot: Window not initialized."});
}

}  // namespace

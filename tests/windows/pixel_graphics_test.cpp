/*
 * Tests the g_ pixel drawing functions, which write straight into t_memory from a window's
 * MemoryStart. The drawn points are read back from an 8-bit window one byte per pixel and compared
 * with reference sets built from the plain definitions of lines and ovals. Further cases check how
 * a plot is packed at each bit depth, how drawing modes mix with the old pixel, how clearing fills
 * rows, how g_Scrn and g_ScrnColor read pixels back, and the guards and logs for bad windows.
 */
#include "windows/pixel_graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "support/log_capture.h"
#include "text_window_support.h"
#include "windows/terminal_memory.h"
#include "windows/window_table.h"

namespace {

using Points = std::set<std::pair<Int, Int>>;

// An 8-bit window of 64 x 48 pixels whose plots are grey 90.
constexpr Int kWidth = 64, kHeight = 48;
// An 8-bit plot stores the colour's third component (see PlotByBitDepth), so each plot writes 90.
// Plotted counts any nonzero byte, so the tests rely on clearing with colour 0 leaving every byte
// 0.
void OpenPlotWindow() {
  OpenPixelWindow(1, 8, kWidth, kHeight);
  t_WindowTable[1].RGBColor = t_RGBColor{255, 90, 90, 90};
  g_ClearScreen(1, 0, 0);
}

// Pixels are stored row by row from the top, one byte each, at MemoryStart + y * 64 + x.
Points Plotted() {
  Points points;
  const t_Window& w = t_WindowTable[1];
  for (Int y = 0; y < kHeight; ++y)
    for (Int x = 0; x < kWidth; ++x)
      if (t_memory[w.MemoryStart + y * kWidth + x] != 0) points.insert({x, y});
  return points;
}

// Points outside the window are dropped, matching the drawing code's clipping.
void Keep(Points& points, Int x, Int y) {
  if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) points.insert({x, y});
}

// The shapes by their plain definitions, visiting every angle step, for
// comparison with the drawing code that only visits the pixels it draws.
Points ReferenceLine(Int x1, Int y1, Int x2, Int y2) {
  // n is the longer axis distance. For n = 0 only the end point is kept; otherwise the start, n -
  // 1 points stepped by (sx, sy) and rounded by trunc(v + 0.5), then the end are kept. Example:
  // (0,0) to (4,2) gives n = 4 and steps (1, 0.5), so it visits (1,0.5), (2,1) and (3,1.5), rounds
  // them to (1,1), (2,1) and (3,2), and adds (4,2).
  Points p;
  Int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  auto near = [](double v) { return Int(std::trunc(v + 0.5)); };
  if (n >= 1) Keep(p, x1, y1);
  if (n >= 2) {
    double sx = double(x2 - x1) / n, sy = double(y2 - y1) / n, x = x1 + sx, y = y1 + sy;
    Keep(p, near(x), near(y));
    for (Int i = 0; i < n - 2; ++i) {
      x += sx;
      y += sy;
      Keep(p, near(x), near(y));
    }
  }
  Keep(p, x2, y2);
  return p;
}

Points ReferenceDrawOval(Int x1, Int y1, Int x2, Int y2) {
  // One quarter of the outline is traced by angle from -pi/2 toward 0, in steps of (pi/4)/r², and
  // mirrored about 2 * centre into all four quarters. Only points that differ from the last one
  // are kept. For 0,0 to 10,10 the radius is 5.5 and the centre 5.5: the top gives (5,0) and its
  // mirrors (6,0), (5,11) and (6,11). Since pi/2 is 60.5 steps, the angle stops just short of 0,
  // so the widest points are (10,5) and (1,5), never (11,5) or (0,5).
  Points p;
  double rx = (std::abs(x2 - x1) + 1) / 2.0, ry = (std::abs(y2 - y1) + 1) / 2.0;
  double r = std::max(rx, ry), step = (std::numbers::pi / 4) / (r * r);
  double cx = x1 + rx, cy = y1 + ry;
  bool first = true;
  Int lastX = 0, lastY = 0;
  for (Int k = 0;; ++k) {
    double t = -std::numbers::pi / 2 + k * step;
    if (t > 0) break;
    Int px = Int(std::trunc(cx + rx * std::cos(t))), py = Int(std::trunc(cy + ry * std::sin(t)));
    if (first || px != lastX || py != lastY) {
      Int qx = Int(std::trunc(2 * cx)) - px, qy = Int(std::trunc(2 * cy)) - py;
      Keep(p, px, py), Keep(p, qx, py), Keep(p, px, qy), Keep(p, qx, qy);
    }
    first = false, lastX = px, lastY = py;
  }
  return p;
}

Points ReferenceFillOval(Int x1, Int y1, Int x2, Int y2) {
  // The fill halves the extent without the + 1 the outline uses. Each new row from the quarter
  // sweep becomes a span from px to its mirror qx, and the mirrored row gets the same span. A flat
  // oval (ry = 0) steps by pi/4. For 2,5 to 20,5 the centre is 11,5, so every step lands on row 5
  // at x 11, giving the single point the flat-oval test expects.
  Points p;
  double rx = std::abs(x2 - x1) / 2.0, ry = std::abs(y2 - y1) / 2.0;
  double cx = x1 + rx, cy = y1 + ry;
  double step = ry == 0 ? std::numbers::pi / 4 : (std::numbers::pi / 4) / ry;
  auto span = [&](Int a, Int b, Int y) {
    Points line = ReferenceLine(a, y, b, y);
    p.insert(line.begin(), line.end());
  };
  bool first = true;
  Int lastY = 0;
  for (Int k = 0;; ++k) {
    double t = -std::numbers::pi / 2 + k * step;
    if (t > 0) break;
    Int py = Int(std::trunc(cy + 0.5 + ry * std::sin(t)));
    if (first || py != lastY) {
      Int px = Int(std::trunc(cx + 0.5 + rx * std::cos(t) - 0.5));
      Int qx = Int(std::trunc(2 * cx)) - px, qy = Int(std::trunc(2 * cy)) - py;
      span(px, qx, py);
      if (qy != py) span(px, qx, qy);
    }
    first = false, lastY = py;
  }
  return p;
}

}  // namespace

// The cases cover a reversed horizontal line, a steep line, a single point and a start off the
// window. The points left of the window are dropped without shifting the rest.
TEST(PixelGraphics, LineSetsTheRoundedPoints) {
  struct {
    Int x1, y1, x2, y2;
    Points points;
  } cases[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {5, 5, 5, 5, {{5, 5}}},
      {3, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {0, 3, 1, 0, {{0, 3}, {0, 2}, {1, 1}, {1, 0}}},
      {-3, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}},
  };
  for (const auto& c : cases) {
    OpenPlotWindow();
    g_Line(1, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Plotted(), c.points) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

// Every corner and size is drawn in both directions, and the outline and fill are compared. ASSERT
// stops at the first mismatch, whose message names the shape and its corners.
TEST(PixelGraphics, LinesAndOvalsMatchTheirDefinitions) {
  OpenPlotWindow();
  const Int corners[][2] = {{3, 4}, {0, 0}, {-5, 7}, {60, 40}, {20, -3}, {10, 10}, {-12, -9}, {50, 44}, {-30, 20}};
  for (const auto& a : corners)
    for (Int w = 0; w <= 23; w += 1)
      for (Int h : {0, 1, 2, 5, 10, 17, 30, 61}) {
        Int x1 = a[0], y1 = a[1], x2 = a[0] + w, y2 = a[1] + h;
        g_ClearScreen(1, 0, 0);
        g_Line(1, x1, y1, x2, y2);
        ASSERT_EQ(Plotted(), ReferenceLine(x1, y1, x2, y2)) << "line " << x1 << "," << y1 << " " << x2 << "," << y2;
        g_ClearScreen(1, 0, 0);
        g_Line(1, x2, y2, x1, y1);
        ASSERT_EQ(Plotted(), ReferenceLine(x2, y2, x1, y1)) << "line back " << x1 << "," << y1;
        g_ClearScreen(1, 0, 0);
        g_DrawOval(1, x1, y1, x2, y2);
        ASSERT_EQ(Plotted(), ReferenceDrawOval(x1, y1, x2, y2)) << "oval " << x1 << "," << y1 << " " << x2 << "," << y2;
        g_ClearScreen(1, 0, 0);
        g_FillOval(1, x1, y1, x2, y2);
        ASSERT_EQ(Plotted(), ReferenceFillOval(x1, y1, x2, y2)) << "fill " << x1 << "," << y1 << " " << x2 << "," << y2;
      }
}

TEST(PixelGraphics, OvalExamples) {
  OpenPlotWindow();
  g_DrawOval(1, 0, 0, 10, 10);
  Points outline = Plotted();
  for (auto p : {std::pair<Int, Int>{5, 0}, {6, 0}, {5, 11}, {6, 11}, {1, 5}, {10, 5}})
    EXPECT_TRUE(outline.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(outline.count({11, 5}));
  EXPECT_FALSE(outline.count({0, 5}));

  g_ClearScreen(1, 0, 0);
  g_FillOval(1, 0, 0, 10, 10);
  Points filled = Plotted();
  for (Int y : {0, 10}) {
    // The fill's centre is 5,5 with radius 5, so its top and bottom rows are the single points
    // (5,0) and (5,10), while row 5 spans 0 to 10.
    for (Int x = 0; x <= 10; ++x) EXPECT_EQ(filled.count({x, y}), x == 5 ? 1u : 0u) << x << "," << y;
  }
  for (Int x = 0; x <= 10; ++x) EXPECT_TRUE(filled.count({x, 5})) << x;
}

TEST(PixelGraphics, FlatOvalsAreOneSpanAndUprightOnesFillEveryRow) {
  OpenPlotWindow();
  g_FillOval(1, 2, 5, 20, 5);  // the top row of an oval is its top point
  EXPECT_EQ(Plotted(), (Points{{11, 5}}));
  Points expected;

  g_ClearScreen(1, 0, 0);
  g_FillOval(1, 5, 2, 5, 20);
  expected.clear();
  for (Int y = 2; y <= 20; ++y) expected.insert({5, y});
  EXPECT_EQ(Plotted(), expected);
}

TEST(PixelGraphics, HugeOperandsDrawOnlyTheVisiblePart) {
  OpenPlotWindow();
  // With endpoints at ±2^62, the line must still come out as exactly the visible row.
  const Int big = Int(1) << 62;
  g_Line(1, -big, 10, big, 10);
  Points row;
  for (Int x = 0; x < kWidth; ++x) row.insert({x, 10});
  EXPECT_EQ(Plotted(), row);

  // The top of a circle two billion pixels wide runs through the window.
  g_ClearScreen(1, 0, 0);
  // The corners give a centre column of 32 and a top row of 10, so the outline passes through
  // (32,10). Row 20 lies inside, so only the fill reaches it.
  g_DrawOval(1, -1000000000 + 32, 10, 1000000000 + 32, 2000000010);
  Points top = Plotted();
  EXPECT_TRUE(top.count({32, 10}));
  EXPECT_FALSE(top.count({32, 20}));

  g_ClearScreen(1, 0, 0);
  g_FillOval(1, -1000000000 + 32, 10, 1000000000 + 32, 2000000010);
  Points inside = Plotted();
  EXPECT_TRUE(inside.count({32, 30}));
  EXPECT_FALSE(inside.count({32, 5}));

  // Beyond the precision of the angle steps the shapes are approximate, but
  // they end, and the line still finds its visible part.
  g_ClearScreen(1, 0, 0);
  g_DrawOval(1, -big, -big, big, big);
  g_FillOval(1, INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX);
  g_DrawOval(1, INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN);
  g_ClearScreen(1, 0, 0);
  // A diagonal from -2^62 to 2^62 shows as (i, i) for the 48 visible rows.
  g_Line(1, -big, -big, big, big);
  Points diagonal;
  for (Int i = 0; i < kHeight; ++i) diagonal.insert({i, i});
  EXPECT_EQ(Plotted(), diagonal);
}

TEST(PixelGraphics, PlotByBitDepth) {
  struct {
    Int depth;
    uint8_t textColor;
    t_RGBColor color;
    Int x;
    Bytes bytes;  // from the pixel's first byte (depths 1 and 4: its byte)
  } cases[] = {
      {1, 0x90, {}, 9, {0x40}},
      {1, 0xF3, {}, 0, {0x80}},
      {1, 0x8F, {}, 0, {0x00}},
      {4, 0x70, {}, 0, {0x70}},
      {4, 0xA0, {}, 1, {0x0A}},
      {8, 0, {255, 30, 60, 91}, 2, {60}},
      {16, 0, {128, 30, 60, 90}, 2, {128, 60}},
      {24, 0, {0, 1, 2, 3}, 2, {1, 2, 3}},
      {32, 0, {7, 1, 2, 3}, 2, {7, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    OpenPixelWindow(2, c.depth, 32, 32);
    t_Window& w = t_WindowTable[2];
    g_ClearScreen(2, 0, 0);
    w.TextColor = c.textColor;
    w.RGBColor = c.color;
    g_Plot(2, c.x, 1);
    Int bytesPerPixel = c.depth / 8;
    // Below 8 bits, row 1 starts 32 * depth / 8 bytes in and pixel x sits in byte x * depth / 8.
    // At depth 1, x = 9 lands in byte 5 at bit 0x80 >> 1, which gives 0x40. At 4 bits the high
    // nibble of TextColor is used: 0xA0 at odd x = 1 lands in the low nibble as 0x0A. From 8 bits
    // up the offset is (32 + x) * bytes per pixel, writing the third component at 8 bits, the
    // first and third at 16, the last three at 24, and all four at 32.
    Int address = c.depth < 8 ? w.MemoryStart + 32 * c.depth / 8 + c.x * c.depth / 8
                              : w.MemoryStart + (32 + c.x) * bytesPerPixel;
    EXPECT_EQ(Bytes(t_memory + address, t_memory + address + c.bytes.size()), c.bytes) << "depth " << c.depth;
    // Each plot also moves the pen to the plotted point.
    EXPECT_EQ(w.PositionX, c.x);
    EXPECT_EQ(w.PositionY, 1);
  }
}

TEST(PixelGraphics, DrawingModesMixWithTheOldPixel) {
  struct {
    Int depth, mode;
    t_RGBColor color;
    Bytes old, expected;
  } cases[] = {
      {24, 0, {0, 0xF0, 0x0F, 0x55}, {0x11, 0x22, 0x33}, {0xF0, 0x0F, 0x55}},
      {24, 1, {0, 0xF0, 0x0F, 0x55}, {0x10, 0x21, 0x33}, {0x80, 0x18, 0x44}},
      {24, 5, {0, 0xF0, 0x0F, 0x55}, {0xFF, 0xFF, 0x0F}, {0xF0, 0x0F, 0x05}},
      {24, 6, {0, 0xF0, 0x0F, 0x55}, {0x0F, 0x00, 0x0F}, {0xFF, 0x0F, 0x5F}},
      {24, 7, {0, 0xF0, 0x0F, 0x55}, {0xFF, 0xFF, 0xFF}, {0x0F, 0xF0, 0xAA}},
      {24, 8, {0, 0xF0, 0x0F, 0x55}, {1, 2, 3}, {1, 2, 3}},
      {32, 0, {9, 1, 2, 3}, {0xFF, 4, 5, 6}, {9, 1, 2, 3}},
      {32, 1, {0, 200, 100, 50}, {0xFF, 4, 5, 6}, {0xFF, 4, 5, 6}},
      {32, 1, {255, 200, 100, 50}, {0xEE, 4, 5, 6}, {0xEE, 200, 100, 50}},
      {32, 2, {9, 1, 2, 3}, {0x00, 4, 5, 6}, {0xFF, 1, 2, 3}},
      {32, 3, {9, 1, 2, 3}, {0x44, 4, 5, 6}, {0x44, 1, 2, 3}},
      {32, 4, {9, 10, 20, 30}, {0x44, 30, 40, 51}, {0x44, 20, 30, 40}},
      {32, 7, {9, 0xFF, 0, 0x0F}, {0x44, 0x0F, 0x0F, 0x0F}, {0x44, 0xF0, 0x0F, 0x00}},
      {32, -1, {9, 1, 2, 3}, {0x44, 4, 5, 6}, {0x44, 4, 5, 6}},
  };
  // The expected bytes show what each mode does at 24 bits. Mode 1 averages the old and new
  // values: (0x10 + 0xF0) / 2 = 0x80. Mode 5 ANDs, mode 6 ORs, mode 7 XORs (0xFF ^ 0x55 = 0xAA),
  // and modes 8 and -1 leave the pixel alone. At 32 bits, mode 1 with first component 0 keeps the
  // old pixel, and with 255 keeps only the old first byte. Mode 2 writes 0xFF there and mode 3
  // keeps it. Mode 4 averages with truncation: (51 + 30) / 2 = 40.
  for (const auto& c : cases) {
    OpenPixelWindow(2, c.depth, 32, 32);
    t_Window& w = t_WindowTable[2];
    std::copy(c.old.begin(), c.old.end(), t_memory + w.MemoryStart);
    w.RGBColor = c.color;
    w.DrawingMode = c.mode;
    g_Plot(2, 0, 0);
    EXPECT_EQ(Bytes(t_memory + w.MemoryStart, t_memory + w.MemoryStart + c.expected.size()), c.expected)
        << "depth " << c.depth << " mode " << c.mode;
  }
}

TEST(PixelGraphics, ClearScreenFillsRowsWithThePaletteColour) {
  struct {
    Int depth, color;
    Bytes pixel;
  } cases[] = {
      {1, 3, {0xFF}},   {1, 0, {0x00}},       {4, 3, {0x33}},           {4, 19, {0x33}},
      {8, 3, {170}},    {16, 3, {255, 170}},  {24, 3, {255, 0, 255}},   {32, 3, {255, 255, 0, 255}},
      {24, 16, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Line counts 0 and 33 both clear all 32 rows, while 2 clears only two rows and leaves the
    // next byte as filled. Colour 19 at 4 bits fills the same as 3, and 16 at 24 bits fills with
    // zeros.
    for (Int lines : {0, 2, 33}) {
      OpenPixelWindow(2, c.depth, 32, 32);
      const t_Window& w = t_WindowTable[2];
      std::fill(t_memory + w.MemoryStart, t_memory + w.MemoryEnd + 1, 0x5A);
      g_ClearScreen(2, c.color, lines);
      Int rows = lines == 2 ? 2 : 32, rowBytes = 32 * c.depth / 8;
      for (Int i = 0; i < rows * rowBytes; ++i)
        ASSERT_EQ(t_memory[w.MemoryStart + i], c.pixel[i % c.pixel.size()]) << c.depth << " " << i;
      if (rows == 2) {
        EXPECT_EQ(t_memory[w.MemoryStart + rows * rowBytes], 0x5A) << c.depth;
      }
    }
  }
}

TEST(PixelGraphics, ScrnReadsIndexAndColour) {
  struct {
    Int depth;
    Bytes bytes;
    Int x;
    Int index;
    uint32_t color;
  } cases[] = {
      {1, {0x40}, 1, 15, 0xFFFFFFFF},
      {1, {0x40}, 0, 0, 0xFF},
      {4, {0x1C}, 0, 1, t_PaletteColor(1)},
      {4, {0x1C}, 1, 12, t_PaletteColor(12)},
      {8, {0x80}, 0, 0, 0x80808000},
      {16, {0x11, 0x80}, 0, 0, 0x80808011},
      {24, {1, 2, 3}, 0, 0, 0x03020100},
      {32, {9, 1, 2, 3}, 0, 15, 0x03020109},
      {32, {9, 0, 0, 0}, 0, 0, 0x00000009},
  };
  // Outside the window g_Scrn returns 0 and g_ScrnColor returns 0xFF. At 1 bit, a set pixel reads
  // as index 15 with colour 0xFFFFFFFF. At 4 bits, 0x1C reads as index 1 at x = 0 and 12 at x = 1.
  // From 8 bits up the pixel's bytes fill the colour from its high byte down: 24-bit {1, 2, 3}
  // reads as 0x03020100.
  for (const auto& c : cases) {
    OpenPixelWindow(2, c.depth, 32, 32);
    const t_Window& w = t_WindowTable[2];
    std::copy(c.bytes.begin(), c.bytes.end(), t_memory + w.MemoryStart);
    EXPECT_EQ(g_Scrn(2, c.x, 0), c.index) << "depth " << c.depth;
    EXPECT_EQ(g_ScrnColor(2, c.x, 0), c.color) << "depth " << c.depth;
    EXPECT_EQ(g_Scrn(2, 32, 0), 0);
    EXPECT_EQ(g_ScrnColor(2, 0, -1), 0xFFu);
  }
}

TEST(PixelGraphics, PointsOutsideLeaveMemoryAndPenAlone) {
  OpenPlotWindow();
  // Plots off the window neither write nor move the pen, so g_LineTo starts from (3,4) and leaves
  // the pen at its end point.
  g_Plot(1, 3, 4);
  g_Plot(1, kWidth, 0);
  g_Plot(1, 0, kHeight);
  g_Plot(1, -1, 0);
  EXPECT_EQ(Plotted(), (Points{{3, 4}}));
  EXPECT_EQ(t_WindowTable[1].PositionX, 3);
  EXPECT_EQ(t_WindowTable[1].PositionY, 4);
  g_LineTo(1, 6, 4);
  EXPECT_EQ(Plotted(), (Points{{3, 4}, {4, 4}, {5, 4}, {6, 4}}));
  EXPECT_EQ(t_WindowTable[1].PositionX, 6);
}

TEST(PixelGraphics, GuardsLog) {
  LogCapture log;
  OpenPlotWindow();
  struct {
    void (*call)();
    const char* line;
  } cases[] = {
      {[] { g_Plot(3, 0, 0); }, "g_Plot: Graphic window #3 not initialized."},
      {[] { g_Plot(8, 0, 0); }, "g_Plot: Window is not a graphic window."},
      {[] { g_Line(3, 0, 0, 5, 5); }, "g_Line: Graphic window #3 not initialized."},
      {[] { g_LineTo(9, 0, 0); }, "g_LineTo: Window is not a graphic window."},
      {[] { g_ClearScreen(4, 0, 0); }, "g_ClearScreen: Graphic window #4 not initialized."},
      {[] { g_Scrn(4, 0, 0); }, "g_Scrn: Graphic window #4 not initialized."},
      {[] { g_ScrnColor(4, 0, 0); }, "g_Scrn: Graphic window #4 not initialized."},
      {[] { g_DrawOval(8, 0, 0, 5, 5); }, "g_DrawOval: Window is not a graphic window."},
      {[] { g_FillOval(8, 0, 0, 5, 5); }, "g_FillOval: Window is not a graphic window."},
      {[] { g_DrawOval(3, 0, 0, 5, 5); }, "g_Plot: Graphic window #3 not initialized."},
      {[] { g_FillOval(3, 0, 0, 5, 5); }, "g_Line: Graphic window #3 not initialized."},
  };
  // The log is cleared before each call, so every expected line must come from that call alone.
  // For an uninitialized window, the outline reports through g_Plot and the fill through g_Line.
  // The failed reads return the same values as reads outside the window.
  for (const auto& c : cases) {
    log.clear();
    c.call();
    EXPECT_TRUE(log.contains(c.line)) << c.line;
  }
  EXPECT_EQ(g_Scrn(4, 0, 0), 0);
  EXPECT_EQ(g_ScrnColor(4, 0, 0), 0xFFu);
}

TEST(PixelGraphics, UnknownDepthIsReportedAndMovesThePen) {
  OpenPlotWindow();
  LogCapture log;
  // A depth of 12 is not handled. The plot logs it but still moves the pen, and ScrnColor returns
  // 0xFF.
  t_WindowTable[1].BitDepth = 12;
  g_Plot(1, 2, 3);
  EXPECT_TRUE(log.contains("g_Plot: Illegal bit depth (12)."));
  EXPECT_EQ(t_WindowTable[1].PositionX, 2);
  EXPECT_EQ(g_ScrnColor(1, 0, 0), 0xFFu);
}

// The GPU instructions on window 0, read back from the window's memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu68/machine68.h"
#include "support/log_capture.h"
#include "windows/cursor_screen.h"
#include "windows/lores_graphics.h"
#include "windows/pixel_graphics.h"
#include "windows/terminal_memory.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace {

using namespace machine68;

// Window 0: 160 x 50 pixels of 4 bits (a colour number each) under 80 x 25
// text cells of a 2 x 2 font.
class Gpu : public ::testing::Test {
 protected:
  void SetUp() override {
    Open();
    t_InitWindow(0, 4, false, 160, 50, 0, 0, GreyFont(), true);
    ASSERT_EQ(t_WindowTable[0].TextWidth, 80);
    ASSERT_EQ(t_WindowTable[0].TextHeight, 25);
  }
  static t_Window& W() { return t_WindowTable[0]; }
  // The colour number of a pixel, from the pixel block.
  static int Pixel(int64_t x, int64_t y) {
    const uint8_t byte = t_VideoGet(W().MemoryStart + y * 80 + x / 2);
    return x % 2 == 0 ? byte >> 4 : byte & 15;
  }
  static int Pixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    int n = 0;
    for (int64_t y = y1; y <= y2; ++y)
      for (int64_t x = x1; x <= x2; ++x) n += Pixel(x, y) != 0;
    return n;
  }
  static std::pair<int64_t, int64_t> Pen() { return {W().PositionX, W().PositionY}; }
  // "#v" as a 16-bit immediate source.
  static std::vector<uint8_t> Word(int v) { return {Imm16, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
  static void Gpu2(uint8_t code, int a, int b) {
    std::vector<uint8_t> c = {0x01, code};
    for (int v : {a, b})
      for (uint8_t x : Word(v)) c.push_back(x);
    Execute(c);
  }
};

TEST(GpuWithoutWindow, EveryInstructionRaisesTheGpuException) {
  const std::vector<std::vector<uint8_t>> codes = {
      {0x01, 0x30, 0x00, 0xAE, 0x04}, {0x01, 0x31, 0xAE, 0x00, R(1)}, {0x01, 0x34, 0x1F, 65}, {0x01, 0x35},
      {0x01, 0x36, 0x01, 0x01},       {0x01, 0x40, 0x01, 0x01},       {0x01, 0x46, 0x01, 0x01, R(1)}};
  for (const auto& code : codes) {
    Open();
    Execute(code);
    EXPECT_EQ(Reg(cpu68_LastException), -6);
  }
  // An operand failure comes first.
  Open();
  Execute({0x01, 0x31, R(1), R(2)});  // a register as the address operand
  EXPECT_EQ(Reg(cpu68_LastException), -3);
}

TEST_F(Gpu, RegistersReadAndWritten) {
  // GPUSET value,register: "GPUSET #v,$r" with an absolute 8-bit register number.
  auto set = [](int64_t v, uint8_t r) {
    Execute({0x01, 0x30, Imm64, static_cast<uint8_t>(v >> 56), static_cast<uint8_t>(v >> 48),
             static_cast<uint8_t>(v >> 40), static_cast<uint8_t>(v >> 32), static_cast<uint8_t>(v >> 24),
             static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 0xAE, r});
  };
  auto get = [](uint8_t r) {
    Reg(1) = -7;
    Execute({0x01, 0x31, 0xAE, r, R(1)});
    return Reg(1);
  };
  struct Case {
    const char* name;
    uint8_t reg;
    int64_t written;
    int64_t read;
  };
  const Case cases[] = {
      {"colour", 4, 0x1A5, 0xA5},
      {"inverse off", 5, 254, 0},
      {"inverse on", 5, 255, 255},
      {"column", 6, 0x107, 7},
      {"line", 7, 9, 9},
      {"first column kept inside", 8, 0, 1},
      {"last column kept inside", 9, 200, 80},
      {"first line", 10, 3, 3},
      {"last line kept inside", 11, 99, 25},
      {"RGB colour", 20, 0x80FF0000, 0x80FF0000},
      {"pen x", 22, 0x12345, 0x2345},
      {"pen y", 23, 17, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set(c.written, c.reg);
    EXPECT_EQ(Reg(cpu68_LastException), 0);
    EXPECT_EQ(get(c.reg), c.read);
  }
  t_FullArea(0);
  struct Read {
    uint8_t reg;
    int64_t value;
  };
  for (const Read& r : {Read{0, 0}, Read{1, W().TextMemoryStart}, Read{2, 80}, Read{3, 25}, Read{12, 2},
                        Read{13, 2}, Read{17, W().MemoryStart}, Read{18, 160}, Read{19, 50}}) {
    SCOPED_TRACE(int{r.reg});
    EXPECT_EQ(get(r.reg), r.value);
  }
  get(0);
  EXPECT_EQ(Reg(cpu68_SR) & Z, Z);
  // With the terminal memory mapped, the block addresses are where the program sees them.
  ASSERT_TRUE(mmu_AllocateHardware(2, 0x1000000, 0x4000000));
  PagesChanged() = true;
  EXPECT_EQ(get(1), 0x4000000 + W().TextMemoryStart);
  EXPECT_EQ(get(17), 0x4000000 + W().MemoryStart);
  // Registers that cannot be read or written, and numbers beyond the table.
  for (uint8_t r : {14, 15, 16, 21, 24, 255}) {
    get(r);
    EXPECT_EQ(Reg(cpu68_LastException), -6) << int{r};
  }
  for (uint8_t r : {0, 1, 2, 3, 12, 13, 14, 15, 17, 18, 19, 21, 24}) {
    set(1, r);
    EXPECT_EQ(Reg(cpu68_LastException), -6) << int{r};
  }
  Reg(2) = -1;  // register number -1: no register, however it is compared
  Execute({0x01, 0x31, Ind(2), R(1)});
  EXPECT_EQ(Reg(cpu68_LastException), -6);
}

TEST_F(Gpu, TextCells) {
  t_Htab(0, 3);
  t_Vtab(0, 4);
  // GPUCSET #'A',#10,#5: drawn there, the cursor stays.
  Execute({0x01, 0x32, 0x1F, 'A', 0x1F, 10, 0x1F, 5});
  EXPECT_EQ(t_ScrnAsc(0, 10, 5), 'A');
  EXPECT_EQ(t_Hpos(0), 3);
  EXPECT_EQ(t_Vpos(0), 4);
  // GPUCGET #10,#5,R1
  Execute({0x01, 0x33, 0x1F, 10, 0x1F, 5, R(1)});
  EXPECT_EQ(Reg(1), 'A');
  // GPUCHAR #'B' prints at the cursor and moves it on.
  Execute({0x01, 0x34, 0x1F, 'B'});
  EXPECT_EQ(t_ScrnAsc(0, 3, 4), 'B');
  EXPECT_EQ(t_Hpos(0), 4);
  // A character beyond one byte is a GPU exception.
  Execute({0x01, 0x32, 0x2F, 0x01, 0x00, 0x1F, 10, 0x1F, 5});
  EXPECT_EQ(Reg(cpu68_LastException), -6);
  Execute({0x01, 0x34, 0x2F, 0x01, 0x41});
  EXPECT_EQ(Reg(cpu68_LastException), -6);
  EXPECT_EQ(t_ScrnAsc(0, 10, 5), 'A');
  // GPUCRSR inverts the cursor cell; a second one restores it.
  const int64_t colour = W().TextMemoryStart + (W().TextMemoryEnd - W().TextMemoryStart + 1) / 2 + 3 * 80 + 3;
  const uint8_t before = t_VideoGet(colour);
  Execute({0x01, 0x35});
  EXPECT_NE(t_VideoGet(colour), before);
  Execute({0x01, 0x35});
  EXPECT_EQ(t_VideoGet(colour), before);
}

TEST_F(Gpu, LoResCells) {
  t_Color(0, 9, 0);
  // GPUCPLOT #5,#6, then GPUCSCRN reads it back.
  Execute({0x01, 0x36, 0x05, 0x1F, 6});
  Execute({0x01, 0x39, 0x05, 0x1F, 6, R(1)});
  EXPECT_EQ(Reg(1), 9);
  Execute({0x01, 0x39, 0x05, 0x1F, 7, R(1)});
  EXPECT_EQ(Reg(1), 0);
  EXPECT_EQ(Reg(cpu68_SR) & Z, Z);
  auto row = [](int64_t y) {
    int n = 0;
    for (int64_t x = 0; x < 80; ++x) n += t_Scrn(0, x, y) == 9;
    return n;
  };
  Execute({0x01, 0x37, 0x1F, 10, 0x05, 0x03});  // GPUCHLIN #10,#5,#3: nothing
  EXPECT_EQ(row(3), 0);
  Execute({0x01, 0x37, 0x05, 0x1F, 10, 0x03});  // GPUCHLIN #5,#10,#3: six cells
  EXPECT_EQ(row(3), 6);
  Execute({0x01, 0x38, 0x1F, 20, 0x1F, 29, 0x02});  // GPUCVLIN #20,#29,#2: ten cells
  int column = 0;
  for (int64_t y = 0; y < 50; ++y) column += t_Scrn(0, 2, y) == 9;
  EXPECT_EQ(column, 10);
  // From 0 to the largest coordinate: the whole row, and the instruction ends.
  Execute({0x01, 0x37, 0x00, Imm64, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 40});
  EXPECT_EQ(row(40), 80);
  // A lo-res mode without colours to read gives 255.
  t_LoResMode(0, 3);
  Execute({0x01, 0x39, 0x05, 0x1F, 6, R(1)});
  EXPECT_EQ(Reg(1), 255);
}

TEST_F(Gpu, PixelsLinesRectanglesAndOvals) {
  t_Color(0, 12, 0);
  g_ClearScreen(0, 0, -1);
  Gpu2(0x40, 3, 4);  // GPUPLOT
  EXPECT_EQ(Pixel(3, 4), 12);
  EXPECT_EQ(Pen(), (std::pair<int64_t, int64_t>{3, 4}));
  Execute({0x01, 0x46, 0x03, 0x04, R(1)});  // GPUSCRN #3,#4,R1
  EXPECT_EQ(Reg(1), 12);
  Gpu2(0x41, 3, 14);  // GPULINE to (3, 14)
  EXPECT_EQ(Pixels(3, 4, 3, 14), 11);
  EXPECT_EQ(Pen(), (std::pair<int64_t, int64_t>{3, 14}));
  // GPURECT from the pen (10, 10) to (20, 30): four edges, the pen back at (10, 10).
  g_ClearScreen(0, 0, -1);
  W().PositionX = 10;
  W().PositionY = 10;
  Gpu2(0x42, 20, 30);
  EXPECT_EQ(Pixels(10, 10, 20, 30), 2 * 11 + 2 * 19);
  EXPECT_EQ(Pixels(11, 11, 19, 29), 0);
  EXPECT_EQ(Pen(), (std::pair<int64_t, int64_t>{10, 10}));
  // GPUFRECT: every pixel between; the pen at (x, the larger row).
  g_ClearScreen(0, 0, -1);
  W().PositionX = 10;
  W().PositionY = 30;
  Gpu2(0x43, 20, 10);
  EXPECT_EQ(Pixels(10, 10, 20, 30), 11 * 21);
  EXPECT_EQ(Pixels(0, 0, 159, 49), 11 * 21);
  EXPECT_EQ(Pen(), (std::pair<int64_t, int64_t>{20, 30}));
  // GPUFRECT far beyond the window: only the window's rows, and it ends.
  g_ClearScreen(0, 0, -1);
  W().PositionX = 0;
  W().PositionY = 0;
  Execute({0x01, 0x43, 0x05, Imm64, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(Pixels(0, 0, 159, 49), 6 * 50);
  // GPUOVAL outlines, GPUFOVAL fills the ellipse between the pen and the point.
  for (uint8_t code : {0x44, 0x45}) {
    g_ClearScreen(0, 0, -1);
    W().PositionX = 40;
    W().PositionY = 10;
    Gpu2(code, 80, 40);
    EXPECT_GT(Pixels(40, 10, 80, 40), 0);
    EXPECT_EQ(Pixels(0, 0, 38, 49) + Pixels(82, 0, 159, 49), 0);
    EXPECT_EQ(Pixel(60, 25) != 0, code == 0x45);  // the centre only when filled
  }
  EXPECT_EQ(Reg(cpu68_LastException), 0);
}

}  // namespace

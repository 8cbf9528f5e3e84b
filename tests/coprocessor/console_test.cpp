#include "coprocessor/cop65_machine.h"
#include "windows/text_window_support.h"

namespace {

using namespace cop65;

constexpr uint8_t kPrintChar = 0x02, kKeyAvail = 0x03, kInvCursor = 0x05, kKeyPress = 0x06;
constexpr uint8_t kReadScrn = 0x07, kWriteScrn = 0x08, kReadText = 0x09, kWriteText = 0x0A;
constexpr uint8_t kBorderColor = 0x0B, kColor = 0x0C, kEscape = 0x12, kRegInfo = 0x18;
constexpr uint8_t kPR = 0x20, kIN = 0x30;

class Cop65ConsoleTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    cpu65_D = 0x0400;  // the cells live in a direct page other than 0
    TextWindow(0, 80, 0, 25);
    SetDirect(48, {0xF0});   // white on black
    SetDirect(50, {0xFF});   // normal
  }

  // The text window cells D+32..D+35 and the cursor D+36/D+37.
  static void TextWindow(uint8_t left, uint8_t right, uint8_t top, uint8_t bottom) {
    SetDirect(32, {left, right, top, bottom});
  }
  static void Cursor(uint8_t column, uint8_t line) { SetDirect(36, {column, line}); }

  static void Print(uint8_t code) {
    cpu65_A = code;
    Cop(kPrintChar);
  }
};

TEST_F(Cop65ConsoleTest, PrintCharWritesInsideTheTextWindowAndFollowsTheCursor) {
  TextWindow(10, 30, 2, 20);
  Cursor(0, 5);
  Print('K');
  EXPECT_EQ(CellCode(0, 11, 6), 'K');  // column counted from the left edge
  EXPECT_EQ(Direct(36), 1);
  EXPECT_EQ(Direct(37), 5);
  // Wrapping stays inside the window: the last column, then the next line at its left edge.
  Cursor(19, 5);
  Print('Z');
  EXPECT_EQ(CellCode(0, 30, 6), 'Z');
  EXPECT_EQ(Direct(36), 0);
  EXPECT_EQ(Direct(37), 6);
  // A carriage return goes to the window's first column on the next line.
  Cursor(7, 9);
  Print(13);
  EXPECT_EQ(Direct(36), 0);
  EXPECT_EQ(Direct(37), 10);
  // Between two calls the whole window is the text area again.
  const t_Window& w = t_WindowTable[0];
  EXPECT_EQ(w.TextFirstColumn, 1);
  EXPECT_EQ(w.TextLastColumn, 80);
  EXPECT_EQ(w.TextFirstLine, 1);
  EXPECT_EQ(w.TextLastLine, 25);
}

TEST_F(Cop65ConsoleTest, PrintCharInverseMaskAndColour) {
  SetDirect(48, {0x1E});  // foreground 14, background 1
  Cursor(0, 0);
  Print(15);
  EXPECT_EQ(Direct(50), 63);
  Print('A');
  EXPECT_EQ(CellCode(0, 1, 1), 'A');
  EXPECT_EQ(CellColor(0, 1, 1), 0x1E);  // inverse: background as ink
  EXPECT_EQ(t_WindowTable[0].TextColor, 0xE1);
  // 17 toggles, 14 and 15 set; other codes leave the mask alone.
  const std::pair<uint8_t, uint8_t> steps[] = {{17, 255}, {17, 63}, {14, 255}, {'x', 255}, {15, 63}, {7, 63}};
  for (const auto& [code, mask] : steps) {
    Print(code);
    EXPECT_EQ(Direct(50), mask) << int(code);
  }
  SetDirect(50, {0xFF});
  Print('B');
  EXPECT_EQ(CellColor(0, 3, 1), 0xE1);
}

TEST_F(Cop65ConsoleTest, KeyAvailAndKeyPress) {
  Cop(kKeyAvail);
  EXPECT_EQ(cpu65_FlagZ, 0);
  // No key: $FF, N = 1, Z = 0, and the service does not wait.
  Cop(kKeyPress);
  EXPECT_EQ(machine65::Differences({.A = 0xFF}), "");
  EXPECT_EQ(cpu65_FlagN, 1);
  EXPECT_EQ(cpu65_FlagZ, 0);

  const std::pair<int64_t, Regs> keys[] = {
      {'a', {.A = 0x61, .P = flags::P0}},
      {0x1C2, {.A = 0xC2, .P = flags::P0 | flags::N}},
      {0, {.A = 0x00, .P = flags::P0 | flags::Z}},
  };
  for (const auto& [value, want] : keys) {
    Key(value);
    cpu65_SetP(0);
    Cop(kKeyAvail);
    EXPECT_EQ(cpu65_FlagZ, 1);
    EXPECT_EQ(t_KeyQueue.Size(), 1u);  // the key stays queued
    cpu65_SetP(0);
    Cop(kKeyPress);
    EXPECT_EQ(machine65::Differences(want), "") << value;
    EXPECT_EQ(t_CurrentKey.Value, value);
    EXPECT_FALSE(t_KeyAvailable);
  }
  // A key announced but gone by the time the service looks.
  t_KeyAvailable = true;
  Cop(kKeyPress);
  EXPECT_EQ(cpu65_A, 0xFF);
  EXPECT_FALSE(t_KeyAvailable);
}

TEST_F(Cop65ConsoleTest, ScreenCellsAtTheTextWindowCursor) {
  TextWindow(5, 80, 0, 25);
  Cursor(3, 2);
  cpu65_A = 'Q';
  Cop(kWriteScrn);
  EXPECT_EQ(CellCode(0, 9, 3), 'Q');
  EXPECT_EQ(t_WindowTable[0].TextHpos, 9);
  EXPECT_EQ(t_WindowTable[0].TextVpos, 3);
  const uint8_t color = CellColor(0, 9, 3);

  Cop(kReadScrn);
  EXPECT_EQ(machine65::Differences({.A = 'Q'}), "");
  EXPECT_EQ(cpu65_FlagZ, 0);

  // InvCursor marks the cell; a second call removes the mark.
  Cop(kInvCursor);
  EXPECT_NE(CellColor(0, 9, 3), color);
  Cop(kInvCursor);
  EXPECT_EQ(CellColor(0, 9, 3), color);

  // A cell holding 0 and a cell below the window both read as $FF.
  Cursor(3, 4);
  cpu65_A = 0;
  Cop(kWriteScrn);
  for (const uint8_t line : {uint8_t{4}, uint8_t{30}}) {
    Cursor(3, line);
    cpu65_A = 0;
    Cop(kReadScrn);
    EXPECT_EQ(cpu65_A, 0xFF);
    EXPECT_EQ(cpu65_FlagN, 1);
  }
}

TEST_F(Cop65ConsoleTest, HostTextBufferByteByByte) {
  Cop(kReadText);  // empty: A = 0, end of text
  EXPECT_EQ(machine65::Differences({.A = 0, .P = flags::P0 | flags::Z | flags::V}), "");
  for (const uint8_t b : {uint8_t{0}, uint8_t{'A'}, uint8_t{0x80}}) {
    cpu65_A = b;
    Cop(kWriteText);
  }
  EXPECT_EQ(cpu_TextBuffer, (Bytes{0, 'A', 0x80}));
  const Regs reads[] = {
      {.A = 0, .P = flags::P0 | flags::Z},
      {.A = 'A', .P = flags::P0},
      {.A = 0x80, .P = flags::P0 | flags::N},
      {.A = 0, .P = flags::P0 | flags::Z | flags::V},
  };
  for (const Regs& want : reads) {
    cpu65_SetP(0);
    Cop(kReadText);
    EXPECT_EQ(machine65::Differences(want), "");
  }
  cpu_TextBuffer = B("left");
  Cop(0x01);
  EXPECT_TRUE(cpu_TextBuffer.empty());
}

TEST_F(Cop65ConsoleTest, BorderAndTextColours) {
  cpu65_A = 0x1C;
  Cop(kBorderColor);
  EXPECT_EQ(t_WindowTable[0].RGBColorBorder.load(), t_PaletteRGBColor(12));
  cpu65_A = 0x1E;
  Cop(kColor);
  EXPECT_EQ(Direct(48), 0x1E);
  EXPECT_EQ(t_WindowTable[0].TextColor, 0xE1);
  EXPECT_EQ(t_WindowTable[0].RGBColor.load(), t_PaletteRGBColor(14));
}

TEST_F(Cop65ConsoleTest, EscapeKeysMoveTheCursor) {
  struct Case {
    uint8_t key;
    uint8_t a;           // A afterwards
    uint8_t z;
    uint8_t column, line;  // D+36, D+37 afterwards (from 10, 10)
  };
  const Case cases[] = {
      {8, 8, 1, 9, 10},     {'J', 8, 1, 9, 10},   {'j', 8, 1, 9, 10},   {127, 8, 1, 9, 10},
      {10, 10, 1, 10, 11},  {'M', 10, 1, 10, 11}, {11, 30, 1, 10, 9},   {'i', 30, 1, 10, 9},
      {0xC9, 30, 1, 10, 9}, {21, 28, 1, 11, 10},  {'K', 28, 1, 11, 10}, {'A', 28, 0, 11, 10},
      {'B', 8, 0, 9, 10},   {'C', 10, 0, 10, 11}, {'D', 30, 0, 10, 9},  {'E', 29, 0, 10, 10},
      {'F', 11, 0, 10, 10}, {12, 12, 0, 0, 0},    {'@', 12, 0, 0, 0},   {'Q', 'Q', 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    Cursor(10, 10);
    cpu65_A = c.key;
    cpu65_FlagZ = 1;
    Cop(kEscape);
    EXPECT_EQ(cpu65_A, c.a);
    EXPECT_EQ(cpu65_FlagZ, c.z);
    EXPECT_EQ(Direct(36), c.column);
    EXPECT_EQ(Direct(37), c.line);
  }
}

TEST_F(Cop65ConsoleTest, SlotSelection) {
  // Slot 0 is the ROM's own routine, 1-7 its slot entries; only the low three bits count.
  const std::pair<uint8_t, uint16_t> output[] = {{0, 0xFDF0}, {1, 0xF973}, {3, 0xF979}, {7, 0xF985}, {9, 0xF973}};
  for (const auto& [slot, entry] : output) {
    cpu65_A = slot;
    Cop(kPR);
    EXPECT_EQ(Direct(54) | Direct(55) << 8, entry) << int(slot);
  }
  const std::pair<uint8_t, uint16_t> input[] = {{0, 0xFD1B}, {1, 0xF9A3}, {7, 0xF9B5}, {0xF8, 0xFD1B}};
  for (const auto& [slot, entry] : input) {
    cpu65_A = slot;
    Cop(kIN);
    EXPECT_EQ(Direct(56) | Direct(57) << 8, entry) << int(slot);
  }
}

TEST_F(Cop65ConsoleTest, RegInfoShowsTheSaveArea) {
  cpu65_DBR = 0x120000;
  // PC $123456, C:B:A $89AB:CD:EF, Z:Y:X $0102:03:04, P $A5, S $0001F0, D $000400.
  SetDirect(58, {0x56, 0x34, 0x12, 0x00, 0xEF, 0xCD, 0xAB, 0x89, 0x04, 0x03, 0x02, 0x01, 0xA5, 0xF0, 0x01,
                 0x00, 0x00, 0x04, 0x00});
  cpu65_SetP(flags::N | flags::C);
  cpu_TextBuffer = B("old");
  Cop(kRegInfo);
  EXPECT_EQ(Buffer(),
            "A=89ABCDEF X=01020304 P=A5 S=0001F0 D=000400 DBR=12 TPA=00FFFFFF\r"
            "A=EF B=CD C=89AB X=04 Y=03 Z=0102 P=A5 (n.x....c) PC=123456");
}

}  // namespace

/*
 * Checks how t_InitWindow opens a window. It corrects width and depth, takes a graphic block and
 * then a text block from the top of terminal memory downwards, lowers t_param_topMemory below
 * them, and opens the host window and view. Reopening a window gives its blocks back and moves the
 * blocks of windows opened later up to close the gap, so the reopened window ends up lowest.
 * Refusals (window number, depth, font, missing view, too little memory) are checked as log lines
 * and by the window staying uninitialized with topMemory unchanged. Small helpers filter the log
 * by prefix and mark a window's characters to show that they survive a move.
 */
#include <gtest/gtest.h>

#include <memory>

#include "window_test_support.h"
#include "windows/cursor_screen.h"
#include "windows/text_attributes.h"
#include "windows/window_management.h"
#include "windows/window_startup.h"

namespace {

// Keeps only the lines that begin with prefix, in log order; rfind at position 0 matches the start
// only.
std::vector<std::string> LinesStarting(const WindowLog& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : log.lines())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// The screen characters of a window, to see that a block survived a move.
void FillText(uint8_t window, uint8_t value) {
  // Writes value into the first TextWidth x TextHeight bytes of the text block, the character
  // bytes.
  const t_Window& w = t_WindowTable[window];
  for (int64_t a = w.TextMemoryStart; a < w.TextMemoryStart + w.TextWidth * w.TextHeight; ++a)
    t_VideoSet(a, value);
}

// Assumes an 80 x 25 window, the size each caller opens.
void ExpectText(uint8_t window, uint8_t value) {
  EXPECT_EQ(t_GetScreen(window, ""), std::string(80 * 25, char(value))) << "window " << int(window);
}

}  // namespace

TEST(WindowStartup, StartupWindowGetsTheDocumentedBlocks) {
  WindowLog log;
  // The 80 x 25 characters of the 16 x 32 font make 1280 x 800 pixels. At 3 bytes that is
  // 3,072,000 = 0x2EE000 bytes, so the graphic block runs from 0xD12000 to 0xFFFFFF. The text
  // block, a character and a colour byte each, is 4000 bytes rounded to 0x1000 and sits directly
  // below.
  OpenStartupWindow();
  const t_Window& w = t_WindowTable[0];
  EXPECT_TRUE(w.Initialized);
  EXPECT_EQ(w.MemoryEnd, 0xFFFFFF);
  EXPECT_EQ(w.MemoryStart, 0xD12000);
  EXPECT_EQ(w.TextMemoryEnd, 0xD11FFF);
  EXPECT_EQ(w.TextMemoryStart, 0xD11000);
  EXPECT_EQ(t_param_topMemory, 0xD10FFF);
  EXPECT_EQ(w.Width, 1280);
  EXPECT_EQ(w.Height, 800);
  EXPECT_EQ(w.TextWidth, 80);
  EXPECT_EQ(w.TextHeight, 25);
  EXPECT_EQ(w.BorderWidth, 16);
  EXPECT_EQ(w.TextColor, 0xC0);
  EXPECT_EQ(w.RGBColorBorder.load(), (t_RGBColor{255, 84, 84, 84}));
  EXPECT_EQ(t_StandardWindow, 0);
  EXPECT_TRUE(t_Ready);
  // Kilobytes are printed with a dot for thousands and a comma for decimals: 3,072,000 / 1024 =
  // 3000.
  EXPECT_EQ(LinesStarting(log, "t_InitWindow"),
            (std::vector<std::string>{
                "t_InitWindow: GraphicWindow #0 Start.",
                "t_InitWindow: GraphicWindow #0 = 1280 x 800 pixel x 24 bit = 3.000,00K "
                "video-memory = $00D12000.",
                "t_InitWindow: GraphicWindow #0 End."}));
  const auto init = LinesStarting(log, "t_InitMemory");
  ASSERT_EQ(init.size(), 2u);
  EXPECT_EQ(init[0], "t_InitMemory: Start.");
  EXPECT_EQ(init[1], "t_InitMemory: End.");
  // Cleared memory: black pixels, blanks in green on black, the colour half
  // at half the (rounded) block size.
  EXPECT_EQ(Mem(0xD12000), 0);
  EXPECT_EQ(Mem(0xFFFFFF), 0);
  EXPECT_EQ(Mem(0xD11000), 0x20);
  EXPECT_EQ(Mem(0xD11800), 0xC0);
  EXPECT_EQ(Mem(0x1000000), 0xFF);  // the bytes above 0xFFFFFF belong to no block
  EXPECT_EQ(Mem(0xD10FFF), 0xFF);
  // The colour byte 0xC0 holds palette entries 12 and 0. Entry 12 reads, low byte first, as FF 00
  // FF 00.
  EXPECT_EQ(t_PaletteColor(12), 0x00FF00FFu);
}

TEST(WindowStartup, HostWindowIsTitledSizedAndColoured) {
  OpenStartupWindow();
  // Titles are set asynchronously, so the main thread is flushed before the host window is read.
  FlushMainThread();
  HeadlessWindow* host = Headless().WindowNumbered(0);
  const HostRect frame = host->Frame();
  // The frame adds a 16-pixel border on both sides plus the title offset on top.
  EXPECT_EQ(frame.Width, 1280 + 32);
  EXPECT_EQ(frame.Height, 800 + 32 + double(t_TitleOffset.load()));
  EXPECT_EQ(Headless().ViewNumbered(0)->Frame(), (HostRect{16, 16, 1280, 800}));
  // Each channel of the border colour 84,84,84 is divided by 255 for the host background, with
  // alpha 1.
  EXPECT_EQ(host->BackgroundColor(), (HostColor{84 / 255.0, 84 / 255.0, 84 / 255.0, 1}));
  EXPECT_EQ(host->Title(), "test_windows");
  EXPECT_EQ(t_WindowTable[0].View.load(), Headless().ViewNumbered(0));
  EXPECT_EQ(t_WindowTable[0].Window.load(), host);
}

TEST(WindowStartup, ReopeningMovesTheLaterWindowsUp) {
  OpenStartupWindow();
  // Window 1 is opened below window 0. Its graphic block ends at 0xD10FFF and starts at 0xD11000 -
  // 0x2EE000 = 0xA23000, with its text block at 0xA22000.
  t_InitWindow(1, 24, 80, 25, 16, kStartupFont);
  const t_Window& w1 = t_WindowTable[1];
  EXPECT_EQ(w1.MemoryStart, 0xA23000);
  EXPECT_EQ(w1.TextMemoryStart, 0xA22000);
  FillText(1, 'x');
  // Markers on the first and last byte of the graphic block show whether the whole block moves.
  t_VideoSet(w1.MemoryStart, 0x11);
  t_VideoSet(w1.MemoryEnd, 0x22);
  WindowLog log;
  // Reopening window 0 deletes its 0x2EE000 graphic block and 0x1000 text block, then moves window
  // 1's blocks up into the freed top. Only after that does it open window 0 again, lower down at
  // 0xA23000.
  t_InitWindow(0, 24, 80, 25, 16, kStartupFont);
  EXPECT_EQ(LinesStarting(log, "t_InitWindow: GraphicWindow #0 "),
            (std::vector<std::string>{
                "t_InitWindow: GraphicWindow #0 Start.",
                "t_InitWindow: GraphicWindow #0 high memory = $00FFFFFF, graphic block size to "
                "delete = $002EE000.",
                "t_InitWindow: GraphicWindow #0 high memory = $00FFFFFF, text block size to delete "
                "= $00001000.",
                "t_InitWindow: GraphicWindow #0 moving graphic block for win "
                "#1$00A23000...00D10FFF to00D12000...00FFFFFF",
                "t_InitWindow: GraphicWindow #0 moving text block for win #1$00A22000...00A22FFF "
                "to$00D11000...00D11FFF",
                "t_InitWindow: GraphicWindow #0 = 1280 x 800 pixel x 24 bit = 3.000,00K "
                "video-memory = $00A23000.",
                "t_InitWindow: GraphicWindow #0 End."}));
  // Window 1 now holds exactly the addresses window 0 had, and its markers and characters came
  // with it.
  EXPECT_EQ(w1.MemoryStart, 0xD12000);
  EXPECT_EQ(w1.MemoryEnd, 0xFFFFFF);
  EXPECT_EQ(w1.TextMemoryStart, 0xD11000);
  EXPECT_EQ(w1.TextMemoryEnd, 0xD11FFF);
  EXPECT_EQ(Mem(0xD12000), 0x11);
  EXPECT_EQ(Mem(0xFFFFFF), 0x22);
  ExpectText(1, 'x');
  const t_Window& w0 = t_WindowTable[0];
  EXPECT_EQ(w0.MemoryEnd, 0xD10FFF);
  EXPECT_EQ(w0.MemoryStart, 0xA23000);
  EXPECT_EQ(w0.TextMemoryStart, 0xA22000);
  // topMemory ends one byte under window 0's new text block at 0xA22000.
  EXPECT_EQ(t_param_topMemory, 0xA21FFF);
}

TEST(WindowStartup, ReopeningKeepsEveryMovedWindowIntact) {
  // Window 2 lies above window 1 in memory: moving window 1 first would
  // overwrite window 2 before it has moved.
  OpenStartupWindow();
  // Window 2 is opened before window 1, so it lies higher in memory.
  t_InitWindow(2, 24, 80, 25, 16, kStartupFont);
  t_InitWindow(1, 24, 80, 25, 16, kStartupFont);
  FillText(2, '2');
  FillText(1, '1');
  t_InitWindow(0, 24, 80, 25, 16, kStartupFont);
  ExpectText(2, '2');
  ExpectText(1, '1');
  // After the move the blocks stay packed from the top: each graphic block ends one byte under the
  // text block of the window above it.
  EXPECT_EQ(t_WindowTable[2].MemoryEnd, 0xFFFFFF);
  EXPECT_EQ(t_WindowTable[1].MemoryEnd, t_WindowTable[2].TextMemoryStart - 1);
  EXPECT_EQ(t_WindowTable[0].MemoryEnd, t_WindowTable[1].TextMemoryStart - 1);
}

TEST(WindowStartup, ReopeningResetsTextState) {
  OpenStartupWindow();
  // Inverse, display mode 99, a visible cursor and a tab to column 30 are set so that the reopen
  // can be seen to reset them all.
  t_Inverse(0);
  t_DisplayMode(0, 99);
  t_CursorOn(0);
  t_Htab(0, 30);
  t_InitWindow(0, 24, 80, 25, 16, kStartupFont);
  const t_Window& w = t_WindowTable[0];
  EXPECT_FALSE(w.TextInverse);
  EXPECT_EQ(w.TextDisplayMode, 0);
  EXPECT_EQ(w.TextCursorLevel, 0);
  EXPECT_EQ(w.TextHpos, 1);
  // Reopened alone, window 0 takes back the same place, so topMemory returns to 0xD10FFF.
  EXPECT_EQ(t_param_topMemory, 0xD10FFF);
}

TEST(WindowStartup, WidthAndDepthCorrections) {
  UseRepositoryResources();
  // At 4 bits, widths are corrected to a multiple of 4: 33 and 34 go down to 32 and 35 up to 36.
  // At 1 bit, 33 becomes 40. At 8 bits, a width of 16 is replaced by 1280 and a height of 9000 by
  // 800, and the 32-bit case logs nothing.
  struct Case {
    int64_t depth, width, height;
    int64_t wantWidth, wantHeight;
    std::vector<std::string> lines;  // lines between Start. and the block line
  } cases[] = {
      {4, 33, 40, 32, 40, {"width with 4 bit depth must be a multiple of 4."}},
      {4, 34, 40, 32, 40, {"width with 4 bit depth must be a multiple of 4."}},
      {4, 35, 40, 36, 40, {"width with 4 bit depth must be a multiple of 4."}},
      {1, 33, 40, 40, 40, {"width with 1 bit depth must be a multiple of 8."}},
      {8, 16, 40, 1280, 40, {"cannot display 16 horizontal pixel."}},
      {8, 64, 9000, 64, 800, {"cannot display 9000 vertical pixel."}},
      {32, 64, 64, 64, 64, {}},
  };
  uint8_t window = 0;  // a fresh window for each case
  for (const auto& c : cases) {
    WindowLog log;
    // This is the pixel form with no font. Each window number is used once, so no case reopens a
    // window.
    t_InitWindow(window, c.depth, false, c.width, c.height, 0, 0, t_Font{}, true);
    const t_Window& w = t_WindowTable[window];
    EXPECT_TRUE(w.Initialized);
    EXPECT_EQ(w.Width, c.wantWidth) << c.width;
    EXPECT_EQ(w.Height, c.wantHeight) << c.height;
    const std::string P = "t_InitWindow: GraphicWindow #" + std::to_string(window) + " ";
    const auto lines = LinesStarting(log, P);
    ASSERT_GE(lines.size(), 2 + c.lines.size());
    // lines[0] is the Start. line, so the expected corrections are compared from lines[1] on, each
    // with the window prefix.
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[1 + i], P + c.lines[i]);
    ++window;
  }
}

TEST(WindowStartup, RefusedDepthLeavesTheWindowClosed) {
  UseRepositoryResources();
  WindowLog log;
  // Depth 2 with width 16 first logs the width replacement and then refuses the depth. No memory
  // is taken, so topMemory stays 0xFFFFFF.
  t_InitWindow(2, 2, false, 16, 40, 0, 0, t_Font{}, true);
  EXPECT_EQ(LinesStarting(log, "t_InitWindow"),
            (std::vector<std::string>{"t_InitWindow: GraphicWindow #2 Start.",
                                      "t_InitWindow: GraphicWindow #2 cannot display 16 "
                                      "horizontal pixel.",
                                      "t_InitWindow: GraphicWindow #2 unsupported 2 bit depth."}));
  EXPECT_FALSE(t_WindowTable[2].Initialized);
  EXPECT_EQ(t_param_topMemory, 0xFFFFFF);
  EXPECT_EQ(t_StandardWindow, 2);  // named by the first call even when it fails
}

TEST(WindowStartup, GraphicBlockLargerThanFreeMemoryIsRefused) {
  WindowLog log;
  // 8192 x 8192 pixels at 4 bytes is 268,435,456 bytes, 262,144K, so the graphic block alone is
  // refused.
  t_InitWindow(5, 32, false, 8192, 8192, 0, 0, t_Font{}, true);
  EXPECT_TRUE(log.contains(
      "t_InitWindow: GraphicWindow #5 has not enough graphic-video-memory (16319K available)."));
  EXPECT_TRUE(log.contains(
      "t_InitWindow: Displaying 8192 x 8192 pixel x 32 bit needs 262.144,00K video-memory."));
  EXPECT_FALSE(t_WindowTable[5].Initialized);
  EXPECT_EQ(t_param_topMemory, 0xFFFFFF);
}

TEST(WindowStartup, TextBlockThatWouldReachBankZeroIsRefused) {
  // The graphic block fits; the text block below it would start, rounded,
  // inside the lowest 64 KiB that belong to the program.
  WindowLog log;
  // With an 8 x 8 font the window has 1024 x 63 characters. The 32-bit graphic block takes
  // 0xFD8000 bytes and starts at 0x28000. The text block of 1024 x 63 x 2 = 129,024 bytes (126K)
  // would start near 0x8800, below 0x10000.
  t_InitWindow(0, 32, false, 8192, 507, 0, 0, MakeFont(8, 8, 0, 255, [](int, int) { return 0; }),
               true);
  EXPECT_TRUE(log.contains(
      "t_InitWindow: GraphicWindow #0 has not enough text-video-memory (16319K available)."));
  EXPECT_TRUE(log.contains(
      "t_InitWindow: Displaying 1024 x 63 characters needs 126,00K text-video-memory."));
  EXPECT_FALSE(t_WindowTable[0].Initialized);
  EXPECT_EQ(t_param_topMemory, 0xFFFFFF);
  // MemoryStart is back at -1, so the graphic block that was taken first has been given back.
  EXPECT_EQ(t_WindowTable[0].MemoryStart, -1);
}

TEST(WindowStartup, BlockStartIsRoundedWithBitElevenCleared) {
  // 5389 x 1024 pixels at one byte each is 0x543400 bytes, and 0x1000000 - 0x543400 = 0xABCC00.
  // Clearing bit 11 (0x800) gives 0xABC400.
  t_InitWindow(3, 8, false, 5389, 1024, 0, 0, t_Font{}, true);  // start 0xABCC00 before rounding
  EXPECT_EQ(t_WindowTable[3].MemoryStart, 0xABC400);
  EXPECT_EQ(t_param_topMemory, 0xABC3FF);
}

TEST(WindowStartup, PixelWindowWithoutFontHasNoTextBlock) {
  // A window opened without a font gets no text block, and every text field stays -1.
  t_InitWindow(6, 24, true, 320, 200, 8, 8, t_Font{}, true);
  FlushMainThread();
  const t_Window& w = t_WindowTable[6];
  EXPECT_TRUE(w.Initialized);
  EXPECT_EQ(w.TextWidth, -1);
  EXPECT_EQ(w.TextHeight, -1);
  EXPECT_EQ(w.TextMemoryStart, -1);
  EXPECT_EQ(w.TextMemoryEnd, -1);
  EXPECT_EQ(t_WindowTitle(6), "test_windows-Grafik");
  WindowLog log;
  // Text calls refuse a fontless window as not initialized and return 0, while pixel selectors
  // such as 8 still answer.
  EXPECT_EQ(t_Hpos(6), 0);
  EXPECT_TRUE(log.contains("t_Hpos: Window #6 not initialized."));
  EXPECT_EQ(t_WindowPos(6, 8), 320);
}

TEST(WindowStartup, TextFormWithMissingFontOpensNothing) {
  UseRepositoryResources();
  WindowLog log;
  // The missing font stops the open before the standard window is named, unlike the refused depth,
  // where t_StandardWindow became 2.
  t_InitWindow(0, 24, 80, 25, 16, "Missing.font");
  EXPECT_TRUE(log.contains("t_InitWindow: Font 'Missing.font' not found."));
  EXPECT_FALSE(t_WindowTable[0].Initialized);
  EXPECT_EQ(t_StandardWindow, 0xFF);
}

TEST(WindowStartup, WindowNumberAboveSevenIsRefused) {
  WindowLog log;
  // Numbers above 7 are refused before any start-up: a single log line, and t_InitStarted stays
  // false.
  t_InitWindow(8, 24, false, 320, 200, 0, 0, t_Font{}, true);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"t_InitWindow: Window is not a graphic window."}));
  EXPECT_FALSE(t_InitStarted);
}

TEST(WindowStartup, WindowWithoutViewGivesItsBlocksBack) {
  HeadlessConfig config;
  // Without view 3 the blocks already taken are given back and the font is cleared. The system
  // still becomes ready, and window 3 stays the standard window.
  config.Present[3] = false;
  ASSERT_TRUE(host_InstallWindows(std::make_unique<HeadlessWindowBackend>(config)));
  UseRepositoryResources();
  WindowLog log;
  t_InitWindow(3, 24, 80, 25, 16, kStartupFont);
  EXPECT_TRUE(log.contains("t_InitWindow: GraphicWindow #3 could not be initialized, resource undefined."));
  const t_Window& w = t_WindowTable[3];
  EXPECT_FALSE(w.Initialized);
  EXPECT_TRUE(w.Font.Data.empty());
  EXPECT_EQ(w.MemoryStart, -1);
  EXPECT_EQ(w.TextMemoryStart, -1);
  EXPECT_EQ(t_param_topMemory, 0xFFFFFF);
  EXPECT_TRUE(t_Ready);
  EXPECT_EQ(t_StandardWindow, 3);
  // The next window takes the memory from the top again.
  OpenStartupWindow();
  EXPECT_EQ(t_WindowTable[0].MemoryStart, 0xD12000);
}

TEST(WindowStartup, TitleInvisibleWindowHasNoTitleHeight) {
  t_TitleOffset = 28;
  WindowLog log;
  // The last argument false hides the title, giving TitleHeight 0 and a borderless host window.
  // Window 1, opened with true, takes the 28-pixel offset.
  t_InitWindow(2, 8, false, 64, 64, 0, 0, t_Font{}, false);
  EXPECT_TRUE(log.contains("t_InitWindow: GraphicWindow #2 title will be invisible."));
  EXPECT_EQ(t_WindowTable[2].TitleHeight, 0);
  EXPECT_EQ(Headless().WindowNumbered(2)->StyleMask(), HostStyleBorderless);
  t_InitWindow(1, 8, false, 64, 64, 0, 0, t_Font{}, true);
  EXPECT_EQ(t_WindowTable[1].TitleHeight, 28);
}

TEST(WindowStartup, NegativeBordersFillTheScreen) {
  // Borders of -1 take all the screen the content leaves: 2560 - 640 and 1600 - 480.
  t_InitWindow(1, 8, false, 640, 480, -1, -1, t_Font{}, true);
  EXPECT_EQ(t_WindowTable[1].BorderWidth, 2560 - 640);
  EXPECT_EQ(t_WindowTable[1].BorderHeight, 1600 - 480);
}

TEST(WindowStartup, WaitForInitStartsTheWindowSystemOnce) {
  WindowLog log;
  // Repeated start calls plus a direct t_InitMemory log one Start/End pair only. They open no
  // window block, leave topMemory at 0xFFFFFF and leave byte 0 at 0xFF.
  t_WaitForInit();
  t_WaitForInit();
  t_InitMemory();
  EXPECT_TRUE(t_Ready);
  EXPECT_EQ(LinesStarting(log, "t_InitMemory").size(), 2u);
  EXPECT_EQ(t_WindowTable[7].MemoryStart, -1);
  EXPECT_EQ(t_param_topMemory, 0xFFFFFF);
  EXPECT_EQ(Mem(0), 0xFF);
}

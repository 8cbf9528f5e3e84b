/*
 * Drives the window-management calls against the headless host backend and checks both what they
 * report and what they do to host windows, views and the window table. Geometry is read back
 * through t_WindowPos selectors. Each case pins one selector to a number taken from the start-up
 * window: 1280 x 800 pixels, 80 x 25 characters, 16-pixel borders, a title offset and a 2560 x
 * 1600 screen. Many tests first open window 0 or call t_WaitForInit, because calls on a window
 * that is not ready log a refusal instead of acting. Refusals are checked as exact log lines
 * through WindowLog.
 */
#include <gtest/gtest.h>

#include <memory>

#include "window_test_support.h"
#include "windows/host_pasteboard.h"
#include "windows/text_attributes.h"
#include "windows/window_management.h"
#include "windows/window_startup.h"

TEST(WindowManagement, GeometryOfAnOpenWindow) {
  // The title offset is set before the window opens, so selector 12 can be checked as 800 + 32 +
  // 28 = 860 and selector 17 as 28.
  t_TitleOffset = 28;
  OpenStartupWindow();
  // Selectors 10 and 11 add both 16-pixel borders to the pixel size, and 12 adds the title offset
  // on top. Selectors 15 and 16 read the screen, and unknown selectors such as 21 or -1 give 0.
  struct Case {
    int64_t selector, want;
  } cases[] = {{0, 1},          {1, 1},          {2, 80},         {3, 25},   {4, 80},
               {5, 25},         {6, 80},         {7, 25},         {8, 1280}, {9, 800},
               {10, 1280 + 32}, {11, 800 + 32},  {12, 800 + 32 + 28},        {17, 28},
               {18, 16},        {19, 16},        {15, 2560},      {16, 1600}, {21, 0},
               {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(t_WindowPos(0, c.selector), c.want) << c.selector;
  // The area runs from column 10, row 5 to column 20, row 8. Selectors 4 and 5 count it
  // inclusively: 20 - 10 + 1 = 11 and 8 - 5 + 1 = 4.
  t_Area(0, 10, 5, 20, 8);
  EXPECT_EQ(t_WindowPos(0, 4), 11);
  EXPECT_EQ(t_WindowPos(0, 5), 4);
}

TEST(WindowManagement, FramePositionsInScreenCoordinates) {
  OpenStartupWindow();
  // Passing -1 for width and height moves the frame without resizing it.
  t_WindowSize(0, 100, 200, -1, -1);
  EXPECT_EQ(t_WindowPos(0, 13), 100);
  EXPECT_EQ(t_WindowPos(0, 20), 200);
  // Selector 14 is the host's bottom-up origin: on a 1600-pixel screen with the frame top at 200,
  // the bottom edge lies at 1600 - 200 - frame height.
  EXPECT_EQ(t_WindowPos(0, 14), 1600 - 200 - t_WindowPos(0, 12));
}

TEST(WindowManagement, SpecialWindowsUseTheirFrame) {
  t_TitleOffset = 22;
  // Window 9 is not a graphic window, so its numbers come from the host frame itself: the content
  // height 300 plus the 22-pixel title gives 322.
  t_WindowSize(9, 10, 20, 500, 300);
  EXPECT_EQ(Headless().WindowNumbered(9)->Frame(), (HostRect{10, 20, 500, 322}));
  struct Case {
    int64_t selector, want;
  } cases[] = {{0, 0},   {1, 0},   {2, 499}, {3, 321}, {4, 500}, {5, 322},
               {8, 500}, {9, 300}, {10, 500}, {12, 322}, {17, 22}, {18, 0}, {19, 0}};
  // Selectors 2 and 3 give the last pixel, one less than the frame size, and the origin and border
  // selectors read 0 for this window.
  for (const auto& c : cases) EXPECT_EQ(t_WindowPos(9, c.selector), c.want) << c.selector;
  // The scroll view follows, 40 narrower and 77 lower.
  const HostRect scroll = appDelegate().VirtualPrinterScrollView->Frame();
  // The sizes derive from the 500 x 300 content, not from the 322-high frame: 500 - 40 = 460 and
  // 300 - 77 = 223.
  EXPECT_EQ(scroll.Width, 460);
  EXPECT_EQ(scroll.Height, 223);
}

TEST(WindowManagement, EmulatedWindowBeforeStartUsesTheHostFrame) {
  // Window 2 has not been opened. Selectors 10 and 12 therefore fall back to the host frame's
  // size, while selector 4, the text area width, gives 0.
  const HostRect frame = Headless().WindowNumbered(2)->Frame();
  EXPECT_EQ(t_WindowPos(2, 4), 0);
  EXPECT_EQ(t_WindowPos(2, 10), int64_t(frame.Width));
  EXPECT_EQ(t_WindowPos(2, 12), int64_t(frame.Height));
}

TEST(WindowManagement, MissingWindowsAndSelectors) {
  // Windows 13 and 200 lie beyond the table. Each call logs exactly one line, so the title gets
  // two, and the reads return 0 or the empty string.
  WindowLog log;
  EXPECT_EQ(t_WindowPos(13, 1), 0);
  t_WindowVisible(13, true);
  t_WindowFront(200);
  t_WindowCenter(13);
  EXPECT_EQ(t_WindowTitle(13), "");
  t_WindowTitle(13, "x");
  t_WindowTitleVisible(13, true);
  t_WindowSize(13, 1, 1, 1, 1);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "t_WindowPos: Window does not exist.",
                             "t_WindowVisible: Window does not exist.",
                             "t_WindowFront: Window does not exist.",
                             "t_WindowCenter: Window does not exist.",
                             "t_WindowTitle: Window does not exist.",
                             "t_WindowTitle: Window does not exist.",
                             "t_WindowTitleVisible: Window does not exist.",
                             "t_WindowSize: Window does not exist."}));
}

TEST(WindowManagement, SizeOfAClosedEmulatedWindowIsRefused) {
  // After t_WaitForInit the window system is running, so the refusal names window 3 as not
  // initialized.
  t_WaitForInit();
  WindowLog log;
  t_WindowSize(3, 1, 2, 100, 100);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"t_WindowSize: Window #3 not initialized."}));
}

TEST(WindowManagement, SizeKeepsPlaceAndAppliesBorders) {
  OpenStartupWindow();
  HeadlessWindow* host = Headless().WindowNumbered(0);
  // The window is placed at 50,60 first, so the later all -1 call can be seen to keep that place.
  t_WindowSize(0, 50, 60, -1, -1);
  const HostRect before = host->Frame();
  // Hiding the title zeroes selector 17 and makes the host window borderless. The next resize
  // therefore shrinks the frame height by exactly the title offset, while the width stays 1280 +
  // 32.
  t_WindowTitleVisible(0, false);
  EXPECT_EQ(t_WindowPos(0, 17), 0);
  EXPECT_EQ(host->StyleMask(), HostStyleBorderless);
  t_WindowSize(0, -1, -1, -1, -1);
  const HostRect after = host->Frame();
  EXPECT_EQ(after.X, 50);
  EXPECT_EQ(after.Y, 60);
  EXPECT_EQ(after.Width, 1280 + 32);
  EXPECT_EQ(after.Height, before.Height - double(t_TitleOffset.load()));
  // Only the content size changes. The view is placed inside the 16-pixel border at 16,16, and the
  // host frame is redisplayed at least once.
  t_WindowSize(0, -1, -1, 640, 400);
  EXPECT_EQ(Headless().ViewNumbered(0)->Frame(), (HostRect{16, 16, 640, 400}));
  EXPECT_GT(host->FrameDisplays(), 0);
}

TEST(WindowManagement, VisibleFrontAndOrder) {
  OpenStartupWindow();
  // Window 2 is opened as a 64 x 64, 8-bit window without a font so that it can take part in the
  // ordering.
  t_InitWindow(2, 8, false, 64, 64, 0, 0, t_Font{}, true);
  t_WindowVisible(2, true);
  EXPECT_TRUE(t_WindowTable[2].Visible);
  // A non-zero UpdateDuration is set by hand so that hiding the window can be seen to reset it to
  // 0.
  t_WindowTable[2].UpdateDuration = 77;
  // Bringing window 0 forward makes it key and puts it first in the host order, with window 2
  // behind it.
  t_WindowFront(0);
  EXPECT_TRUE(Headless().WindowNumbered(0)->IsKey());
  EXPECT_EQ(Headless().OrderedWindows(),
            (std::vector<HostWindow*>{Headless().WindowNumbered(0), Headless().WindowNumbered(2)}));
  EXPECT_EQ(t_MainWindowNumber(), 0);
  t_WindowVisible(2, false);
  EXPECT_FALSE(t_WindowTable[2].Visible);
  EXPECT_EQ(t_WindowTable[2].UpdateDuration, 0);
  EXPECT_FALSE(Headless().WindowNumbered(2)->IsVisible());
  // Window 11 can be shown although it was never opened through t_InitWindow.
  t_WindowVisible(11, true);
  EXPECT_TRUE(Headless().WindowNumbered(11)->IsVisible());
  // Hiding the main window leaves no main window, which is reported as 255.
  t_WindowVisible(0, false);
  EXPECT_EQ(t_MainWindowNumber(), 255);
}

TEST(WindowManagement, PasteboardWindowShowsThePasteboardText) {
  // Showing window 8 loads the current pasteboard string into its text view and requests exactly
  // one redisplay of that view.
  host_Pasteboard().SetString("kopiert");
  t_WindowVisible(8, true);
  EXPECT_EQ(appDelegate().PasteboardTextView->Text(), "kopiert");
  EXPECT_TRUE(Headless().WindowNumbered(8)->IsVisible());
  auto* text = static_cast<HeadlessTextView*>(appDelegate().PasteboardTextView);
  EXPECT_EQ(text->NeedsDisplayCount(), 1);
  t_WindowVisible(8, false);
  EXPECT_FALSE(Headless().WindowNumbered(8)->IsVisible());
  t_WindowVisible(9, true);
  EXPECT_TRUE(Headless().WindowNumbered(9)->IsVisible());
}

TEST(WindowManagement, SpecialWindowWithoutTextViewRingsTheBell) {
  HeadlessConfig config;
  // All three text views are absent. Showing windows 8 and 9, and even hiding window 10, each log
  // one line, and window 9 stays hidden.
  config.TextViewPresent = {false, false, false};
  ASSERT_TRUE(host_InstallWindows(std::make_unique<HeadlessWindowBackend>(config)));
  WindowLog log;
  t_WindowVisible(8, true);
  t_WindowVisible(9, true);
  t_WindowVisible(10, false);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "t_WindowVisible: Pasteboard window is nil, resource undefined.",
                "t_WindowVisible: Virtual printer window is nil, resource undefined.",
                "t_WindowVisible: System console window is nil, resource undefined."}));
  EXPECT_FALSE(Headless().WindowNumbered(9)->IsVisible());
}

TEST(WindowManagement, TitlesAndCentre) {
  // The set is asynchronous.
  t_WindowTitle(9, "Virtueller Drucker 2");
  EXPECT_EQ(t_WindowTitle(9), "Virtueller Drucker 2");  // the read waits behind the set
  // Window 12 gets a 400 x 300 content at 0,0 and is then centred. Its x becomes (2560 - 400) / 2
  // = 1080, and its y takes the same share of the height the frame leaves free.
  t_WindowSize(12, 0, 0, 400, 300);
  t_WindowCenter(12);
  const HostRect f = Headless().WindowNumbered(12)->Frame();
  EXPECT_EQ(f.X, (2560 - 400) / 2);
  EXPECT_EQ(f.Y, (1600 - f.Height) / 2);
}

TEST(WindowManagement, LookupsAndNumbers) {
  // Numbers 0 to 12 map to host windows and back again. Number 13 gives none and nullptr gives
  // 255; window 8 has no graphic view and window 11 no text view.
  const AppDelegate& d = appDelegate();
  EXPECT_EQ(t_GetNSWindow(11), d.PreferencesWindow);
  EXPECT_EQ(t_GetNSWindow(13), nullptr);
  EXPECT_EQ(t_GetView(8), nullptr);
  EXPECT_EQ(t_GetView(5), d.t_View05);
  EXPECT_EQ(t_GetNSWindow(5), d.t_View05->Window());
  EXPECT_EQ(t_GetTextView(9), d.VirtualPrinterTextView);
  EXPECT_EQ(t_GetTextView(11), nullptr);
  for (uint8_t n = 0; n <= 12; ++n) EXPECT_EQ(t_WindowNumber(t_GetNSWindow(n)), n);
  EXPECT_EQ(t_WindowNumber(nullptr), 255);
  // t_WindowNumberOf runs on the main thread through host_DispatchSync, and the main window is
  // number 12.
  host_DispatchSync([&] { EXPECT_EQ(t_WindowNumberOf(d.MainWindow), 12); });
}

TEST(WindowManagement, MissingOutletsGiveNone) {
  HeadlessConfig config;
  // With outlets 4 and 11 removed, the lookups give nullptr and showing window 11 logs that it
  // does not exist.
  config.Present[4] = false;
  config.Present[11] = false;
  ASSERT_TRUE(host_InstallWindows(std::make_unique<HeadlessWindowBackend>(config)));
  EXPECT_EQ(t_GetView(4), nullptr);
  EXPECT_EQ(t_GetNSWindow(4), nullptr);
  EXPECT_EQ(t_GetNSWindow(11), nullptr);
  WindowLog log;
  t_WindowVisible(11, true);
  EXPECT_TRUE(log.contains("t_WindowVisible: Window does not exist."));
}

TEST(WindowManagement, UpdateMarksOrDisplaysTheView) {
  WindowLog log;
  // Before the start the update is dropped without any log line.
  t_WindowUpdate(0, true);  // before the start: nothing at all
  EXPECT_TRUE(log.lines().empty());
  t_WaitForInit();
  t_WindowUpdate(9, true);
  EXPECT_TRUE(log.contains("t_WindowUpdate: Window is not a graphic window."));
  HeadlessView* view = Headless().ViewNumbered(1);
  int drawn = 0;
  view->SetDrawBody([&] { ++drawn; });
  // Passing true only marks the view for display. Passing false draws it at once, running the draw
  // body once and counting one display.
  t_WindowUpdate(1, true);
  EXPECT_TRUE(view->NeedsDisplay());
  EXPECT_EQ(drawn, 0);
  t_WindowUpdate(1, false);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(view->DisplayCount(), 1);
}

TEST(WindowManagement, UpdateWithoutViewSaysSo) {
  HeadlessConfig config;
  // With view 6 removed, the update names the nil view instead of drawing.
  config.Present[6] = false;
  ASSERT_TRUE(host_InstallWindows(std::make_unique<HeadlessWindowBackend>(config)));
  t_WaitForInit();
  WindowLog log;
  t_WindowUpdate(6, false);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"t_WindowUpdate: Window #6 view is nil, resource undefined."}));
}

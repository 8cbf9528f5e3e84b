/*
 * Tests the virtual printer against a headless window host. It covers the plain-text conversion of
 * frame and fill glyphs, setting and reading the printer view and ruler from a test thread and
 * from the main thread, and the reset done by p_InitPrinter. It also covers the task that copies
 * p_PrinterBuffer into the view. Buffer tests write into p_PrinterBuffer and then poll the view
 * with ViewShows, because a write reaches the view only on a later pass of that task. A fixture
 * installs a host without a printer view, to check that each printer call logs one line and does
 * nothing else.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/log_capture.h"
#include "tools/host.h"
#include "tools/number_text.h"
#include "windows/events.h"
#include "windows/host_windows_headless.h"
#include "windows/printer.h"

namespace {

// Casts to the headless view type so tests can read its font and its count of display marks; this
// holds only while the headless backend is installed.
HeadlessTextView* PrinterView() {
  return static_cast<HeadlessTextView*>(appDelegate().VirtualPrinterTextView);
}

// Waits up to a second for the printer view to show the text.
bool ViewShows(const String& text) {
  // 200 tries at 5 ms each give the one-second limit, and it returns as soon as the text matches,
  // so a quick copy costs little.
  for (int i = 0; i < 200; ++i) {
    if (p_GetPrinter() == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(PlainText, FrameAndFillGlyphsBecomePlainCharacters) {
  struct {
    String In;
    const char* Out;
  } cases[] = {
      {"\u008a\u008b\u008c", "||-"},
      {String("A\0B", 3), "A#B"},  // the full block
      {"A\u00a0", "A\u02fd"},
      {"LDA #$41 ; plain", "LDA #$41 ; plain"},
      {"\u007f\u0080\u0081\u0082\u0083\u0084\u0085", "#*#<=>O"},
      {"\u0086\u0089\u008d\u008e\u0099\u009a\u009b\u009c\u009d\u009e\u009f", "++-++--||+="},
      {"\u00a1\u00e4\u20ac", "\u00a1\u00e4\u20ac"},
  };
  // The input is streamed on failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(t_ConvertToPlainText(c.In), c.Out) << c.In;
}

TEST(Printer, SetAndGetFromAnotherThreadAndFromTheMainThread) {
  // A carriage return reaches the view unchanged.
  p_SetPrinter("Zeile\rZweite");
  EXPECT_EQ(p_GetPrinter(), "Zeile\rZweite");
  String onmain;
  // host_DispatchSync runs the block on the main thread and waits, so onmain is filled by the time
  // it returns.
  host_DispatchSync([&] {
    p_SetPrinter("vom Hauptthread");
    onmain = p_GetPrinter();
  });
  EXPECT_EQ(onmain, "vom Hauptthread");
  p_SetRuler("L...!");
  String ruler;
  // The ruler field is read on the main thread, like every other read of host view state in these
  // tests.
  host_DispatchSync([&] { ruler = appDelegate().VirtualPrinterRuler->StringValue(); });
  EXPECT_EQ(ruler, "L...!");
}

TEST(Printer, InitResetsTheViewAndStartsOneTask) {
  p_PrinterBuffer.Append(std::string_view("alt"));
  p_SetPrinter("alt");
  LogCapture log;
  // Two inits and an explicit start must still leave exactly one printer task; its start log line
  // is counted below to prove this.
  p_InitPrinter();
  p_InitPrinter();
  p_StartPrinterTask();
  EXPECT_EQ(p_GetPrinter(), "");
  EXPECT_TRUE(p_PrinterBuffer.Empty());
  EXPECT_TRUE(p_PrinterThreadStarted);
  String ruler;
  String font;
  double size = 0;
  host_DispatchSync([&] {
    ruler = appDelegate().VirtualPrinterRuler->StringValue();
    font = PrinterView()->FontName();
    size = PrinterView()->FontSize();
  });
  // After init the ruler holds numbertext(160, false, true), and the view uses Menlo at size 12.
  EXPECT_EQ(ruler, numbertext(160, false, true));
  EXPECT_EQ(font, "Menlo");
  EXPECT_EQ(size, 12);
  // The pause gives a second task time to log its start, should one have been started.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int starts = 0;
  for (const auto& line : log.lines())
    if (line.rfind("p_PrinterAutoUpdateProcess: Start as thread #", 0) == 0) ++starts;
  EXPECT_EQ(starts, 1);
}

TEST(Printer, BufferReachesTheViewAsUtf8OrByteByByte) {
  p_InitPrinter();
  // Two bytes that form valid UTF-8 are decoded to ä. The single byte 0xE4 is not valid UTF-8 and
  // is shown byte by byte, which also gives ä.
  p_PrinterBuffer.Append(Bytes{0xC3, 0xA4});
  EXPECT_TRUE(ViewShows("\u00e4"));
  p_PrinterBuffer.Assign(Bytes{0xE4});
  EXPECT_TRUE(ViewShows("\u00e4"));
  p_PrinterBuffer.Assign(B("A\rB"));
  EXPECT_TRUE(ViewShows("A\rB"));
}

TEST(Printer, CopiesAreAtLeast101MsApart) {
  p_InitPrinter();
  // p_PrinterChangeTime records when the task last copied the buffer into the view. Each copy must
  // come at least 101 ms after the one before.
  const int64_t unchanged = p_PrinterChangeTime;
  p_PrinterBuffer.Append(std::string_view("0"));
  ASSERT_TRUE(ViewShows("0"));
  // The task notes the time of a copy after the view shows it; on a loaded
  // machine that can take a while.
  for (int i = 0; i < 400 && p_PrinterChangeTime == unchanged; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_NE(p_PrinterChangeTime, unchanged);
  const int before = PrinterView()->NeedsDisplayCount();
  const int64_t firstcopy = p_PrinterChangeTime;
  for (const char* text : {"1", "2", "3"}) {
    p_PrinterBuffer.Append(std::string_view(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int64_t writingEnd = t_EventTime();
  ASSERT_TRUE(ViewShows("0123"));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_GE(p_PrinterChangeTime - firstcopy, 101);
  // One further copy shows all three writes; more only when the writes
  // reached past the spacing after the first copy.
  const int copies = PrinterView()->NeedsDisplayCount() - before;
  EXPECT_GE(copies, 1);
  // The limit is one more copy for each full 101 ms that the writes ran past the first copy. If
  // they end 60 ms after it, 60 / 101 is 0 and one copy is allowed; at 120 ms two are allowed.
  EXPECT_LE(copies, 1 + (writingEnd - firstcopy) / 101);
}

TEST(Printer, AClearIsNeverUndoneByAnOlderCopy) {
  p_InitPrinter();
  p_PrinterBuffer.Append(std::string_view("alter Text"));
  ASSERT_TRUE(ViewShows("alter Text"));
  // A copy of the old text is still on its way while the printer is cleared.
  host_DispatchSync([] {
    p_ClearPrinter();
    p_SetPrinter("alter Text");
  });
  EXPECT_TRUE(p_PrinterDirty);
  EXPECT_TRUE(ViewShows(""));
}

TEST(ConsoleAndPasteboardViews, ClearAndPrepare) {
  host_DispatchSync([] {
    appDelegate().SystemConsoleTextView->SetText("Konsole");
    appDelegate().PasteboardTextView->SetText("alt");
    t_ClearTextView(appDelegate().SystemConsoleTextView);
    t_InitPasteboardView();
    // A null view must be accepted without failing the block.
    t_ClearTextView(nullptr);
  });
  String console, pasteboard, font;
  host_DispatchSync([&] {
    console = appDelegate().SystemConsoleTextView->Text();
    pasteboard = appDelegate().PasteboardTextView->Text();
    font = static_cast<HeadlessTextView*>(appDelegate().PasteboardTextView)->FontName();
  });
  EXPECT_EQ(console, "");
  EXPECT_EQ(pasteboard, "");
  EXPECT_EQ(font, "Menlo");
}

class MissingPrinterView : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessConfig config;
    // Index 1 is the view that the printer calls look for, as the log lines of the test below
    // show.
    config.TextViewPresent[1] = false;
    ASSERT_TRUE(host_InstallWindows(std::make_unique<HeadlessWindowBackend>(config)));
  }
};

TEST_F(MissingPrinterView, EveryPrinterCallLogsOnceAndDoesNothing) {
  // Each of the four calls logs its own line exactly once, and p_InitPrinter starts no task.
  LogCapture log;
  EXPECT_EQ(p_GetPrinter(), "");
  p_SetPrinter("x");
  p_SetRuler("x");
  p_InitPrinter();
  EXPECT_FALSE(p_PrinterThreadStarted);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "p_GetPrinter: Virtual printer window is nil, resource undefined.",
                             "p_SetPrinter: Virtual printer window is nil, resource undefined.",
                             "p_SetRuler: Virtual printer window is nil, resource undefined.",
                             "p_InitPrinter: Virtual printer window is nil, resource undefined.",
                         }));
}

}  // namespace

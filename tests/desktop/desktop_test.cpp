// The desktop backend against a real X server (the test script starts Xvfb):
// the application's start-up on screen, a key typed through the X server, a
// menu chosen with the mouse, and the close box. Each test runs the Qt event
// loop on the main thread and its steps on a thread of its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/app_qt.h"
#include "support/log_capture.h"
#include "support/wait_for.h"
#include "tools/host.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/host_menus_qt.h"
#include "windows/host_pasteboard.h"
#include "windows/host_windows_qt.h"
#include "windows/window_management.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

namespace {

int g_argc = 1;
char g_name[] = "test_desktop";
char* g_argv[] = {g_name, nullptr};

template <class F>
auto OnMain(F f) {
  decltype(f()) result{};
  host_DispatchSync([&] { result = f(); });
  return result;
}

// xdotool drives the X server as a user's keyboard and mouse would.
bool XDo(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

QtWindow* Window0() { return static_cast<QtWindow*>(appDelegate().t_View00->Window()); }
QtView* View0() { return static_cast<QtView*>(appDelegate().t_View00); }

class Desktop : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
    qputenv("QT_QPA_PLATFORM", "xcb");
    app_ = new QApplication(g_argc, g_argv);
    app_InstallDesktop();
    host_SetResourcesFolder(String(KORVEL_SOURCE_DIR) + "/resources/");
  }

  // The process ends here: the program thread and the refresh task still
  // run, and nothing they use may be torn down under them.
  void TearDown() override {
    if (!app_) return;
    std::fflush(stdout);
    std::_Exit(HasFailure() ? 1 : 0);
  }

  // Runs steps on a thread of its own while the event loop runs here.
  void Run(const std::function<void()>& steps) {
    std::thread t([&] {
      steps();
      host_DispatchAsync([] { QCoreApplication::exit(0); });
    });
    QApplication::exec();
    t.join();
  }

  // Window 0 as the application opens it, in front with the keyboard focus.
  void OpenWindow0() {
    t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
    t_WindowCenter(0);
    t_WindowFront(0);
    ASSERT_TRUE(WaitFor([] { return OnMain([] { return Window0()->isActiveWindow(); }); }))
        << "window 0 never became the active window";
    const auto id = OnMain([] { return qulonglong(Window0()->winId()); });
    XDo("windowfocus --sync " + std::to_string(id));
    ASSERT_TRUE(WaitFor([] { return OnMain([] { return View0()->hasFocus(); }); }));
  }

  QApplication* app_ = nullptr;
};

// The glyph of code c in the start-up font, as ink (true) and paper.
std::vector<bool> Glyph(uint8_t code) {
  std::ifstream file(String(KORVEL_SOURCE_DIR) + "/resources/MenloRegular 16x32.font",
                     std::ios::binary);
  const std::vector<char> font((std::istreambuf_iterator<char>(file)), {});
  std::vector<bool> glyph;
  if (font.size() < 16 || font[5] != 2) return glyph;
  const size_t start = uint8_t(font[0]) + size_t(code) * 16 * 32;
  for (size_t i = 0; i < 16 * 32 && start + i < font.size(); ++i)
    glyph.push_back(uint8_t(font[start + i]) >= 128);
  return glyph;
}

// Whether cell (column, line) of window 0 on the screen shows the glyph: its
// ink pixels one colour, its paper pixels another.
bool ScreenCellShows(const QImage& shot, int64_t column, int64_t line, uint8_t code) {
  const std::vector<bool> glyph = Glyph(code);
  if (glyph.size() != 16 * 32) return false;
  // The view shows the pixel area; the border around it is the window's.
  const int x0 = int((column - 1) * 16), y0 = int((line - 1) * 32);
  QRgb ink = 0, paper = 0;
  bool haveInk = false, havePaper = false;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb pixel = shot.pixel(x0 + x, y0 + y) & 0xFFFFFF;
      QRgb& expected = glyph[size_t(y * 16 + x)] ? ink : paper;
      bool& have = glyph[size_t(y * 16 + x)] ? haveInk : havePaper;
      if (!have) {
        expected = pixel;
        have = true;
      } else if (pixel != expected) {
        return false;
      }
    }
  return haveInk && havePaper && ink != paper;
}

QImage ScreenshotOfView0() {
  return OnMain([] {
    const QRect view = View0()->geometry();
    return Window0()->screen()->grabWindow(Window0()->winId(), view.x(), view.y(), view.width(),
                                           view.height()).toImage();
  });
}

// The first cell (column, line) where text starts on window 0's screen.
std::pair<int64_t, int64_t> FindOnScreen(const String& text) {
  for (int64_t line = 1; line <= 25; ++line) {
    String row;
    for (int64_t c = 1; c <= 80; ++c) row.push_back(char(t_ScrnAsc(0, c, line)));
    const size_t at = row.find(text);
    if (at != String::npos) return {int64_t(at) + 1, line};
  }
  return {0, 0};
}

TEST_F(Desktop, StartsWithTheBannerAndTheFileDialogInWindow0) {
  app_LaunchDesktop({});
  Run([] {
    ASSERT_TRUE(WaitFor([] { return FindOnScreen("Assemblerdatei").first > 0; }))
        << "the file dialog never appeared";
    EXPECT_TRUE(OnMain([] { return Window0()->isVisible(); }));
    const auto banner = FindOnScreen("K o r v e l");
    const auto dialog = FindOnScreen("Assemblerdatei");
    ASSERT_GT(banner.first, 0);
    // The glyphs reach the X server's screen: "K" of the banner, "A" of the
    // dialog title, and the banner's frame of "*".
    const bool shown = WaitFor([&] {
      const QImage shot = ScreenshotOfView0();
      return ScreenCellShows(shot, banner.first, banner.second, 'K') &&
             ScreenCellShows(shot, dialog.first, dialog.second, 'A') &&
             ScreenCellShows(shot, 1, 1, '*');
    });
    if (!shown) {
      const String path = testing::TempDir() + "korvel-window0.png";
      ScreenshotOfView0().save(QString::fromStdString(path));
      ADD_FAILURE() << "the screenshot of window 0 does not show the start-up glyphs: " << path;
    }
  });
}

TEST_F(Desktop, KeysTypedOnTheXServerReachTheProgramAsKeyCodesAndCharacters) {
  Run([this] {
    OpenWindow0();
    ASSERT_TRUE(XDo("key --delay 30 F1 Left a alt+e KP_Enter"));
    ASSERT_TRUE(WaitFor([] { return t_KeyQueue.Size() >= 5; }));
    struct Expected {
      int64_t Index;
      String Description;
      int64_t Value;
    } expected[] = {
        {122, "\uF704", 129}, {123, "\uF702", 8}, {0, "a", 'a'}, {14, "€", 0xA4}, {76, "\x03", 13}};
    const auto keys = t_KeyQueue.Snapshot();
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].Kind, 1) << i;
      EXPECT_EQ(keys[i].Index, expected[i].Index) << i;
      EXPECT_EQ(keys[i].Description, expected[i].Description) << i;
      EXPECT_EQ(keys[i].Value, expected[i].Value) << i;
    }
    EXPECT_TRUE(keys[0].FunctionKeyPressed);
    EXPECT_TRUE(keys[1].CursorKeyPressed);
    EXPECT_TRUE(keys[3].OptionPressed);

    // A modifier alone changes the flags and queues nothing.
    ASSERT_TRUE(XDo("keydown shift"));
    EXPECT_TRUE(WaitFor([] { return t_ModifierFlags.Shift.load(); }));
    ASSERT_TRUE(XDo("keyup shift"));
    EXPECT_TRUE(WaitFor([] { return !t_ModifierFlags.Shift.load(); }));
    EXPECT_EQ(t_KeyQueue.Size(), std::size(expected));
  });
}

// Clicks the centre of a rectangle given in global coordinates.
bool ClickAt(const QRect& global) {
  const QPoint c = global.center();
  return XDo("mousemove --sync " + std::to_string(c.x()) + " " + std::to_string(c.y()) +
             " click 1");
}

TEST_F(Desktop, AMenuChosenWithTheMouseReachesTheMenuQueue) {
  Run([this] {
    OpenWindow0();
    const QRect title = OnMain([] {
      QMenuBar* bar = Window0()->MenuBar();
      for (QAction* action : bar->actions())
        if (action->text() == "Execution") {
          const QRect r = bar->actionGeometry(action);
          return QRect(bar->mapToGlobal(r.topLeft()), r.size());
        }
      return QRect();
    });
    ASSERT_FALSE(title.isNull());
    ASSERT_TRUE(ClickAt(title));
    QAction* brk = OnMain([] { return host_QtMenuAction("Execution", "BRK"); });
    ASSERT_NE(brk, nullptr);
    QMenu* menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      menu = OnMain([] {
        QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return open && open->isVisible() ? open : nullptr;
      });
      return menu != nullptr;
    })) << "the menu did not open";
    const QRect item = OnMain([&] {
      const QRect r = menu->actionGeometry(brk);
      return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    });
    ASSERT_TRUE(ClickAt(item));
    ASSERT_TRUE(WaitFor([] { return !t_MenuQueue.Empty(); }));
    const t_MenuEvent event = t_MenuQueue.Snapshot().front();
    EXPECT_EQ(event.Kind, 3);
    EXPECT_EQ(event.MenuTitle, "Execution");
    EXPECT_EQ(event.ItemTitle, "BRK");
    EXPECT_EQ(event.ItemAction, 311);
  });
}

TEST_F(Desktop, ClicksReachTheProgramInWindowAndPixelCoordinates) {
  Run([this] {
    OpenWindow0();
    // Pixel (37, 71) of the pixel area; the view lies inside the border.
    const QPoint at = OnMain([] { return View0()->mapToGlobal(QPoint(37, 71)); });
    ASSERT_TRUE(XDo("mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                    " click 1 click 3"));
    ASSERT_TRUE(WaitFor([] { return t_MouseQueue.Size() >= 2; }));
    const auto clicks = t_MouseQueue.Snapshot();
    const t_Window& w = t_WindowTable[0];
    for (const t_Event& click : clicks) {
      EXPECT_EQ(click.Kind, 2);
      EXPECT_EQ(click.ClickX, 37);
      EXPECT_EQ(click.ClickY, 71);
      // Window coordinates count from the lower left corner.
      EXPECT_EQ(click.WindowX, w.BorderWidth + 37);
      EXPECT_EQ(click.WindowY, w.BorderHeight + w.Height - 71);
    }
    EXPECT_EQ(clicks[0].Index, 1);  // left button
    EXPECT_EQ(clicks[1].Index, 2);  // right button
  });
}

TEST_F(Desktop, ClosingWindow0HidesIt) {
  Run([this] {
    OpenWindow0();
    LogCapture log;
    // What the window manager's close box asks of the window.
    const bool closed = OnMain([] { return Window0()->close(); });
    EXPECT_FALSE(closed);
    EXPECT_TRUE(WaitFor([] { return !OnMain([] { return Window0()->isVisible(); }); }));
    EXPECT_FALSE(t_WindowTable[0].Visible);
    EXPECT_TRUE(log.contains("t_MouseEventPostCloseBoxClick: Window = 0"));
  });
}

TEST_F(Desktop, TheClipboardKeepsTextAndPictures) {
  Run([] {
    HostPasteboard& clipboard = host_Pasteboard();
    clipboard.SetString("Grüße\rZeile 2");
    EXPECT_EQ(clipboard.GetString(), "Grüße\rZeile 2");
    const HostImage picture{2, 1, {0x10, 0x20, 0x30, 0xFF, 0xFF, 0x80, 0x00, 0xFF}};
    clipboard.SetImage(picture);
    EXPECT_EQ(clipboard.GetImage(), picture);
    clipboard.Clear();
    EXPECT_FALSE(clipboard.GetString().has_value());
  });
}

}  // namespace

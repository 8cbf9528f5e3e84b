// The desktop backend against a real X server (the test script starts Xvfb):
// the application's start-up on screen, a key typed through the X server, a
// menu chosen with the mouse, and the close box. Each test runs the Qt event
// loop on the main thread and its steps on a thread of its own.
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>

#include "app/app_delegate.h"
#include "app/program_launcher.h"
#include "app/program_main.h"
#include "support/end_process.h"
#include "desktop_support.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "cpu65/cpu65.h"
#include "support/log_capture.h"
#include "tools/conversion.h"
#include "tools/host_qt.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/host_menus_qt.h"
#include "windows/host_pasteboard.h"

namespace {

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

QImage ScreenshotOfView0() { return ScreenshotOf(View0()); }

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

TEST_F(Desktop, AMenuChosenWithTheMouseReachesTheMenuQueue) {
  Run([this] {
    OpenWindow0();
    const QRect title = MenuTitleRect(Window0(), "Execution");
    ASSERT_FALSE(title.isNull());
    ASSERT_TRUE(ClickAt(title));
    QAction* brk = OnMain([] { return host_QtMenuAction("Execution", "BRK"); });
    ASSERT_NE(brk, nullptr);
    QMenu* menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = OpenMenu()) != nullptr; })) << "the menu did not open";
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

// Every menu of the menu bar opens in the printer window too.
TEST_F(Desktop, EveryMenuOpensInThePrinterWindow) {
  Run([this] {
    OpenWindow0();
    t_WindowFront(9);
    QtWindow* printer = WindowOf(9);
    ASSERT_TRUE(WaitFor([&] { return OnMain([&] { return printer->isActiveWindow(); }); }));
    const QStringList titles = OnMain([&] {
      QStringList t;
      for (QAction* action : printer->MenuBar()->actions()) t << action->text();
      return t;
    });
    ASSERT_TRUE(titles.contains("Bearbeiten"));
    for (const QString& title : titles) {
      SCOPED_TRACE(title.toStdString());
      ASSERT_TRUE(ClickAt(MenuTitleRect(printer, title)));
      QMenu* menu = nullptr;
      EXPECT_TRUE(WaitFor([&] { return (menu = OpenMenu()) != nullptr && menu->title() == title; }))
          << "the menu did not open";
      XDo("key Escape");
      ASSERT_TRUE(WaitFor([] { return OpenMenu() == nullptr; }));
    }
  });
}

TEST_F(Desktop, ClicksReachTheProgramInWindowAndPixelCoordinates) {
  Run([this] {
    OpenWindow0();
    // A pixel of the pixel area (the view lies inside the border), at the
    // window's own size and with the window made half as large.
    const struct {
      int Divisor, X, Y;
    } sizes[] = {{1, 37, 71}, {2, 38, 72}};
    for (const auto& size : sizes) {
      SCOPED_TRACE(size.Divisor);
      OnMain([&] {
        const int menu = Window0()->height() - Window0()->ContentHeight();
        Window0()->setGeometry(0, host_QtTitleHeight, 1312 / size.Divisor, 832 / size.Divisor + menu);
        return 0;
      });
      ASSERT_TRUE(WaitFor([&] { return OnMain([] { return View0()->width(); }) == 1280 / size.Divisor; }));
      const QPoint at = OnMain([&] { return View0()->mapToGlobal(QPoint(size.X, size.Y) / size.Divisor); });
      ASSERT_TRUE(XDo("mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) +
                      " click 1 click 3"));
      ASSERT_TRUE(WaitFor([] { return t_MouseQueue.Size() >= 2; }));
      const auto clicks = t_MouseQueue.Snapshot();
      const t_Window& w = t_WindowTable[0];
      for (const t_Event& click : clicks) {
        EXPECT_EQ(click.Kind, 2);
        EXPECT_EQ(click.ClickX, size.X);
        EXPECT_EQ(click.ClickY, size.Y);
        // Window coordinates count from the lower left corner.
        EXPECT_EQ(click.WindowX, w.BorderWidth + size.X);
        EXPECT_EQ(click.WindowY, w.BorderHeight + w.Height - size.Y);
      }
      EXPECT_EQ(clicks[0].Index, 1);  // left button
      EXPECT_EQ(clicks[1].Index, 2);  // right button
      while (t_MouseQueue.Take()) {
      }
    }
  });
}

TEST_F(Desktop, ClosingWindow0HidesItWhileAnotherWindowShows) {
  Run([this] {
    OpenWindow0();
    t_WindowFront(9);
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
    // Other programs on the desktop read lines ending in LF; the system
    // reads them back with its own CR.
    EXPECT_EQ(OnMain([] { return QGuiApplication::clipboard()->text(); }), "Grüße\nZeile 2");
    EXPECT_EQ(clipboard.GetString(), "Grüße\rZeile 2");
    OnMain([] {
      QGuiApplication::clipboard()->setText("aus einem\nanderen Programm\n");
      return 0;
    });
    EXPECT_EQ(clipboard.GetString(), "aus einem\randeren Programm\r");
    const HostImage picture{2, 1, {0x10, 0x20, 0x30, 0xFF, 0xFF, 0x80, 0x00, 0xFF}};
    clipboard.SetImage(picture);
    EXPECT_EQ(clipboard.GetImage(), picture);
    clipboard.Clear();
    EXPECT_FALSE(clipboard.GetString().has_value());
  });
}

TEST_F(Desktop, MetaEscStopsARunningProgramAndReachesNoKeyQueue) {
  Run([this] {
    OpenWindow0();
    LogCapture log;
    // A 65xx program that only a stop ends.
    ProgramRun program(Object65(testing::TempDir(), "forever.obj", 0x1000, {0x4C, 0x00, 0x10}));
    EXPECT_TRUE(program.StopWith("super+Escape")) << "Meta+Esc did not stop the run";
    const std::vector<std::string> lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("CPU 65QV24: ", 0) == 0; }));
    EXPECT_TRUE(t_KeyQueue.Empty()) << "a key that chose the menu item reached the program";
    // Esc alone stays a key for the program.
    ASSERT_TRUE(XDo("key Escape"));
    ASSERT_TRUE(WaitFor([] { return !t_KeyQueue.Empty(); }));
    EXPECT_EQ(t_KeyQueue.Snapshot().front().Value, 27);
  });
}

TEST_F(Desktop, TheFileMenuOpensTheOpenAndSavePanels) {
  Run([this] {
    OpenWindow0();
    app_AddFileMenuActions();
    const struct {
      const char* Key;
      QFileDialog::AcceptMode Mode;
      int64_t Tag;
    } panels[] = {{"super+o", QFileDialog::AcceptOpen, 100}, {"super+s", QFileDialog::AcceptSave, 101}};
    for (const auto& panel : panels) {
      SCOPED_TRACE(panel.Key);
      FocusWindow0();
      ASSERT_TRUE(XDo(std::string("key ") + panel.Key));
      QFileDialog* dialog = nullptr;
      ASSERT_TRUE(WaitFor([&] { return (dialog = OpenDialog<QFileDialog>()) != nullptr; }))
          << "no panel opened";
      EXPECT_EQ(OnMain([&] { return dialog->acceptMode(); }), panel.Mode);
      OnMain([&] {
        dialog->reject();
        return 0;
      });
      // The command reaches the program once the panel has closed.
      ASSERT_TRUE(WaitFor([] { return !t_MenuQueue.Empty(); }));
      const auto events = t_MenuQueue.Snapshot();
      EXPECT_EQ(events.back().ItemAction, panel.Tag);
      t_MenuQueue.Take();
    }
  });
}

TEST_F(Desktop, AboutShowsTheProgramItsVersionAndWhatItIsFor) {
  app_LaunchDesktop({});
  Run([] {
    ASSERT_TRUE(WaitFor([] { return FindOnScreen("Assemblerdatei").first > 0; }));
    QAction* about = OnMain([] { return host_QtMenuAction("Korvel", "Über Korvel"); });
    ASSERT_NE(about, nullptr);
    host_DispatchAsync([about] { about->trigger(); });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = OpenDialog<QMessageBox>()) != nullptr; }));
    const QString text = OnMain([&] { return box->text(); });
    EXPECT_TRUE(text.contains("Korvel 4.11")) << text.toStdString();
    EXPECT_TRUE(text.contains(host_QString(g_ProgramInfo))) << text.toStdString();
    OnMain([&] {
      box->accept();
      return 0;
    });
  });
}

TEST_F(Desktop, AFileDroppedOnAnyWindowGoesToTheDialogAndTheConsoleTakesTheKeys) {
  Run([this] {
    OpenWindow0();
    t_WindowFront(9);
    QtWindow* printer = WindowOf(9);
    ASSERT_TRUE(WaitFor([&] { return OnMain([&] { return printer->isActiveWindow(); }); }));
    const String file = String(KORVEL_SOURCE_DIR) + "/resources/KorROM65.asm";
    OnMain([&] {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(host_QString(file))});
      // As the desktop's drag arrives: it enters the window, then drops.
      QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(printer, &enter);
      QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(printer, &drop);
      return 0;
    });
    ASSERT_FALSE(t_FileEventQueue.Empty());
    EXPECT_EQ(t_FileEventQueue.Snapshot().front().Description, file);
    EXPECT_TRUE(WaitFor([] { return OnMain([] { return View0()->hasFocus() && Window0()->isActiveWindow(); }); }))
        << "the console did not take the keyboard";
  });
}

}  // namespace

// Closing every visible window with its close box leaves no menu bar to quit
// from: the application quits as "Korvel beenden" does. Runs the whole
// application in a child process, which must end by itself.
TEST(DesktopQuit, ClosingTheLastVisibleWindowEndsTheApplication) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        qputenv("QT_QPA_PLATFORM", "xcb");
        host_SetResourcesFolder(String(KORVEL_SOURCE_DIR) + "/resources/");
        std::thread([] {
          // No host call before the launch has installed the desktop backend.
          WaitFor([] { return app_LaunchFinished.load() && t_WindowTable[0].Visible.load(); });
          OnMain([] {
            for (QtWindow* window : host_QtWindows())
              if (window->isVisible()) window->close();  // what the window manager's close box asks
            return 0;
          });
          std::this_thread::sleep_for(std::chrono::seconds(30));
          std::_Exit(3);  // still running
        }).detach();
        QApplication application(g_argc, g_argv);
        EndProcess(app_RunDesktop(*app_CurrentSession()));
      },
      testing::ExitedWithCode(0), "");
}

// Shared set-up of the desktop tests: a QApplication with the desktop
// backend installed, the Qt event loop on the main thread while the steps of
// a test run on a thread of their own, and xdotool driving the X server as a
// user's keyboard and mouse would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "app/app_qt.h"
#include "app/program_launcher.h"
#include "app/session.h"
#include "cpu65/cpu65.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "support/wait_for.h"
#include "tools/conversion.h"
#include "tools/host.h"
#include "tools/threads.h"
#include "windows/cursor_screen.h"
#include "windows/host_windows_qt.h"
#include "windows/window_management.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

inline int g_argc = 1;
inline char g_name[] = "test_desktop";
inline char* g_argv[] = {g_name, nullptr};

template <class F>
auto OnMain(F f) {
  decltype(f()) result{};
  host_DispatchSync([&] { result = f(); });
  return result;
}

inline bool XDo(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

inline QtWindow* WindowOf(uint8_t number) {
  return static_cast<QtWindow*>(number < 8 ? appDelegate().View(number)->Window()
                                           : t_GetNSWindow(number));
}
inline QtWindow* Window0() { return WindowOf(0); }
inline QtView* View0() { return static_cast<QtView*>(appDelegate().t_View00); }

// Clicks the centre of a rectangle given in global coordinates (points; the
// X server counts pixels).
inline bool ClickAt(const QRect& global) {
  const double ratio = OnMain([] { return QGuiApplication::primaryScreen()->devicePixelRatio(); });
  const QPoint c = global.center() * ratio;
  return XDo("mousemove --sync " + std::to_string(c.x()) + " " + std::to_string(c.y()) + " click 1");
}

// The menu bar title of a window's menu, in global coordinates.
inline QRect MenuTitleRect(QtWindow* window, const QString& title) {
  return OnMain([&] {
    QMenuBar* bar = window->MenuBar();
    for (QAction* action : bar->actions())
      if (action->text() == title) {
        const QRect r = bar->actionGeometry(action);
        return QRect(bar->mapToGlobal(r.topLeft()), r.size());
      }
    return QRect();
  });
}

// The menu open now, or nullptr.
inline QMenu* OpenMenu() {
  return OnMain([] {
    QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return open && open->isVisible() ? open : nullptr;
  });
}

// The modal dialog open now, or nullptr.
template <class Dialog>
Dialog* OpenDialog() {
  return OnMain([] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
  });
}

// The part of the screen a widget shows, in device pixels.
inline QImage ScreenshotOf(QWidget* widget) {
  return OnMain([widget] {
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage();
  });
}

// The first cell (column, line) where text starts on window 0's screen, or
// (0, 0).
inline std::pair<int64_t, int64_t> FindOnScreen(const String& text) {
  for (int64_t line = 1; line <= 25; ++line) {
    String row;
    for (int64_t c = 1; c <= 80; ++c) row.push_back(char(t_ScrnAsc(0, c, line)));
    const size_t at = row.find(text);
    if (at != String::npos) return {int64_t(at) + 1, line};
  }
  return {0, 0};
}

// A 65xx program of the given bytes at address, as the object file
// folder/name.
inline String Object65(const String& folder, const String& name, int64_t address,
                       const std::vector<uint8_t>& bytes) {
  cpu65_Init(cpu_Type65QV24, false);
  for (size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(address + int64_t(i), bytes[i], true);
  const String path = folder + "/" + name;
  std::ofstream(path, std::ios::binary) << stringfrombytes(cpu_BinHexText(
      bytesfromstring(name), address, int64_t(bytes.size()), bytesfromstring("65x"), 5));
  return path;
}

// An object file run on a thread of its own, as the assembler loop runs it,
// with the ROM images this build made.
class ProgramRun {
 public:
  explicit ProgramRun(const String& object) {
    host_SetResourcesFolder(host_ApplicationFolder() + "resources/");
    // A thread of the system's: a run that would not stop is stopped and
    // joined by the end of the test.
    startprocess(
        [object, ended = ended_] {
          run(object, cpu_RunMenuEvent);
          *ended = true;
        },
        app_ProgramStackSize, app_StopRun);
  }

  bool Ended() const { return *ended_; }

  // Presses keys until the run has ended: a stop chosen before the run has
  // taken over its menu is dropped.
  bool StopWith(const std::string& keys) {
    return WaitFor([&] {
      if (!*ended_) XDo("key " + keys);
      return ended_->load();
    });
  }

 private:
  std::shared_ptr<std::atomic<bool>> ended_ = std::make_shared<std::atomic<bool>>(false);
};

class Desktop : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
    qputenv("QT_QPA_PLATFORM", "xcb");
    app_ = new QApplication(g_argc, g_argv);
    app_InstallDesktop();
    host_SetResourcesFolder(String(KORVEL_SOURCE_DIR) + "/resources/");
    t_TitleOffset = host_QtTitleHeight;  // as the launch measures it
  }

  // The end as the application has it, but for the process's one session,
  // which goes on to the next test: the program thread and the refresh task
  // are stopped and joined, the windows and menus go while the application
  // stands; then the application goes.
  void TearDown() override {
    if (!app_) return;
    EXPECT_TRUE(app_CurrentSession()->ResetSystem());
    delete app_;
    app_ = nullptr;
  }

  // Runs steps on a thread of their own while the event loop runs here.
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
    FocusWindow0();
  }

  // Window 0 in front with the keyboard focus (without a window manager
  // nothing gives it back after a dialog has closed).
  void FocusWindow0() {
    t_WindowFront(0);
    ASSERT_TRUE(WaitFor([] { return OnMain([] { return Window0()->isActiveWindow(); }); }))
        << "window 0 never became the active window";
    const auto id = OnMain([] { return qulonglong(Window0()->winId()); });
    XDo("windowfocus --sync " + std::to_string(id));
    ASSERT_TRUE(WaitFor([] { return OnMain([] { return View0()->hasFocus(); }); }));
  }

  QApplication* app_ = nullptr;
};

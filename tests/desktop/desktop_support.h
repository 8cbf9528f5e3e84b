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
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "app/app_qt.h"
#include "support/wait_for.h"
#include "tools/host.h"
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

// The part of the screen a widget shows, in device pixels.
inline QImage ScreenshotOf(QWidget* widget) {
  return OnMain([widget] {
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage();
  });
}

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

  // The process ends here: the program thread and the refresh task still
  // run, and nothing they use may be torn down under them.
  void TearDown() override {
    if (!app_) return;
    std::fflush(stdout);
    std::_Exit(HasFailure() ? 1 : 0);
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

#include "app/app_delegate.h"

#include <cmath>

#include "app/program_main.h"
#include "tools/log.h"
#include "tools/startup_tables.h"
#include "tools/threads.h"
#include "windows/events.h"
#include "windows/host_windows.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

std::atomic<bool> app_LaunchFinished{false};
std::atomic<bool> app_Active{false};
std::function<void()> app_TerminateHook = [] {};

namespace {

// The room a text window's title bar and margins take: measured from the
// pasteboard window, whose scroll view leaves a margin of 10 above and below.
Int app_MeasureTitleOffset() {
  const AppDelegate& d = appDelegate();
  if (!d.PasteboardWindow || !d.PasteboardScrollView) return 0;
  const double offset =
      d.PasteboardWindow->Frame().Height - d.PasteboardScrollView->Frame().Height - 20;
  return std::isfinite(offset) ? Int(std::trunc(offset)) : 0;
}

void app_FitTextWindow(const HostRect& frame, HostScrollView* scroll, HostTextField* ruler) {
  const double title = double(t_TitleOffset.load());
  if (scroll)
    scroll->SetFrame({20, 20, frame.Width - 40, frame.Height - 40 - title - 15});
  if (ruler) {
    HostRect r = ruler->Frame();
    r.Width = frame.Width - 48;
    r.Height = 19;
    ruler->SetFrame(r);
  }
}

}  // namespace

void app_WillFinishLaunching() {
  printlog("applicationWillFinishLaunching: Called.");
  if (threadnumber() == 1) setthreadname("AppDelegate");
}

void app_DidFinishLaunching() {
  printlog("applicationDidFinishLaunching: Start.");
  initqvtools();
  t_TitleOffset = app_MeasureTitleOffset();
  printlog("Program: Start.");
  startprocess(asm_ProgramMain, app_ProgramStackSize);
  printlog("applicationDidFinishLaunching: End.");
  app_LaunchFinished = true;
}

void app_DidBecomeActive() { app_Active = true; }

void app_WillResignActive() { app_Active = false; }

void app_WillTerminate() {
  printlog("applicationWillTerminate: Called.");
  if (app_TerminateHook) app_TerminateHook();
}

void app_WindowDidResize(HostWindow* window) {
  if (!window) return;
  const AppDelegate& d = appDelegate();
  const HostRect frame = window->Frame();
  switch (t_WindowNumberOf(window)) {
    case 8:
      if (d.PasteboardScrollView)
        d.PasteboardScrollView->SetFrame(
            {10, 10, frame.Width - 20, frame.Height - 20 - double(t_TitleOffset.load())});
      break;
    case 9: app_FitTextWindow(frame, d.VirtualPrinterScrollView, d.VirtualPrinterRuler); break;
    case 10: app_FitTextWindow(frame, d.SystemConsoleScrollView, d.SystemConsoleRuler); break;
    default: break;
  }
}

bool app_OpenDocument(const String& path) {
  if (path.empty()) return false;
  t_PostOpenFileEvent(path, 0);
  return true;
}

#include "app/app_delegate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <filesystem>

#include "app/program_launcher.h"
#include "app/program_main.h"
#include "app/session.h"
#include "tools/log.h"
#include "tools/startup_tables.h"
#include "tools/threads.h"
#include "windows/events.h"
#include "windows/host_menus.h"
#include "windows/menus.h"
#include "windows/host_windows.h"
#include "windows/text_dialogs.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

std::atomic<bool> app_LaunchFinished{false};
std::atomic<bool> app_Active{false};
// Never destroyed: the end may still run it while exit() runs.
std::function<void()>& app_TerminateHook = *new std::function<void()>([] {});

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

namespace {

// "Korvel beenden" and closing the last visible window quit, on any backend;
// every other menu choice goes to the program as before.
void app_InstallQuitActions() {
  host_SetMenuAction([](const HostMenuChoice& choice) {
    if (choice.MenuTitle == "Korvel" && choice.ItemTitle == "Korvel beenden") return app_RequestQuit(0);
    t_MenuEventHandler(choice);
  });
  host_SetLastWindowClosedAction([] { app_RequestQuit(0); });
}

}  // namespace

void app_DidFinishLaunching() {
  printlog("applicationDidFinishLaunching: Start.");
  app_InstallQuitActions();
  initqvtools();
  t_TitleOffset = app_MeasureTitleOffset();
  printlog("Program: Start.");
  // The end of the process stops a running program; the thread's waits for
  // keys end it.
  startprocess(asm_ProgramMain, app_ProgramStackSize, app_StopRun);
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

String app_AboutText() {
  return g_ProgramTag + " " + t_VersionText() + "\n" + g_ProgramName + " " + g_ProgramInfo;
}

std::vector<String> app_CommandLineDocuments(const std::vector<String>& names, std::ostream& errors) {
  std::vector<String> documents;
  for (const String& name : names) {
    struct stat info;
    if (name.empty() || ::stat(name.c_str(), &info) != 0) {
      const int err = name.empty() ? ENOENT : errno;
      errors << "korvel: " << shownlogtext(name) << ": " << errortext(err) << "\n";
      continue;
    }
    // The file dialog takes the folder from the path: it must not depend on
    // the folder the program was started in.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
    documents.push_back(ec ? name : absolute.lexically_normal().string());
  }
  return documents;
}

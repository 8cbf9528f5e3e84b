// Installation of the window backend and the application delegate's outlets.
#include "windows/host_windows.h"

#include <mutex>

#include "tools/host.h"
#include "tools/host_owned.h"
#include "tools/never_destroyed.h"
#include "windows/host_windows_headless.h"

namespace {

// Destroyed by the end of the process once every thread that may touch its
// windows has been joined (the desktop's windows before the application).
constinit HostOwned<HostWindowBackend> g_WindowBackend;

std::mutex g_LastWindowClosedLock;
// Under g_LastWindowClosedLock; never destroyed, as a window may still
// close while exit() runs.
NeverDestroyed<std::function<void()>> g_LastWindowClosedAction;

}  // namespace

bool HostView::MarkNeedsDisplay() {
  return host_DispatchSync([this] { SetNeedsDisplay(); });
}

HostView* AppDelegate::View(int window) const {
  switch (window) {
    case 0: return t_View00;
    case 1: return t_View01;
    case 2: return t_View02;
    case 3: return t_View03;
    case 4: return t_View04;
    case 5: return t_View05;
    case 6: return t_View06;
    case 7: return t_View07;
    default: return nullptr;
  }
}

bool host_InstallWindows(std::unique_ptr<HostWindowBackend> backend) {
  return g_WindowBackend.Install(std::move(backend));
}

void host_EndWindows() { g_WindowBackend.End(); }

void host_SetLastWindowClosedAction(std::function<void()> action) {
  const std::lock_guard lock(g_LastWindowClosedLock);
  *g_LastWindowClosedAction = std::move(action);
}

void host_LastWindowClosed() {
  std::function<void()> action;
  {
    const std::lock_guard lock(g_LastWindowClosedLock);
    action = *g_LastWindowClosedAction;
  }
  if (action) action();
}

HostWindowBackend& host_WindowBackend() {
  return g_WindowBackend.GetOrMake([] { return std::make_unique<HeadlessWindowBackend>(); });
}

const AppDelegate& appDelegate() { return host_WindowBackend().Delegate(); }

HeadlessWindowBackend* host_HeadlessWindows() {
  return dynamic_cast<HeadlessWindowBackend*>(&host_WindowBackend());
}

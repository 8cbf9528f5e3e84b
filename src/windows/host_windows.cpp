// Installation of the window backend and the application delegate's outlets.
#include "windows/host_windows.h"

#include <atomic>
#include <mutex>

#include "windows/host_windows_headless.h"

namespace {

// The backend lives until the process ends: tasks that are still running
// while the process exits may touch its objects, so it is never destroyed.
std::mutex installLock;
HostWindowBackend* installed = nullptr;
std::atomic<HostWindowBackend*> current{nullptr};

}  // namespace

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
  std::lock_guard lock(installLock);
  if (installed) return false;
  installed = backend.release();
  current.store(installed, std::memory_order_release);
  return true;
}

HostWindowBackend& host_WindowBackend() {
  if (HostWindowBackend* b = current.load(std::memory_order_acquire)) return *b;
  std::lock_guard lock(installLock);
  if (!installed) {
    installed = new HeadlessWindowBackend();
    current.store(installed, std::memory_order_release);
  }
  return *installed;
}

const AppDelegate& appDelegate() { return host_WindowBackend().Delegate(); }

HeadlessWindowBackend* host_HeadlessWindows() {
  return dynamic_cast<HeadlessWindowBackend*>(&host_WindowBackend());
}

#include "tools/host.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>

#include "tools/host_headless.h"

namespace {

// The backend lives until the process ends: detached threads may still call
// it while static objects are being destroyed.
std::atomic<HostBackend*> g_hostBackend{nullptr};
std::mutex g_hostInstallMutex;

std::mutex g_resourcesMutex;
String g_resourcesOverride;

bool isFolder(const String& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

void HostBackend::DispatchSync(std::function<void()> work) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::exception_ptr error;
  DispatchAsync([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    // Notify under the lock: the waiter's stack frame holds cv.
    std::lock_guard lock(m);
    done = true;
    cv.notify_one();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done; });
  if (error) std::rethrow_exception(error);
}

bool host_Install(std::unique_ptr<HostBackend> backend) {
  std::lock_guard lock(g_hostInstallMutex);
  if (!backend || g_hostBackend.load(std::memory_order_acquire)) return false;
  g_hostBackend.store(backend.release(), std::memory_order_release);
  return true;
}

HostBackend& host_Backend() {
  if (HostBackend* b = g_hostBackend.load(std::memory_order_acquire)) [[likely]]
    return *b;
  std::lock_guard lock(g_hostInstallMutex);
  HostBackend* b = g_hostBackend.load(std::memory_order_acquire);
  if (!b) {
    b = new HostHeadless;
    g_hostBackend.store(b, std::memory_order_release);
    // Registered after the static objects that exist now, so it runs before
    // they are destroyed: no dispatched work may reach them then.
    std::atexit([] { static_cast<HostHeadless*>(g_hostBackend.load())->HaltForExit(); });
  }
  return *b;
}

HostHeadless* host_Headless() { return dynamic_cast<HostHeadless*>(&host_Backend()); }

bool host_IsMainThread() { return host_Backend().IsMainThread(); }

void host_DispatchSync(std::function<void()> work) {
  HostBackend& backend = host_Backend();
  if (backend.IsMainThread()) {
    work();
    return;
  }
  backend.DispatchSync(std::move(work));
}

void host_DispatchAsync(std::function<void()> work) {
  host_Backend().DispatchAsync(std::move(work));
}

String host_ApplicationFolder() {
  static const String folder = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return String("./");
    return exe.parent_path().string() + "/";
  }();
  return folder;
}

String host_ResourcesFolder() {
  {
    std::lock_guard lock(g_resourcesMutex);
    if (!g_resourcesOverride.empty()) return g_resourcesOverride;
  }
  const String app = host_ApplicationFolder();
  const String beside = app + "resources/";
  if (isFolder(beside)) return beside;
  // Installed: <prefix>/bin/korvel with the data in <prefix>/share/korvel/.
  const String installed =
      std::filesystem::path(app + "../share/korvel/").lexically_normal().string();
  return installed;
}

void host_SetResourcesFolder(const String& folder) {
  std::lock_guard lock(g_resourcesMutex);
  g_resourcesOverride = folder;
  if (!g_resourcesOverride.empty() && g_resourcesOverride.back() != '/')
    g_resourcesOverride += '/';
}

// The host layer's base: the one backend in use and the calls that forward
// to it, its end, and the application and resources folders.
#include "tools/host.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <vector>

#include "tools/host_headless.h"
#include "tools/host_owned.h"
#include "tools/never_destroyed.h"

namespace {

// The backend in use. The end stops its service, joins its main thread and
// takes it out of use before main returns.
constinit HostOwned<HostBackend> g_hostBackend;
// The end has stopped the service: a backend asked for later (by a thread
// that asked first then, or a static object's destructor) is one that
// serves nothing and starts no thread.
bool hostStopped = false;  // under g_hostBackend's lock

// What the host layer answers after the end: no main thread, no work run,
// no panel, no sound.
class HostEnded final : public HostBackend {
 public:
  HostEnded() { StopServing(); }
  bool IsMainThread() const override { return false; }
  void DispatchAsync(std::function<void()>) override {}
  std::vector<String> RunOpenPanel(const HostOpenPanelRequest&) override { return {}; }
  String RunSavePanel(const HostSavePanelRequest&) override { return {}; }
  void SystemBeep() override {}
  std::shared_ptr<HostSound> LoadSound(const String&) override { return nullptr; }
};

// Under g_hostBackend's lock.
std::unique_ptr<HostBackend> makeBackend() {
  if (hostStopped) return std::make_unique<HostEnded>();
  return std::make_unique<HostHeadless>();
}

// Under g_hostBackend's lock.
void useBackend(HostBackend& backend) {
  if (hostStopped) backend.StopServing();
}

// Backends taken out of use: kept, never freed, for a caller that read one
// before the end.
NeverDestroyed<std::mutex> g_retiredMutex;
NeverDestroyed<std::vector<std::unique_ptr<HostBackend>>> g_retired;  // under g_retiredMutex

// Never destroyed: a thread may still ask for the folder after an exit().
NeverDestroyed<std::mutex> g_resourcesMutex;
NeverDestroyed<String> g_resourcesOverride;  // under g_resourcesMutex

bool isFolder(const String& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

bool HostBackend::DispatchSync(std::function<void()> work) {
  struct Call {
    bool started = false;
    bool done = false;
    std::exception_ptr error;
  };
  auto call = std::make_shared<Call>();
  {
    const std::lock_guard lock(syncMutex_);
    if (!serving_) return false;
  }
  // The work is taken by reference: it begins only while the caller waits.
  DispatchAsync([this, call, &work] {
    {
      const std::lock_guard lock(syncMutex_);
      if (!serving_) return;
      call->started = true;
    }
    try {
      work();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      const std::lock_guard lock(syncMutex_);
      call->done = true;
    }
    syncDone_.notify_all();
  });
  std::unique_lock lock(syncMutex_);
  syncDone_.wait(lock, [&] { return call->done || (!serving_ && !call->started); });
  if (!call->done) return false;
  if (call->error) std::rethrow_exception(call->error);
  return true;
}

void HostBackend::StopServing() {
  {
    const std::lock_guard lock(syncMutex_);
    serving_ = false;
    servingFlag_.store(false, std::memory_order_release);
  }
  syncDone_.notify_all();
  EndService();
}

bool host_Install(std::unique_ptr<HostBackend> backend) {
  return g_hostBackend.Install(std::move(backend), useBackend);
}

HostBackend& host_Backend() {
  // Its main thread is stopped and joined at the end with the tasks.
  return g_hostBackend.GetOrMake(makeBackend, useBackend);
}

HostHeadless* host_Headless() { return dynamic_cast<HostHeadless*>(&host_Backend()); }

bool host_IsMainThread() { return host_Backend().IsMainThread(); }

bool host_DispatchSync(std::function<void()> work) {
  HostBackend& backend = host_Backend();
  if (backend.IsMainThread()) {
    work();
    return true;
  }
  return backend.DispatchSync(std::move(work));
}

void host_DispatchAsync(std::function<void()> work) {
  // After the end the work would never run, and the desktop's application
  // may be gone.
  HostBackend& backend = host_Backend();
  if (backend.Serving()) backend.DispatchAsync(std::move(work));
}

void host_StopServing() {
  HostBackend* b = g_hostBackend.Locked([](HostBackend* current) {
    hostStopped = true;
    return current;
  });
  if (b) b->StopServing();
}

void host_EndBackend() {
  std::unique_ptr<HostBackend> retired = g_hostBackend.Release();
  if (!retired) return;
  const std::lock_guard lock(*g_retiredMutex);
  g_retired->push_back(std::move(retired));
}

void host_Reopen() {
  host_EndBackend();  // a stopped answer made meanwhile
  g_hostBackend.Locked([](HostBackend*) { hostStopped = false; });
}

bool host_WaitUntilStopped(std::chrono::steady_clock::time_point deadline) {
  HostBackend* b = g_hostBackend.Get();
  return !b || b->WaitUntilStopped(deadline);
}

String host_ApplicationFolder() {
  static const NeverDestroyed<String> folder([] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return String("./");
    return exe.parent_path().string() + "/";
  }());
  return *folder;
}

String host_ResourcesFolder() {
  {
    std::lock_guard lock(*g_resourcesMutex);
    if (!g_resourcesOverride->empty()) return *g_resourcesOverride;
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
  std::lock_guard lock(*g_resourcesMutex);
  *g_resourcesOverride = folder;
  if (!g_resourcesOverride->empty() && g_resourcesOverride->back() != '/') *g_resourcesOverride += '/';
}

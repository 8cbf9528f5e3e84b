#include "app/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>

#include "app/program_launcher.h"
#include "filesystem/file_table.h"
#include "tools/threads.h"
#include "tools/host.h"
#include "windows/host_menus.h"
#include "windows/host_pasteboard.h"
#include "windows/host_windows.h"

namespace {

std::atomic<app_Session*> g_current{nullptr};

// The signals that ask to quit, and what they did before the session.
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[std::size(kQuitSignals)];
bool g_installed[std::size(kQuitSignals)] = {};

// The pipe's writing end for the handler; -1 without a session.
std::atomic<int> g_signalWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// Only what a signal handler may do: hand the number to the watcher.
void quitSignalHandler(int signal) {
  const int saved = errno;
  const int fd = g_signalWriteEnd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(fd, &number, 1);
  }
  errno = saved;
}

}  // namespace

app_Session::app_Session(bool quitSignals) {
  app_Session* expected = nullptr;
  // One owner: a second session would end what the first one owns.
  if (!g_current.compare_exchange_strong(expected, this)) std::abort();
  if (!quitSignals) return;
  if (pipe2(signalPipe_, O_CLOEXEC) != 0) return;  // no signal ends it in order then
  g_signalWriteEnd.store(signalPipe_[1]);
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
    struct sigaction action = {};
    action.sa_handler = quitSignalHandler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(kQuitSignals[i], nullptr, &g_previous[i]) != 0) continue;
    // A signal the starter chose to ignore (nohup) stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    g_installed[i] = sigaction(kQuitSignals[i], &action, nullptr) == 0;
  }
  signalsInstalled_ = true;
  signalWatcher_ = std::jthread([this](std::stop_token stop) { WatchSignals(stop); });
}

app_Session::~app_Session() {
  End(EXIT_SUCCESS);
  g_current.store(nullptr);
}

void app_Session::WatchSignals(std::stop_token stop) {
  // A zero byte wakes the watcher to end it; no signal has number 0.
  const std::stop_callback wake(stop, [this] {
    const unsigned char zero = 0;
    [[maybe_unused]] const ssize_t written = write(signalPipe_[1], &zero, 1);
  });
  for (;;) {
    unsigned char number = 0;
    const ssize_t got = read(signalPipe_[0], &number, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || number == 0 || stop.stop_requested()) return;
    RequestQuit(128 + number);
  }
}

void app_Session::RestoreSignals() {
  if (!signalsInstalled_) return;
  signalsInstalled_ = false;
  for (size_t i = 0; i < std::size(kQuitSignals); ++i)
    if (g_installed[i]) sigaction(kQuitSignals[i], &g_previous[i], nullptr);
  g_signalWriteEnd.store(-1);
  signalWatcher_.request_stop();
  signalWatcher_.join();
  close(signalPipe_[0]);
  close(signalPipe_[1]);
}

int app_Session::End(int status) {
  if (ended_.exchange(true)) return endStatus_.load();
  endStatus_.store(status);
  RestoreSignals();
  beginend();
  app_StopRun();
  endthreads(status);
  // Dropping a changed buffer would lose what the program wrote.
  FSInitFileTable();
  // The host objects go: the desktop's menus and windows are Qt objects and
  // go while the application stands, on its thread.
  host_EndMenus();
  host_EndWindows();
  host_EndPasteboard();
  host_EndBackend();
  return status;
}

void app_Session::SetQuitAction(std::function<void(int)> action) {
  const std::lock_guard lock(mutex_);
  quitAction_ = std::move(action);
}

int app_Session::WaitForQuit() {
  std::unique_lock lock(mutex_);
  quitAsked_.wait(lock, [this] { return quitStatus_.has_value(); });
  return *quitStatus_;
}

std::optional<int> app_Session::QuitRequested() const {
  const std::lock_guard lock(mutex_);
  return quitStatus_;
}

void app_Session::RequestQuit(int status) {
  std::function<void(int)> action;
  {
    const std::lock_guard lock(mutex_);
    if (quitStatus_) return;
    quitStatus_ = status;
    action = quitAction_;
  }
  quitAsked_.notify_all();
  if (action) action(status);
}

void app_RequestQuit(int status) {
  if (app_Session* session = g_current.load()) session->RequestQuit(status);
}

app_Session* app_CurrentSession() { return g_current.load(); }

// The session: the process's one end, its exit handler, and the quit signals.
#include "app/session.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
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

// The signal that asked for the quit of an ended session: the exit handler
// ends the process by it.
std::atomic<int> g_endSignal{0};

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

// After main has returned (or an exit() elsewhere has ended the system): the
// process ends by the signal that asked for the quit, as it would have
// without a session, once what it wrote is out.
void endBySignal() {
  const int signal = g_endSignal.load();
  if (signal == 0) return;
  std::fflush(nullptr);
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

// End refused off the thread that made the session: a fault of the caller.
[[noreturn]] void refuseEnd() {
  std::fprintf(stderr,
               "app_Session::End: called on a thread that did not make the session; "
               "other threads ask with app_RequestQuit.\n");
  std::fflush(nullptr);
  std::abort();
}

}  // namespace

app_Session::app_Session(bool quitSignals) : owner_(std::this_thread::get_id()) {
  app_Session* expected = nullptr;
  // One owner: a second session would end what the first one owns.
  if (!g_current.compare_exchange_strong(expected, this)) std::abort();
  // Once per process: the end for every road that bypasses End.
  static const bool atExit = std::atexit(AtExit) == 0;
  (void)atExit;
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
    Ask(128 + number, number);
  }
}

void app_Session::RestoreSignals() {
  if (!signalsInstalled_) return;
  signalsInstalled_ = false;
  for (size_t i = 0; i < std::size(kQuitSignals); ++i)
    if (g_installed[i]) sigaction(kQuitSignals[i], &g_previous[i], nullptr);
  g_signalWriteEnd.store(-1);
  // Not on the watcher itself (an exit() there): it cannot join itself.
  if (signalWatcher_.get_id() != std::this_thread::get_id()) {
    signalWatcher_.request_stop();
    signalWatcher_.join();
    close(signalPipe_[0]);
    close(signalPipe_[1]);
  }
}

// Steps 1 to 4 of the end. A thread that does not end within the bound may
// still use any object: the process ends at once, after writing back the
// files when no program thread that owns them runs any more.
void app_Session::StopSystem(int status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTaskEndSeconds);
  beginend();
  app_StopRun();
  host_StopServing();
  const ThreadsJoined joined = jointhreads(deadline);
  const bool served = host_WaitUntilStopped(deadline);
  if (joined.all && served) [[likely]]
    return;
  if (joined.programsEnded) FSInitFileTable();
  endwithoutdestroying(status);
}

// Step 6: the desktop's menus and windows are Qt objects and go while the
// application stands, on its thread.
void app_Session::EndHostObjects() {
  host_EndMenus();
  host_EndWindows();
  host_EndPasteboard();
  host_EndBackend();
}

// The end is done: a quit a signal asked for ends the process by it.
void app_Session::Finish() {
  {
    const std::lock_guard lock(mutex_);
    if (quitSignal_ != 0) g_endSignal.store(quitSignal_);
  }
  finished_.store(true);
}

int app_Session::End(int status) {
  if (std::this_thread::get_id() != owner_) [[unlikely]]
    refuseEnd();
  if (ended_.exchange(true)) return endStatus_.load();
  endStatus_.store(status);
  StopSystem(status);
  // Dropping a changed buffer would lose what the program wrote.
  FSInitFileTable();
  RestoreSignals();
  EndHostObjects();
  Finish();
  return status;
}

// The end on the way out by another road: the exit() goes on with its own
// status, and the host objects stay (the display may be gone).
void app_Session::EndAtExit() {
  if (ended_.exchange(true)) {
    // End runs on the owner's thread: let it finish its steps first (it is
    // bounded itself).
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(kTaskEndSeconds + 5);
    while (!finished_.load() && std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return;
  }
  endStatus_.store(EXIT_FAILURE);
  StopSystem(EXIT_FAILURE);
  FSInitFileTable();
  RestoreSignals();
  Finish();
}

void app_Session::AtExit() {
  if (app_Session* session = g_current.load()) session->EndAtExit();
  endBySignal();
}

bool app_Session::ResetSystem() {
  if (std::this_thread::get_id() != owner_) [[unlikely]]
    refuseEnd();
  if (ended_.load()) return false;
  StopSystem(EXIT_FAILURE);
  EndHostObjects();
  host_Reopen();
  return reopenthreads();
}

void app_Session::SetQuitAction(std::function<void(int)> action) {
  std::optional<int> asked;
  {
    const std::lock_guard lock(mutex_);
    quitAction_ = action;
    asked = quitStatus_;
  }
  // A quit asked before there was an action is not lost.
  if (asked && action) action(*asked);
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

void app_Session::RequestQuit(int status) { Ask(status, 0); }

void app_Session::Ask(int status, int signal) {
  std::function<void(int)> action;
  {
    const std::lock_guard lock(mutex_);
    if (quitStatus_) return;
    quitStatus_ = status;
    quitSignal_ = signal;
    action = quitAction_;
  }
  quitAsked_.notify_all();
  if (action) action(status);
}

void app_RequestQuit(int status) {
  if (app_Session* session = g_current.load()) session->RequestQuit(status);
}

app_Session* app_CurrentSession() { return g_current.load(); }

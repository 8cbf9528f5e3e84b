// The owner of the running system, and so of the end of the process.
//
// main makes one app_Session before anything starts a thread (the desktop
// program right after its QApplication, so that the session goes before it)
// and ends it before it returns. Its end is the process's one order:
//   1. the end begins: no run and no thread starts any more, and the run in
//      progress is stopped;
//   2. every started thread is asked to stop, woken and joined (bounded:
//      see endthreads);
//   3. the changed buffers of open files are written back, as setting up a
//      machine does (or kept in Recovered);
//   4. the host objects go: the desktop's menus and windows, while the
//      application still stands;
// then main returns, and only then do static objects go: whenever one was
// made, no thread uses it any more. The files are written back after the
// join because they belong to the program thread, which may be finishing
// an instruction until it has ended.
//
// While it lives, SIGTERM, SIGINT and SIGHUP ask to quit as the quit menu
// does (app_RequestQuit with 128 + the signal's number); once the end has
// begun they act as the system's default again, so a second one ends a
// process whose end hangs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class app_Session {
 public:
  // quitSignals false leaves the signals as they are (the test programs,
  // which a signal ends at once as any test program).
  explicit app_Session(bool quitSignals = true);
  ~app_Session();
  app_Session(const app_Session&) = delete;
  app_Session& operator=(const app_Session&) = delete;

  // Runs the end once and returns status; a later call returns the status
  // of the first. Run it on the thread that made the session (the desktop's
  // Qt objects go there); a started thread may run it too (it is not waited
  // for). Does not return when a thread does not end within the bound.
  int End(int status);

  // What a quit request does besides waking WaitForQuit: the desktop leaves
  // its event loop with the status. Set before the event loop starts.
  void SetQuitAction(std::function<void(int)> action);
  // Waits until a quit is requested and returns its status (a headless
  // program's main).
  int WaitForQuit();
  // The status of the quit asked for so far, if one was.
  std::optional<int> QuitRequested() const;

  // From any thread: see app_RequestQuit.
  void RequestQuit(int status);

 private:
  void WatchSignals(std::stop_token stop);
  void RestoreSignals();

  mutable std::mutex mutex_;
  std::condition_variable quitAsked_;
  std::optional<int> quitStatus_;           // under mutex_
  std::function<void(int)> quitAction_;     // under mutex_
  std::atomic<bool> ended_{false};
  std::atomic<int> endStatus_{0};
  int signalPipe_[2] = {-1, -1};
  bool signalsInstalled_ = false;
  std::jthread signalWatcher_;
};

// Asks the program to end, from any thread (the quit menu, the last window
// closed, a signal): the session's quit action runs and WaitForQuit returns.
// Nothing without a session. The first request's status counts.
void app_RequestQuit(int status = 0);

// The session that lives, or nullptr.
app_Session* app_CurrentSession();

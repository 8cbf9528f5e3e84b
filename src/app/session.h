// The owner of the running system, and so of every end of the process.
//
// main makes one app_Session before anything starts a thread (the desktop
// program right after its QApplication, so that the session goes before it)
// and ends it with End before it returns, on the thread that made it; every
// other thread asks with app_RequestQuit. End lists the process's one order:
//   1. the end begins: no run and no thread starts any more;
//   2. the run in progress is stopped;
//   3. the main thread's service stops: a synchronous call to it gets "not
//      done" from here on;
//   4. every started thread is joined (bounded: a thread that does not end
//      in time ends the process at once, after writing back the files of an
//      ended program thread);
//   5. the changed buffers of open files are written back, as setting up a
//      machine does (or kept in Recovered); only then do the quit signals act
//      as the system's default again, so a second signal loses no file;
//   6. the host objects go: the desktop's menus and windows, while the
//      application still stands;
// then main returns, and only then do static objects go. The files are
// written back after the join because they belong to the program thread,
// which may be finishing an instruction until it has ended.
//
// A process that leaves by another road (an exit() of a library, of a
// thread, or of main without End; Qt's when the display goes away) runs
// steps 1 to 5 in the session's exit handler, skipping the calling thread,
// and keeps its exit status; the host objects stay (the display may be gone).
//
// While it lives, SIGTERM, SIGINT and SIGHUP ask to quit as the quit menu
// does (app_RequestQuit with 128 + the signal's number). A process whose
// quit a signal asked for ends by that signal once main has returned (the
// exit handler raises it with its default action), so parents and shells
// see it.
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
  // of the first and does nothing. Only on the thread that made the session:
  // a call from any other ends the process at once as a fault (others ask
  // with app_RequestQuit). Does not return when a thread does not end within
  // the bound.
  int End(int status);

  // For test fixtures that need a fresh system per test while the process's
  // one session goes on: steps 1 to 4 and 6 of the end (the files stay
  // open), then threads and backends may start again. On the thread that
  // made the session; false (nothing done) once the session has ended. A
  // thread that does not end within the bound ends the process as End does.
  bool ResetSystem();

  // What a quit request does besides waking WaitForQuit: the desktop leaves
  // its event loop with the status. A quit asked before runs it at once.
  void SetQuitAction(std::function<void(int)> action);
  // Waits until a quit is requested and returns its status (a headless
  // program's main).
  int WaitForQuit();
  // The status of the quit asked for so far, if one was.
  std::optional<int> QuitRequested() const;

  // From any thread: see app_RequestQuit.
  void RequestQuit(int status);

 private:
  static void AtExit();
  void Ask(int status, int signal);
  void WatchSignals(std::stop_token stop);
  void RestoreSignals();
  void StopSystem(int status);
  void EndHostObjects();
  void EndAtExit();
  void Finish();

  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable quitAsked_;
  std::optional<int> quitStatus_;           // under mutex_
  int quitSignal_ = 0;                      // under mutex_: the signal that asked, if one did
  std::function<void(int)> quitAction_;     // under mutex_
  std::atomic<bool> ended_{false};          // the end has begun
  std::atomic<bool> finished_{false};       // and is done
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

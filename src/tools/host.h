// The host layer: what the system needs of the desktop it runs on.
//
// The system never talks to a toolkit directly. It calls the free functions
// below, which forward to one backend, installed once at start-up by the
// application (the Qt desktop backend), or the headless backend when nobody
// installed one (tests, tools without a display). The headless backend runs a
// real main thread of its own, so main-thread rules hold in tests as well.
//
// This base covers the main thread and dispatch, open and save panels, the
// bell and the resources folder. Windows, menus, the pasteboard and text views
// live in host_*.h files of the windows module; they run their work on the
// main thread through host_DispatchSync / host_DispatchAsync.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/bytes.h"

// What an open panel asks of the user. Types empty: every file type.
struct HostOpenPanelRequest {
  String Title;
  String Message;
  String Prompt;               // label of the default button
  std::vector<String> Types;   // allowed extensions, without "."
  bool Multiple = false;       // several items may be chosen
  bool Files = true;           // files may be chosen
  bool Folders = false;        // folders may be chosen
};

// What a save panel asks of the user. OtherTypes: types beyond Types allowed.
struct HostSavePanelRequest {
  String Title;
  String Message;
  String Prompt;
  String NameLabel;            // label of the name field
  String DefaultName;
  std::vector<String> Types;
  bool OtherTypes = true;
  bool CreateFolders = true;
};

// A loaded sound: the bell. Play does not wait for the sound to end.
class HostSound {
 public:
  virtual ~HostSound() = default;
  virtual bool IsPlaying() const = 0;
  virtual void Play() = 0;
};

// One backend per process. Every member may be called from any thread unless
// it says otherwise; the panels are called on the main thread only.
class HostBackend {
 public:
  virtual ~HostBackend() = default;

  virtual bool IsMainThread() const = 0;
  // Queues work for the main thread; returns at once.
  virtual void DispatchAsync(std::function<void()> work) = 0;
  // Runs work on the main thread and waits for it; called off the main thread
  // only. It queues the work with DispatchAsync; true once the work has run,
  // false when the main thread stopped serving before it began (the work
  // then never runs).
  bool DispatchSync(std::function<void()> work);

  // The end: from now on no synchronous work begins; callers whose work has not
  // begun get false at once, those whose work runs wait for its end. Then
  // the backend ends its own service (EndService).
  void StopServing();
  // Whether StopServing has not come yet.
  bool Serving() const { return servingFlag_.load(std::memory_order_acquire); }
  // Waits until the deadline at most until the backend's main thread runs no
  // work any more; whether it came to that. True where the main thread is
  // not the backend's own.
  virtual bool WaitUntilStopped(std::chrono::steady_clock::time_point deadline) { return true; }

  // Modal panels (main thread). Paths as the chooser gives them; empty when
  // cancelled.
  virtual std::vector<String> RunOpenPanel(const HostOpenPanelRequest& request) = 0;
  virtual String RunSavePanel(const HostSavePanelRequest& request) = 0;

  // The platform's own beep, and a sound file loaded for playing (nullptr
  // when it cannot be loaded).
  virtual void SystemBeep() = 0;
  virtual std::shared_ptr<HostSound> LoadSound(const String& path) = 0;

 protected:
  // After StopServing: a backend whose main thread is its own tells it to
  // run no more work.
  virtual void EndService() {}

 private:
  // The synchronous calls wait here for their work, or for the end of the
  // service.
  std::mutex syncMutex_;
  std::condition_variable syncDone_;
  bool serving_ = true;  // under syncMutex_
  std::atomic<bool> servingFlag_{true};  // serving_, read without the lock
};

// Installs the backend; call once at start-up before any other host call.
// Returns false (and keeps the old one) when a backend is already in use.
bool host_Install(std::unique_ptr<HostBackend> backend);
// The backend in use; the headless one when none has been installed.
HostBackend& host_Backend();

bool host_IsMainThread();
// Runs work on the main thread and returns when it has run; on the main thread
// it runs inline. An exception thrown by work reaches the caller. False, with
// the work not run, once the main thread no longer serves (at the end).
bool host_DispatchSync(std::function<void()> work);
// Queues work for the main thread and returns at once (also on the main thread).
void host_DispatchAsync(std::function<void()> work);

// The end: the backend in use stops serving, and the wait, bounded, until
// its main thread runs no more work. Nothing, and true, when no backend was
// made. From then on every host call gets the stopped answer: no work runs
// (host_DispatchSync says false), no panel opens.
void host_StopServing();
bool host_WaitUntilStopped(std::chrono::steady_clock::time_point deadline);
// The last step of the end, once every thread has been joined: the backend
// is taken out of use (the desktop's while its application stands). It is
// never freed: a thread outside the system's list may have read it just
// before and still ask it, and gets the stopped answer.
void host_EndBackend();
// For test fixtures that need a fresh system per test: after the end's
// steps, lets the next backend installed or made serve again.
void host_Reopen();

// Folder of the running executable, ending in "/".
String host_ApplicationFolder();
// The resources folder, ending in "/": resources/ beside the executable (a
// build tree), else the installed data folder. host_SetResourcesFolder
// replaces it (tests; "" restores the default).
String host_ResourcesFolder();
void host_SetResourcesFolder(const String& folder);

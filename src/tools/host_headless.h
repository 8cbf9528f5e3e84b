// The headless host backend: a real main thread without a display.
//
// It is the backend when the application installed none, so tests get a main
// thread that executes dispatched work, panels that answer with scripted
// results, and a bell that is counted. Tests reach it through host_Headless().
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/host.h"

class HostHeadless : public HostBackend {
 public:
  HostHeadless();
  // Ends the main thread after the work already queued.
  ~HostHeadless() override;

  bool IsMainThread() const override;
  void DispatchAsync(std::function<void()> work) override;
  // After StopServing: once the main thread has ended (the work running at
  // the stop ends first), joins it; whether that happened by the deadline.
  bool WaitUntilStopped(std::chrono::steady_clock::time_point deadline) override;

  std::vector<String> RunOpenPanel(const HostOpenPanelRequest& request) override;
  String RunSavePanel(const HostSavePanelRequest& request) override;

  void SystemBeep() override;
  std::shared_ptr<HostSound> LoadSound(const String& path) override;

  // --- For tests -------------------------------------------------------

  // Waits until the main thread has run everything queued before this call
  // (from the main thread itself it returns at once).
  void Flush();

  // The answers of the next panels, oldest first; a panel without a scripted
  // answer is cancelled. An empty answer cancels too.
  void ScriptOpenPanel(std::vector<String> paths);
  void ScriptSavePanel(String path);
  // The requests the panels were run with, oldest first.
  std::vector<HostOpenPanelRequest> OpenPanelRequests() const;
  std::vector<HostSavePanelRequest> SavePanelRequests() const;
  // Whether each panel ran on the main thread (all of them should).
  bool PanelsRanOnMainThread() const;

  // System beeps and bell-sound plays so far; BellCount is both together.
  int64_t SystemBeepCount() const;
  int64_t SoundPlayCount() const;
  int64_t BellCount() const;
  // While set, a loaded sound reports that it is still playing.
  void SetSoundPlaying(bool playing);

 private:
  // Ends the main thread after the work it runs now; queued work is dropped.
  void EndService() override;
  void MainLoop();
  void CountPlay();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool destroying_ = false;  // being destroyed: ends after the queued work
  bool halted_ = false;    // stopped serving: ends after the running work
  bool ended_ = false;     // the main loop has returned

  std::deque<std::vector<String>> openAnswers_;
  std::deque<String> saveAnswers_;
  std::vector<HostOpenPanelRequest> openRequests_;
  std::vector<HostSavePanelRequest> saveRequests_;
  bool panelsOnMain_ = true;
  int64_t systemBeeps_ = 0;
  int64_t soundPlays_ = 0;
  bool soundPlaying_ = false;

  std::thread main_;  // last: starts after every member above is ready
  friend class HostHeadlessSound;
};

// The headless backend, installed as the backend when none is in use yet.
// nullptr when another backend is in use.
HostHeadless* host_Headless();

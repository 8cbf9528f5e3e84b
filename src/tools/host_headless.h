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
  void DispatchSync(std::function<void()> work) override;

  std::vector<String> RunOpenPanel(const HostOpenPanelRequest& request) override;
  String RunSavePanel(const HostSavePanelRequest& request) override;

  void SystemBeep() override;
  std::shared_ptr<HostSound> LoadSound(const String& path) override;

  // From now on the main thread runs no more work; the work running now ends
  // first. Called when the process exits: static objects that queued work
  // may use are being destroyed, and threads still waiting end with it. The
  // exiting thread itself runs its synchronous work inline, so destructors
  // that dispatch cannot hang the exit.
  void HaltForExit();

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
  void MainLoop();
  void CountPlay();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  bool halted_ = false;
  std::thread::id exitingThread_;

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

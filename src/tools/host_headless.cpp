// The headless host backend: its main thread, the work queue it serves,
// and the scripted panels and counted bells of the tests.
#include "tools/host_headless.h"

#include <fstream>

namespace {
// The backend whose main thread the calling thread is; nullptr elsewhere.
thread_local const HostHeadless* tl_mainOf = nullptr;
}  // namespace

// The bell sound of the headless backend: plays are counted, nothing sounds.
class HostHeadlessSound : public HostSound {
 public:
  explicit HostHeadlessSound(HostHeadless* owner) : owner_(owner) {}
  bool IsPlaying() const override {
    std::lock_guard lock(owner_->mutex_);
    return owner_->soundPlaying_;
  }
  void Play() override { owner_->CountPlay(); }

 private:
  HostHeadless* owner_;
};

// The main thread starts here and serves the queue until destruction or EndService; DispatchAsync
// may be called as soon as construction ends.
HostHeadless::HostHeadless() : main_([this] { MainLoop(); }) {}

// Setting destroying_ lets the loop finish the work already queued before it leaves, unlike
// EndService, which stops at once.
HostHeadless::~HostHeadless() {
  {
    std::lock_guard lock(mutex_);
    destroying_ = true;
  }
  wake_.notify_all();
  if (main_.joinable()) {
    // Destroyed by work it runs: that thread cannot wait for itself.
    if (IsMainThread())
      main_.detach();
    else
      main_.join();
  }
}

// Work runs outside mutex_, so it may queue more work, open panels or count bells, each of which
// locks mutex_. The loop exits on halted_ at once, or on destroying_ only once the queue is empty.
void HostHeadless::MainLoop() {
  tl_mainOf = this;
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return destroying_ || halted_ || !queue_.empty(); });
      if (halted_ || (destroying_ && queue_.empty())) break;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
  // Work left in the queue never runs. It is swapped out under the lock and destroyed only when
  // this function returns, after the lock is released.
  std::deque<std::function<void()>> dropped;
  {
    const std::lock_guard lock(mutex_);
    dropped.swap(queue_);
    // ended_ is what WaitUntilStopped waits for; it is set only after the last work has returned.
    ended_ = true;
  }
  wake_.notify_all();
}

void HostHeadless::EndService() {
  {
    const std::lock_guard lock(mutex_);
    halted_ = true;
  }
  wake_.notify_all();
}

// If the deadline has passed, wait_until still checks ended_ once. The join happens only once the
// loop has ended, so it cannot block for long.
bool HostHeadless::WaitUntilStopped(std::chrono::steady_clock::time_point deadline) {
  // Work that leaves the process (an exit()) on the main thread cannot wait
  // for its own end.
  if (IsMainThread()) return true;
  {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_until(lock, deadline, [this] { return ended_; })) return false;
  }
  if (main_.joinable()) main_.join();
  return true;
}

bool HostHeadless::IsMainThread() const { return tl_mainOf == this; }

void HostHeadless::DispatchAsync(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

std::vector<String> HostHeadless::RunOpenPanel(const HostOpenPanelRequest& request) {
  std::lock_guard lock(mutex_);
  openRequests_.push_back(request);
  // This stays true only while every panel so far ran on the main thread; one call from elsewhere
  // makes it false for good.
  panelsOnMain_ = panelsOnMain_ && IsMainThread();
  // With no scripted answer the panel acts as cancelled: an empty result.
  if (openAnswers_.empty()) return {};
  std::vector<String> answer = std::move(openAnswers_.front());
  openAnswers_.pop_front();
  return answer;
}

String HostHeadless::RunSavePanel(const HostSavePanelRequest& request) {
  std::lock_guard lock(mutex_);
  saveRequests_.push_back(request);
  panelsOnMain_ = panelsOnMain_ && IsMainThread();
  if (saveAnswers_.empty()) return {};
  String answer = std::move(saveAnswers_.front());
  saveAnswers_.pop_front();
  return answer;
}

void HostHeadless::SystemBeep() {
  std::lock_guard lock(mutex_);
  ++systemBeeps_;
}

std::shared_ptr<HostSound> HostHeadless::LoadSound(const String& path) {
  // Only whether the file opens is checked; its contents are never read.
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  return std::make_shared<HostHeadlessSound>(this);
}

void HostHeadless::CountPlay() {
  std::lock_guard lock(mutex_);
  ++soundPlays_;
}

// One thread serves a first-in, first-out queue, so this empty work runs after everything queued
// before it. On the main thread, waiting for it would wait on itself.
void HostHeadless::Flush() {
  if (IsMainThread()) return;
  DispatchSync([] {});
}

void HostHeadless::ScriptOpenPanel(std::vector<String> paths) {
  std::lock_guard lock(mutex_);
  openAnswers_.push_back(std::move(paths));
}

void HostHeadless::ScriptSavePanel(String path) {
  std::lock_guard lock(mutex_);
  saveAnswers_.push_back(std::move(path));
}

std::vector<HostOpenPanelRequest> HostHeadless::OpenPanelRequests() const {
  std::lock_guard lock(mutex_);
  return openRequests_;
}

std::vector<HostSavePanelRequest> HostHeadless::SavePanelRequests() const {
  std::lock_guard lock(mutex_);
  return saveRequests_;
}

bool HostHeadless::PanelsRanOnMainThread() const {
  std::lock_guard lock(mutex_);
  return panelsOnMain_;
}

int64_t HostHeadless::SystemBeepCount() const {
  std::lock_guard lock(mutex_);
  return systemBeeps_;
}

int64_t HostHeadless::SoundPlayCount() const {
  std::lock_guard lock(mutex_);
  return soundPlays_;
}

int64_t HostHeadless::BellCount() const {
  std::lock_guard lock(mutex_);
  return systemBeeps_ + soundPlays_;
}

// Only this call changes what IsPlaying reports; Play leaves it as it is.
void HostHeadless::SetSoundPlaying(bool playing) {
  std::lock_guard lock(mutex_);
  soundPlaying_ = playing;
}

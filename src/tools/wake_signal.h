// A place where a thread with nothing to do sleeps until another thread tells
// it that what it waits for may have changed, or until a moment it chose.
//
// The state waited for lives elsewhere (an atomic flag, a guarded queue); the
// signal only wakes. Whoever changes that state calls Notify after the change,
// so a waiter either sees the change when it tests or is woken by it: a wake
// is never lost between the test and the sleep.
//
// A condition variable must not be destroyed under its waiters: a task that
// sleeps in a static signal tests taskstopping() in its done() too, and its
// stop function calls Notify, so the end of the process has it awake and
// joined before the signal goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class WakeSignal {
 public:
  using Clock = std::chrono::steady_clock;

  void Notify() {
    { const std::lock_guard lock(mutex_); }
    wake_.notify_all();
  }

  // Until done() holds; done() is tested first and after every wake.
  template <class Done>
  void Wait(Done done) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, done);
  }

  // Until done() holds or the deadline has passed; whether done() held.
  template <class Done>
  bool WaitUntil(Clock::time_point deadline, Done done) {
    std::unique_lock lock(mutex_);
    return wake_.wait_until(lock, deadline, done);
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
};

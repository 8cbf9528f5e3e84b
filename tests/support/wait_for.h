// Polls a condition that another thread makes true: in 10 ms steps, with a
// bound generous enough for a loaded machine; never a timing assumption.
#pragma once

#include <chrono>
#include <thread>

// Whether done() held within about a minute.
template <class F>
bool WaitFor(F done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

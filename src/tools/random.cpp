#include "tools/random.h"

#include <stdlib.h>

#include <chrono>

std::atomic<int64_t> g_LastRandom{0};

namespace {

// Seconds since 2001-01-01 00:00 UTC.
double absoluteTime() {
  using namespace std::chrono;
  const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
  return unix - 978307200.0;
}

// A fast random source per thread, seeded once from the OS: the OS source
// costs a system call per draw, eight draws per number.
uint64_t nextRandom() {
  thread_local uint64_t state = (uint64_t{arc4random()} << 32) | arc4random();
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);  // splitmix64
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// One sample: a random 16-bit value times the low 16 bits of the clock in
// nanoseconds, neither of them 0 (at most 100 draws).
uint64_t sample() {
  uint64_t r = 0, t = 0;
  for (int draw = 0; draw < 100; ++draw) {
    r = nextRandom() & 0xFFFF;
    t = static_cast<uint64_t>(static_cast<int64_t>(absoluteTime() * 1e9)) & 0xFFFF;
    if (r != 0 && t != 0) break;
  }
  return r * t;
}

}  // namespace

int64_t randomnumber(int64_t n) {
  // 0 asks for the previous result; so does a negative bound, which has no range.
  if (n <= 0) return g_LastRandom.load(std::memory_order_relaxed);
  uint64_t value = 0;
  for (int i = 0; i < 7; ++i) value = (value << 8) | ((sample() >> 16) & 0xFF);
  value = (value << 7) | ((sample() >> 16) & 0x7F);
  // In unsigned arithmetic n + 1 cannot overflow, also for the largest n.
  const auto result = static_cast<int64_t>(value % (static_cast<uint64_t>(n) + 1));
  g_LastRandom.store(result, std::memory_order_relaxed);
  return result;
}

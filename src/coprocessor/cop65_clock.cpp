#include "coprocessor/cop65_clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "coprocessor/cop65_direct.h"
#include "coprocessor/cop65_strings.h"
#include "tools/date_time.h"

namespace {

// 2001-01-01 00:00 UTC in Unix seconds.
constexpr int64_t kReferenceSeconds = 978307200;

// The counter t in C (bits 16-31), B (8-15) and A (0-7).
void setCounter(int64_t t) {
  cpu65_A = static_cast<uint8_t>(t);
  cpu65_B = static_cast<uint8_t>(t >> 8);
  cpu65_C = (t >> 16) & 0xFFFF;
}

}  // namespace

int64_t cpu65_AbsoluteNanoseconds() {
  using namespace std::chrono;
  const int64_t unix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return unix - kReferenceSeconds * 1000000000;
}

void cpu65_COP_48() { setCounter(cpu65_AbsoluteNanoseconds() / 1000000); }
void cpu65_COP_59() { setCounter(cpu65_AbsoluteNanoseconds() / 1000); }
void cpu65_COP_5A() { setCounter(cpu65_AbsoluteNanoseconds()); }

void cpu65_COP_4F() {
  const int64_t ticks = static_cast<int64_t>(static_cast<__int128>(cpu65_AbsoluteNanoseconds()) * 60 / 1000000000);
  cpu65_Y = static_cast<uint8_t>(ticks);
  cpu65_A = static_cast<uint8_t>(ticks >> 8);
}

void cpu65_COP_50() { cpu65_WriteStringResult(timestring(""), 8); }
void cpu65_COP_51() { cpu65_WriteStringResult(datestring(""), 10); }

// A pause never exceeds one second, so a wild value cannot hang the program.
void cpu65_COP_57() {
  const int64_t ms = std::min<int64_t>(cpu65_AccumulatorLong(), 1000);
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

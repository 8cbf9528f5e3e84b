// CPUREV and FPCLR (a constant into the destination), the clock (GETCLOCK,
// SETCLOCK, SECONDS, MILLISEC, MICROSEC, NANOSEC), RANDOM, RANDSEED and
// SUSPEND.
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "cpu68/executor.h"
#include "cpu68/machine.h"
#include "tools/date_time.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

constexpr int64_t kRevision = 0x400000004;

// A count of the clock as a 64-bit integer, truncated; a clock beyond the
// range of 64 bits gives the nearest end of it rather than an undefined value.
int64_t truncated(double v) {
  constexpr double kLimit = 9223372036854775807.0;  // 2^63
  if (!(v < kLimit)) return INT64_MAX;
  if (!(v > -kLimit)) return INT64_MIN;
  return static_cast<int64_t>(v);
}

int64_t nanoseconds() { return truncated(absolutetime() * 1e9); }

double unitsPerSecond(cpu68_Op op) {
  switch (op) {
    case cpu68_Op::Millisec: return 1e3;
    case cpu68_Op::Microsec: return 1e6;
    case cpu68_Op::Nanosec: return 1e9;
    default: return 1;
  }
}

// One random byte: a random 16-bit value times the low 16 bits of the clock
// in nanoseconds, neither 0 (at most 100 draws), bits 16-23 of the product.
uint64_t randomByte() {
  uint64_t r = 0, u = 0;
  for (int draw = 0; draw < 100; ++draw) {
    r = arc4random() & 0xFFFF;
    u = static_cast<uint64_t>(nanoseconds()) & 0xFFFF;
    if (r != 0 && u != 0) break;
  }
  return ((r * u) >> 16) & 0xFF;
}

}  // namespace

void cpu68_StoreConstant(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op op) {
  const int64_t value = op == cpu68_Op::CpuRev ? kRevision : 0;
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, value, f.Op[0].Location, supervisor));
}

// GETCLOCK: the local date and time packed as year, month, day, weekday
// (1 Sunday to 7 Saturday), hour, minute, second from the top down.
void cpu68_GetClock(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  const auto field = [](int v, int shift) { return static_cast<int64_t>(static_cast<uint64_t>(v) << shift); };
  const int64_t value = field(t.tm_year + 1900, 48) | field(t.tm_mon + 1, 40) | field(t.tm_mday, 32) |
                        field(t.tm_wday + 1, 24) | field(t.tm_hour, 16) | field(t.tm_min, 8) | field(t.tm_sec, 0);
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, value, f.Op[0].Location, supervisor));
}

// The host clock is not the program's to set.
void cpu68_SetClock(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  printlog(cpu68_HandlerName(core, "121") + ": SETCLOCK #$" + hex16string(f.Op[0].Value) + " (not implemented)");
}

// SECONDS, MILLISEC, MICROSEC, NANOSEC: the absolute time in that unit.
void cpu68_ClockCount(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op op) {
  const int64_t value = truncated(absolutetime() * unitsPerSecond(op));
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, value, f.Op[0].Location, supervisor));
}

void cpu68_Random(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | randomByte();
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, static_cast<int64_t>(value), f.Op[0].Location, supervisor));
}

// RANDOM draws from the system's source and needs no seed.
void cpu68_RandSeed(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op) {}

// SUSPEND n: the core waits n nanoseconds, or until its Running-Flag is
// cleared. It sleeps on the core signal, which every stop notifies: it ends
// the moment the core is stopped, and a waiting core holds no host core. The
// end is measured on the steady clock from the start, so neither a change of
// the clock nor a huge n can overflow it.
void cpu68_Suspend(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  const int64_t n = f.Op[0].Value;
  if (n <= 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto left = Clock::time_point::max() - start;
  const auto wait = std::chrono::nanoseconds(n);
  const Clock::time_point end = wait >= left ? Clock::time_point::max() : start + std::chrono::duration_cast<Clock::duration>(wait);
  cpu68_WaitForCores(end, [&] { return !cpu68_KeepRunning(core); });
}

// Starting and stopping cores across threads: the Running-Flag hand-over, the
// one thread that executes a core, and CORERUN, CORESTOP and CORECONT.
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "cpu68/machine.h"
#include "tools/log.h"
#include "tools/never_destroyed.h"
#include "tools/number_text.h"
#include "tools/threads.h"
#include "tools/wake_signal.h"

namespace {

// Orders the stops and starts of a core with the end of its loop, so that a
// start made while the loop ends is never undone by that end.
std::mutex cpu68_ControlLock;

thread_local const cpu68_Core* tl_executing = nullptr;

// Never destroyed: a core task may still wait in it while exit() runs.
NeverDestroyed<WakeSignal> cpu68_CoreSignal;

// A core that was asked to stop leaves its loop after the instruction it is
// in; this long is far beyond any instruction, also on a loaded machine.
constexpr auto kLeaveBound = std::chrono::seconds(10);

bool take(cpu68_Core& core) { return !core.Executing.exchange(true, std::memory_order_acquire); }
void handBack(cpu68_Core& core) {
  core.Executing.store(false, std::memory_order_release);
  cpu68_CoreSignal->Notify();
}

// Holds the core once the thread that executes it has left; false when it
// did not within the bound.
bool holdWhenLeft(cpu68_Core& core) {
  return cpu68_CoreSignal->WaitUntil(std::chrono::steady_clock::now() + kLeaveBound, [&] { return take(core); });
}

std::string coreName(int64_t n) { return "_Core0" + std::to_string(n); }

// A core with a stop on its way counts as stopped: its own flag update may
// have written the flag back, but it leaves its loop all the same.
bool isRunning(cpu68_Core& core) { return cpu68_KeepRunning(core); }

}  // namespace

void cpu68_StopCore(cpu68_Core& core) {
  const std::lock_guard lock(cpu68_ControlLock);
  core.StopRequested.store(true, std::memory_order_relaxed);
  cpu68_ClearSRBits(core, cpu68_RunningFlag | cpu68_Bit63);
  cpu68_CoreSignal->Notify();
}

void cpu68_UnderControlLock(const std::function<void()>& change) {
  const std::lock_guard lock(cpu68_ControlLock);
  change();
}

void cpu68_StartCore(cpu68_Core& core) {
  const std::lock_guard lock(cpu68_ControlLock);
  // Once the end of the process has begun it stops the cores under this
  // lock; a start that comes later must not undo that stop.
  if (taskstopping()) return;
  core.StopRequested.store(false, std::memory_order_relaxed);
  // Release: what the starter wrote before (a PC) is seen by the task that
  // finds the flag.
  cpu68_SRRef(core).fetch_or(cpu68_RunningFlag, std::memory_order_release);
  cpu68_CoreSignal->Notify();
}

void cpu68_PutCoreSR(cpu68_Core& core, int64_t value) {
  const std::lock_guard lock(cpu68_ControlLock);
  core.StopRequested.store((value & cpu68_RunningFlag) == 0, std::memory_order_relaxed);
  cpu68_SRRef(core).store(value, std::memory_order_release);
  cpu68_CoreSignal->Notify();
}

bool cpu68_AcquireCore(cpu68_Core& core) {
  if (!take(core)) return false;
  tl_executing = &core;
  return true;
}

bool cpu68_ExecutesHere(const cpu68_Core& core) { return tl_executing == &core; }

void cpu68_ReleaseCore(cpu68_Core& core) {
  if (core.StopRequested.load(std::memory_order_relaxed)) {
    const std::lock_guard lock(cpu68_ControlLock);
    if (core.StopRequested.load(std::memory_order_relaxed)) {
      cpu68_ClearSRBits(core, cpu68_RunningFlag | cpu68_Bit63);
      core.StopRequested.store(false, std::memory_order_relaxed);
    }
  }
  tl_executing = nullptr;
  handBack(core);
}

bool cpu68_WaitForCores(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done) {
  return cpu68_CoreSignal->WaitUntil(deadline, done);
}

void cpu68_WaitForCores(const std::function<bool()>& done) { cpu68_CoreSignal->Wait(done); }

void cpu68_WakeCoreWaiters() { cpu68_CoreSignal->Notify(); }

void cpu68_CORERUN(int64_t n, int64_t address) {
  if (static_cast<uint64_t>(n) > 3) return;
  cpu68_Core& core = cpu68_Cores[n];
  const int64_t s = cpu68_GetSR(core);
  if (isRunning(core)) {
    printlog("cpu68_CORERUN: Suspending " + coreName(n));
    cpu68_StopCore(core);
  }
  // The PC is written only by the thread that executes the core: this one,
  // or this one while it holds the stopped core.
  const bool here = cpu68_ExecutesHere(core);
  if (!here && !holdWhenLeft(core)) {
    printlog("cpu68_CORERUN: " + coreName(n) + " did not stop");
    return;
  }
  core.Registers[cpu68_PC] = address;
  cpu68_PutCoreSR(core, s | cpu68_RunningFlag);
  if (!here) handBack(core);
  printlog("cpu68_CORERUN: Starting " + coreName(n) + " with address $" + hexstring(address));
}

void cpu68_CORESTOP(int64_t n) {
  if (static_cast<uint64_t>(n) > 3) return;
  cpu68_Core& core = cpu68_Cores[n];
  if (!isRunning(core)) {
    printlog("cpu68_CORESTOP: " + coreName(n) + " is not running");
    return;
  }
  printlog("cpu68_CORESTOP: Stopping " + coreName(n));
  cpu68_StopCore(core);
}

void cpu68_CORECONT(int64_t n) {
  if (static_cast<uint64_t>(n) > 3) return;
  cpu68_Core& core = cpu68_Cores[n];
  if (isRunning(core)) {
    printlog("cpu68_CORECONT: " + coreName(n) + " is already running");
    return;
  }
  printlog("cpu68_CORECONT: Starting " + coreName(n));
  cpu68_StartCore(core);
}

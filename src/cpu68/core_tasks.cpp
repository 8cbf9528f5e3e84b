// The tasks of cores 1 to 3: each waits for its core's Running-Flag, then
// executes the core until the flag is cleared, and ends once the machine is
// shut down or the process ends (taskstopping; the end stops the core and
// wakes the task). Every initialisation replaces them, and no core is ever
// served by two tasks.
#include <chrono>
#include <mutex>
#include <string>

#include "cpu68/machine.h"
#include "cpu68/run_loop.h"
#include "tools/log.h"
#include "tools/threads.h"

namespace {

// Orders a task's end with the start of new tasks: a task ends, and a new one
// is started, only under it.
std::mutex cpu68_TaskLock;
bool cpu68_TaskAlive[cpu68_CoreCount] = {};  // under cpu68_TaskLock

// An idle task ends as soon as the cores are disabled, an executing one
// after its instruction; this long is far beyond both.
constexpr auto kEndBound = std::chrono::seconds(10);

std::string taskName(int n) { return "cpu68_Core0" + std::to_string(n); }

bool coresServed() { return cpu68_CoresEnabled.load(std::memory_order_acquire) && !taskstopping(); }

// Whether the task may go on; when the cores are disabled it ends here.
bool mayGoOn(int n) {
  if (coresServed()) return true;
  {
    const std::lock_guard lock(cpu68_TaskLock);
    if (coresServed()) return true;
    cpu68_TaskAlive[n] = false;
  }
  cpu68_WakeCoreWaiters();  // cpu68_WaitForCoreTasks
  return false;
}

// Acquire: what the starter wrote before it raised the flag (a PC) is seen here.
bool flagRaised(cpu68_Core& core) {
  return (cpu68_SRRef(core).load(std::memory_order_acquire) & cpu68_RunningFlag) != 0;
}

// Executes the core until its Running-Flag is cleared; no events are taken.
void execute(cpu68_Core& core, const std::string& name) {
  printlog(name + ": Core started");
  core.Registers[cpu68_Level] = 1;
  core.Registers[cpu68_LastException] = 0;
  cpu68_SetSRBits(core, cpu68_RunningFlag);
  int64_t pc = core.Registers[cpu68_PC], sr = cpu68_GetSR(core);
  do {
    pc = cpu68_FetchAndDispatch<-3>(core, pc, sr);
    sr = cpu68_GetSR(core);
  } while (cpu68_KeepRunning(core, sr));
  printlog(name + ": Core stopped on Running-Flag cleared");
}

// An idle task sleeps until its core is started and free to take (another
// thread may execute it for the monitor), or the cores are disabled.
void waitForWork(cpu68_Core& core) {
  cpu68_WaitForCores([&] {
    return !coresServed() || (flagRaised(core) && !core.Executing.load(std::memory_order_relaxed));
  });
}

void coreTask(int n) {
  cpu68_Core& core = cpu68_Cores[n];
  const std::string name = taskName(n);
  setthreadname(name);
  for (;;) {
    waitForWork(core);
    if (!mayGoOn(n)) return;
    if (flagRaised(core) && cpu68_AcquireCore(core)) {
      execute(core, name);
      cpu68_ReleaseCore(core);
    }
  }
}

bool anyTaskAlive() {
  const std::lock_guard lock(cpu68_TaskLock);
  for (int n = 1; n < cpu68_CoreCount; ++n)
    if (cpu68_TaskAlive[n]) return true;
  return false;
}

}  // namespace

bool cpu68_WaitForCoreTasks() {
  return cpu68_WaitForCores(std::chrono::steady_clock::now() + kEndBound, [] { return !anyTaskAlive(); });
}

// A task that outlived the wait goes on serving its core, since the cores
// are enabled again: each core keeps exactly one task.
void cpu68_StartCoreTasks() {
  const std::lock_guard lock(cpu68_TaskLock);
  cpu68_CoresEnabled.store(true, std::memory_order_release);
  for (int n = 1; n < cpu68_CoreCount; ++n) {
    if (cpu68_TaskAlive[n]) continue;
    // At the end the core stops after its instruction, and its task ends.
    cpu68_TaskAlive[n] = starttask([n] { coreTask(n); }, [n] { cpu68_StopCore(cpu68_Cores[n]); });
  }
}

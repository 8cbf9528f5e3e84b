// The run loops of core 0 and the event hand-over between instructions.
#include "cpu68/run_loop.h"

#include <string>

#include "cpu68/machine.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "windows/events.h"
#include "windows/window_management.h"

// Never destroyed: the run loop may still call it while exit() runs.
std::function<void()>& cpu_RunMenuCallback = *new std::function<void()>([] {});

void cpu68_HandEvents() {
  if (t_MenuAvailable.load(std::memory_order_relaxed)) {
    if (t_MenuQueue.Take() && cpu_RunMenuCallback) cpu_RunMenuCallback();
  }
  if (t_MouseAvailable.load(std::memory_order_relaxed)) {
    if (const auto event = t_MouseQueue.Take(); event && event->CloseBox) t_WindowVisible(event->Window, false);
  }
}

namespace {

[[gnu::always_inline]] inline bool eventsWaiting() {
  return t_MenuAvailable.load(std::memory_order_relaxed) | t_MouseAvailable.load(std::memory_order_relaxed);
}

// Takes the core for this thread and starts it; false (logged) when another
// thread executes it.
bool startRun(cpu68_Core& core, const std::string& name) {
  if (!cpu68_AcquireCore(core)) {
    printlog(name + ": " + cpu68_CoreTag(core) + " is already running");
    return false;
  }
  printlog(name + ": " + cpu68_CoreTag(core) + " started");
  core.Registers[cpu68_Level] = 1;
  core.Registers[cpu68_LastException] = 0;
  cpu68_StartCore(core);
  return true;
}

int64_t endRun(cpu68_Core& core, const std::string& line, int64_t count) {
  printlog(line);
  cpu68_ReleaseCore(core);
  return count;
}

// "PC = 00001000, Instruction = 13 11": the address and the two bytes fetched.
std::string fetched(cpu68_Core& core, int64_t firstByte) {
  const int64_t* r = core.Registers;
  return "PC = " + hex8string(r[cpu68_InstructionAddress]) + ", " + "Instruction = " + hexbyte(firstByte) + " " +
         hexbyte(r[cpu68_SecondByte]);
}

// The trace line is written between the read and the PC's move.
void traceAndDispatch(cpu68_Core& core) {
  int64_t* r = core.Registers;
  const int64_t pc = r[cpu68_PC];
  r[cpu68_InstructionAddress] = pc;
  const int64_t w = mmu_GetWord(pc, cpu68_Supervisor(core));
  r[cpu68_SecondByte] = w & 0xFF;
  printlog("cpu68_Trace: " + fetched(core, w >> 8) + ", " + "JSR/RTS Level = " + std::to_string(r[cpu68_Level]) +
           ", SR = " + hex8string(cpu68_GetSR(core)));
  r[cpu68_PC] = pc + 2;
  if (w < 0)
    cpu68_Exception(core, -3);
  else
    core.Commands[static_cast<uint64_t>(w) >> 8](core);
}

// cpu68_Trace and cpu68_Call: the run loop that also ends on the return to
// level 0 and after an exception that was taken (slot 38 not 0, so TRAP #0
// does not end it).
template <bool Trace>
int64_t runUntilReturn(cpu68_Core& core, const std::string& name) {
  if (!startRun(core, name)) return 0;
  const int64_t* r = core.Registers;
  const std::string tag = name + ": " + cpu68_CoreTag(core) + " stopped on ";
  int64_t count = 0;
  for (;;) {
    if constexpr (Trace) traceAndDispatch(core);
    else cpu68_FetchAndDispatch<-3>(core);
    ++count;
    if (eventsWaiting()) cpu68_HandEvents();
    if (!cpu68_KeepRunning(core)) return endRun(core, tag + (r[cpu68_Level] == 0 ? "RTS" : "Running-Flag cleared"), count);
    if (r[cpu68_Level] == 0) return endRun(core, tag + "RTS", count);
    if (r[cpu68_Level] < 0 || r[cpu68_LastException] != 0) break;
  }
  if (r[cpu68_LastException] != 0) printlog(tag + "exception");
  cpu68_ReleaseCore(core);
  return count;
}

}  // namespace

int64_t cpu68_Run(cpu68_Core& core) {
  if (!startRun(core, "cpu68_Run")) return 0;
  int64_t count = 0;
  int64_t pc = core.Registers[cpu68_PC], sr = cpu68_GetSR(core);
  // A start that the end of the process refused (or a stop that came before
  // the first instruction) runs nothing.
  while (cpu68_KeepRunning(core, sr)) {
    pc = cpu68_FetchAndDispatch<-3>(core, pc, sr);
    if (eventsWaiting()) [[unlikely]] {
      cpu68_HandEvents();
      pc = core.Registers[cpu68_PC];  // the menu callback may have moved it
    }
    ++count;
    sr = cpu68_GetSR(core);
  }
  return endRun(core, "cpu68_Run: " + cpu68_CoreTag(core) + " stopped on Running-Flag cleared", count);
}

int64_t cpu68_Trace(cpu68_Core& core) { return runUntilReturn<true>(core, "cpu68_Trace"); }

int64_t cpu68_Call(cpu68_Core& core) { return runUntilReturn<false>(core, "cpu68_Call"); }

int64_t cpu68_Run() { return cpu68_Run(cpu68_Cores[0]); }

int64_t cpu68_Trace() { return cpu68_Trace(cpu68_Cores[0]); }

int64_t cpu68_Call() { return cpu68_Call(cpu68_Cores[0]); }

void cpu68_Step() {
  cpu68_Core& core = cpu68_Cores[0];
  int64_t* r = core.Registers;
  r[cpu68_LastException] = 0;
  const int64_t pc = r[cpu68_PC];
  r[cpu68_InstructionAddress] = pc;
  const int64_t w = mmu_GetWord(pc, cpu68_Supervisor(core));
  r[cpu68_SecondByte] = w & 0xFF;
  printlog("cpu68_Step: " + cpu68_CoreTag(core) + " " + fetched(core, w >> 8));
  r[cpu68_PC] = pc + 2;
  if (w < 0)
    cpu68_Exception(core, -1);
  else
    core.Commands[static_cast<uint64_t>(w) >> 8](core);
}

// The run loop and the two external entries, reset and NMI.
#include "cpu65/run_loop.h"

#include "cpu65/addressing.h"
#include "cpu65/log_text.h"
#include "tools/log.h"
#include "tools/threads.h"
#include "windows/events.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

void cpu65_StartRun() {
  cpu65_Running = true;
  // Once the end of the process has begun it stops any run; a start that
  // comes after that stop must not undo it. Marked running first, read
  // second, both in one order with the end's flag and its stop.
  if (taskstopping()) cpu65_Running = false;
  cpu65_ForgetCodePage();  // the page table may have changed since the last run
  // A run that starts on STP (or on the 65QV24 page-3 prefix) continues
  // behind it; only the byte value counts. The read counts as a full access
  // where an io handler may run.
  if (cpu65_ReadByte(cpu65_PC) == 0xDB) cpu65_PC = cpu65_PC + 1;
  cpu65_PC &= cpu65_AddressMask;
}

void cpu65_HandEvents() {
  cpu65_ForgetCodePage();  // the callbacks may change the machine
  if (t_MenuAvailable.load(std::memory_order_relaxed)) {
    if (t_MenuQueue.Take()) cpu65_MenuEventHook();
  }
  if (t_MouseAvailable.load(std::memory_order_relaxed)) {
    if (const auto event = t_MouseQueue.Take()) {
      if (event->CloseBox) t_WindowVisible(event->Window, false);
      cpu65_MouseEventHook();
    }
  }
}

int64_t cpu65_Run() { return cpu65_RunFor(INT64_MAX); }

void cpu65_Reset() {
  cpu65_FlagD = 0;
  cpu65_FlagI = 1;
  cpu65_FlagE = 0;
  cpu65_S = 0x0100;
  const int64_t old = cpu65_PC;
  cpu65_PC = cpu65_ReadWord(0xFFFC);
  printlog("CPU Reset. PC = " + cpu65_Hex(old, 6) + ", Reset vector = " + cpu65_Hex(cpu65_PC, 6));
}

// The program bank is not pushed, and no flag changes.
void cpu65_NMI() {
  cpu65_PushByte(cpu65_PC >> 8);
  cpu65_PushByte(cpu65_PC);
  cpu65_PushByte(cpu65_GetP());
  const int64_t old = cpu65_PC;
  cpu65_PC = cpu65_ReadWord(0xFFFA);
  printlog("CPU NMI. PC = " + cpu65_Hex(old, 6) + ", NMI vector = " + cpu65_Hex(cpu65_PC, 6));
}

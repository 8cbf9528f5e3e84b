// One step of the run loop, shared by cpu65_Run and by drivers that need to
// look at the processor after every instruction (test runners, benchmarks).
#pragma once

#include "cpu65/cpu65.h"
#include "cpu65/memory_access.h"
#include "cpu65/opcode_table.h"

// Fetches the opcode at the PC (an unreadable one is $00), runs its page-0
// handler and masks the PC. No event hand-over.
[[gnu::always_inline]] inline void cpu65_ExecuteOne() {
  const uint8_t opcode = cpu65_ReadByte(cpu65_PC);
  cpu65_PC = cpu65_PC + 1;
  cpu65_OpHandler[opcode]();
  cpu65_PC &= cpu65_AddressMask;
}

// The hand-over after an instruction: at most one menu event, then at most one
// window event. Out of line; the loop calls it only when a flag is set.
void cpu65_HandEvents();

// Prepares cpu65_Run's first fetch: sets cpu65_Running, steps over a $DB at
// the PC and masks the PC.
void cpu65_StartRun();

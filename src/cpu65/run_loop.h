// One step of the run loop, shared by cpu65_Run and by drivers that need to
// look at the processor after every instruction (test runners, benchmarks).
#pragma once

#include "cpu65/cpu65.h"
#include "cpu65/memory_access.h"
#include "cpu65/opcode_table.h"

// Executes the instruction at pc, which must equal cpu65_PC: fetches the
// opcode (an unreadable one is $00), runs its page-0 handler and masks the PC.
// Returns the new PC. No event hand-over. The PC is passed along in a register
// and stored back only when masking changed it: it is the loop's critical path.
[[gnu::always_inline]] inline int64_t cpu65_ExecuteAt(int64_t pc) {
  const uint8_t opcode = cpu65_CodeByte(pc);
  cpu65_PC = pc + 1;
  cpu65_OpHandler[opcode]();
  const int64_t after = cpu65_PC;
  const int64_t masked = after & cpu65_AddressMask;
  if (masked != after) [[unlikely]]
    cpu65_PC = masked;
  return masked;
}

[[gnu::always_inline]] inline void cpu65_ExecuteOne() { cpu65_ExecuteAt(cpu65_PC); }

// The hand-over after an instruction: at most one menu event, then at most one
// window event. Out of line; the loop calls it only when a flag is set.
void cpu65_HandEvents();

// Prepares cpu65_Run's first fetch: sets cpu65_Running (left clear once the
// end of the process has begun), steps over a $DB at the PC and masks the PC.
void cpu65_StartRun();

// cpu65_Run for drivers that need to stop a program that never stops itself
// (test runners, benchmarks): the run also ends at the first look at the stop
// flag after `limit` instructions, which may be some instructions later.
// Returns the number of instructions executed.
int64_t cpu65_RunFor(int64_t limit);

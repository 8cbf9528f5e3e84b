// Fetch and dispatch, and the four ways of running core 0: run until the
// Running-Flag is cleared, trace and call (which also end on the return to
// level 0 or after an exception), and a single step.
#pragma once

#include <cstdint>
#include <functional>

#include "cpu68/core.h"
#include "cpu68/handlers.h"
#include "cpu68/operands.h"
#include "cpu68/short_forms.h"
#include "memory/mmu.h"

// Called by the run loops of every core after they took a menu event; the
// 68QV64 program run installs its menu handler here. Does nothing by default.
extern std::function<void()>& cpu_RunMenuCallback;

// One instruction as its command-table entry sees it: slot 35 := PC, one
// 16-bit read at the PC (rights of the current state), slot 37 := its low
// byte, PC += 2, then the handler of the first byte; a word that cannot be
// read raises FetchFailure instead.
template <int64_t FetchFailure>
[[gnu::noinline]] void cpu68_FetchWordAndDispatch(cpu68_Core& core, bool supervisor) {
  int64_t* r = core.Registers;
  const int64_t pc = r[cpu68_PC];
  r[cpu68_InstructionAddress] = pc;
  const cpu68_Read w = cpu68_ReadCode<2>(core, pc, supervisor);
  r[cpu68_PC] = pc + 2;
  if (w.Status < 0) [[unlikely]] {
    r[cpu68_SecondByte] = w.Status & 0xFF;
    cpu68_Exception(core, FetchFailure);
  } else {
    r[cpu68_SecondByte] = static_cast<int64_t>(w.Value & 0xFF);
    core.Commands[w.Value >> 8](core);
  }
}

// One instruction at pc (slot 15), sr being SR as it stands before it: its
// first 8 bytes read at once and handed to the short form of its first two
// bytes (cpu68/short_forms.h), or, where the code window does not hold them,
// the word read as above. Gives the PC it leaves in slot 15.
template <int64_t FetchFailure>
[[gnu::always_inline]] inline int64_t cpu68_FetchAndDispatch(cpu68_Core& core, int64_t pc, int64_t sr) {
  uint64_t bytes;
  if (cpu68_ReadAhead(core, pc, sr, bytes)) [[likely]]
    return cpu68_ShortForms[bytes >> 48](core, bytes, pc, sr);
  cpu68_FetchWordAndDispatch<FetchFailure>(core, (sr & cpu68_FlagS) != 0);
  return core.Registers[cpu68_PC];
}

template <int64_t FetchFailure>
[[gnu::always_inline]] inline void cpu68_FetchAndDispatch(cpu68_Core& core) {
  cpu68_FetchAndDispatch<FetchFailure>(core, core.Registers[cpu68_PC], cpu68_GetSR(core));
}

// The hand-over after an instruction: at most one menu event (then the menu
// callback) and one mouse event (a click on a close box hides that window).
// The loops call it only when one of the two flags is set.
[[gnu::noinline]] void cpu68_HandEvents();

// Runs core 0 from its PC until its Running-Flag is cleared; the number of
// instructions executed.
int64_t cpu68_Run();
// As cpu68_Run, ending also on the return to level 0 and after an exception
// that was taken; cpu68_Trace logs every instruction.
int64_t cpu68_Trace();
int64_t cpu68_Call();
// The same on any core, executed by the calling thread; 0 (logged) when
// another thread executes the core.
int64_t cpu68_Run(cpu68_Core& core);
int64_t cpu68_Trace(cpu68_Core& core);
int64_t cpu68_Call(cpu68_Core& core);
// One instruction of core 0, without the Running-Flag and without events.
void cpu68_Step();

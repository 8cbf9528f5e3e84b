// TRAP, COP, STOP, ILLEGAL and RESET.
#include <string>

#include "cpu68/executor.h"
#include "cpu68/machine.h"
#include "tools/log.h"
#include "tools/number_text.h"

// TRAP #n: exceptions 0 to 15; any larger number is an illegal instruction.
void cpu68_TrapInstruction(cpu68_Core& core) {
  const cpu68_Read n = cpu68_ReadAtPC<1>(core, cpu68_Supervisor(core));
  if (cpu68_Failed(core, n.Status)) return;
  if (n.Value > 15) {
    cpu68_Exception(core, -3);
    return;
  }
  printlog(cpu68_HandlerName(core, "100") + ": TRAP #" + std::to_string(n.Value));
  cpu68_Exception(core, static_cast<int64_t>(n.Value));
}

// The coprocessor reads its command byte at this core's PC itself.
void cpu68_CopInstruction(cpu68_Core& core) {
  if (cpu68_CoprocessorHook) cpu68_CoprocessorHook(core.Number);
}

// STOP clears the Running-Flag, so the run loop ends behind it.
void cpu68_StopInstruction(cpu68_Core& core) {
  const std::string name = cpu68_HandlerName(core, "102") + ": " + cpu68_CoreTag(core);
  printlog(name + " STOP at $" + hexstring(core.Registers[cpu68_PC] - 2));
  if (!cpu68_Supervisor(core)) {
    printlog(name + " not in supervisor mode");
    cpu68_Exception(core, -2);
    return;
  }
  cpu68_ClearSRBits(core, cpu68_RunningFlag | cpu68_Bit63);
  printlog(name + " stopped");
}

void cpu68_IllegalInstruction(cpu68_Core& core) { cpu68_Exception(core, -3); }

// RESET restarts the core that executes it: each core resets only itself,
// since another core's registers belong to the thread that runs it.
void cpu68_ResetInstruction(cpu68_Core& core) { cpu68_ResetCore(core); }

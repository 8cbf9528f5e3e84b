// CORERUN, CORESTOP, CORECONT, CORENUM and CORESR: a program controls the
// four cores. A core number above 3 is a privilege violation.
#include "cpu68/executor.h"
#include "cpu68/machine.h"

namespace {

bool validCore(cpu68_Core& core, int64_t n) {
  if (static_cast<uint64_t>(n) < cpu68_CoreCount) return true;
  cpu68_Exception(core, -2);
  return false;
}

}  // namespace

void cpu68_CoreRun(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  if (validCore(core, f.Op[0].Value)) cpu68_CORERUN(f.Op[0].Value, f.Op[1].Location);
}

void cpu68_CoreStopCont(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op op) {
  const int64_t n = f.Op[0].Value;
  if (!validCore(core, n)) return;
  if (op == cpu68_Op::CoreStop)
    cpu68_CORESTOP(n);
  else
    cpu68_CORECONT(n);
}

// The number of the core that executes the instruction.
void cpu68_CoreNum(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, core.Number, f.Op[0].Location, supervisor));
}

// CORESR: a core's SR without its low 16 bits and without bit 63.
void cpu68_CoreStatus(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  const int64_t n = f.Op[0].Value;
  if (!validCore(core, n)) return;
  const int64_t sr = cpu68_GetCoreRegister(n, cpu68_SR) & 0x7FFFFFFFFFFF0000;
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, sr, f.Op[1].Location, supervisor));
}

// SETcc.B and JSR.X; the branches themselves are in the executor.
#include "cpu68/executor.h"

// SETcc.B: 0xFF when the condition holds, else 0, into a byte of R0-R13 or
// memory; no other place takes it. No flag changes.
void cpu68_SetConditionInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const int64_t condition = core.Registers[cpu68_SecondByte];
  const cpu68_Read mode = cpu68_ReadAtPC<1>(core, supervisor);
  if (cpu68_Failed(core, mode.Status)) return;
  const cpu68_Operand d = cpu68_Decode<cpu68_SizeB, cpu68_D>(core, static_cast<uint8_t>(mode.Value), supervisor);
  if (cpu68_Failed(core, d.Status)) return;
  const int64_t t = cpu68_TestCondition(core, condition);
  if (cpu68_Failed(core, t)) return;
  const int64_t value = t ? 0xFF : 0x00;
  if (d.Location >= 0) {
    cpu68_Failed(core, mmu_SetByte(d.Location, value, supervisor));
  } else if (d.Location <= cpu68_RegisterLocation(0) && d.Location >= cpu68_RegisterLocation(13)) {
    int64_t& slot = core.Registers[cpu68_SlotOfLocation(d.Location)];
    slot = (slot & ~int64_t{0xFF}) | value;
  } else {
    cpu68_Exception(core, -3);
  }
}

// JSR.X: the return address (behind the operand) on the stack, then the
// target, decoded at .L, becomes the PC. A failed push leaves SP lowered.
void cpu68_JsrInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<cpu68_SizeL, cpu68_A>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  int64_t* r = core.Registers;
  r[cpu68_SP] -= 8;
  if (cpu68_Failed(core, mmu_SetExtended(r[cpu68_SP], r[cpu68_PC], supervisor))) return;
  r[cpu68_PC] = f.Op[0].Location;
  ++r[cpu68_Level];
}

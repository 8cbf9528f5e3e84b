// Stack frames and returns: LINK, UNLINK, RTS, RTE, RTD and RTR.
#include <string>

#include "cpu68/executor.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

// The registers of the register byte of LINK and UNLINK: Rx (R0-R13 or SP) in
// the high nibble and another register Ry (R0-R13) in the low one. Both
// nibbles alike is how the assemblers write the form with the frame register
// alone, whose stack register is SP. Raises the illegal-instruction exception
// for any other byte.
struct Pair {
  bool Valid;
  uint64_t X, Y;
};

Pair validPair(cpu68_Core& core, uint64_t r) {
  uint64_t x = r >> 4;
  const uint64_t y = r & 15;
  if (x == y) x = cpu68_SP;
  if (x <= 14 && y <= 13 && x != y) return {true, x, y};
  cpu68_Exception(core, -3);
  return {false, 0, 0};
}

// 8 bytes popped at SP; SP moves also when the read fails.
cpu68_Read pop(cpu68_Core& core, bool supervisor) {
  int64_t& sp = core.Registers[cpu68_SP];
  const cpu68_Read v = cpu68_ReadMemory<8>(sp, supervisor);
  sp = static_cast<int64_t>(static_cast<uint64_t>(sp) + 8);
  return v;
}

}  // namespace

// LINK size, Rx, Ry: Rx is lowered by the frame size, Ry points at the frame,
// and the old Rx and Ry go below it, Ry lowest.
void cpu68_LinkInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const cpu68_Read mode = cpu68_ReadAtPC<1>(core, supervisor);
  if (cpu68_Failed(core, mode.Status)) return;
  // Slot 37 holds the first mode byte, as for every extension instruction with operands.
  core.Registers[cpu68_SecondByte] = static_cast<int64_t>(mode.Value);
  const cpu68_Operand size = cpu68_Decode<cpu68_SizeL, cpu68_S>(core, static_cast<uint8_t>(mode.Value), supervisor);
  const cpu68_Read pair = cpu68_ReadAtPC<1>(core, supervisor);
  if (cpu68_Failed(core, pair.Status) || cpu68_Failed(core, size.Status)) return;
  const Pair p = validPair(core, pair.Value);
  if (!p.Valid) return;
  int64_t* r = core.Registers;
  int64_t& x = r[p.X];
  int64_t& y = r[p.Y];
  const int64_t oldX = x, oldY = y;
  x = static_cast<int64_t>(static_cast<uint64_t>(x) - static_cast<uint64_t>(size.Value));
  y = x;
  for (const int64_t value : {oldX, oldY}) {
    x = static_cast<int64_t>(static_cast<uint64_t>(x) - 8);
    if (cpu68_Failed(core, mmu_SetExtended(x, value, supervisor))) return;
  }
}

// UNLINK Rx, Ry: both registers back from the two words that LINK pushed.
void cpu68_UnlinkInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const cpu68_Read pair = cpu68_ReadAtPC<1>(core, supervisor);
  if (cpu68_Failed(core, pair.Status)) return;
  const Pair p = validPair(core, pair.Value);
  if (!p.Valid) return;
  int64_t* r = core.Registers;
  int64_t& x = r[p.X];
  int64_t& y = r[p.Y];
  cpu68_Read words[2];
  for (cpu68_Read& word : words) {
    word = cpu68_ReadMemory<8>(x, supervisor);
    x = static_cast<int64_t>(static_cast<uint64_t>(x) + 8);
    if (cpu68_Failed(core, word.Status)) return;
  }
  y = static_cast<int64_t>(words[0].Value);
  x = static_cast<int64_t>(words[1].Value);
}

void cpu68_RtsInstruction(cpu68_Core& core) {
  int64_t* r = core.Registers;
  const cpu68_Read v = pop(core, cpu68_Supervisor(core));
  if (cpu68_Failed(core, v.Status)) return;
  r[cpu68_PC] = static_cast<int64_t>(v.Value);
  --r[cpu68_Level];
}

// RTD #d: RTS, then the d bytes of arguments above the return address dropped.
void cpu68_RtdInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const cpu68_Read d = cpu68_ReadAtPC<2>(core, supervisor);
  if (cpu68_Failed(core, d.Status)) return;
  int64_t* r = core.Registers;
  const cpu68_Read v = pop(core, supervisor);
  if (cpu68_Failed(core, v.Status)) return;
  r[cpu68_PC] = static_cast<int64_t>(v.Value);
  r[cpu68_SP] = static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_SP]) + d.Value);
  --r[cpu68_Level];
}

// RTR: the condition-code word, then the return address. Not privileged, so
// only the low 16 bits of SR come back.
void cpu68_RtrInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  int64_t* r = core.Registers;
  const cpu68_Read w = cpu68_ReadMemory<2>(r[cpu68_SP], supervisor);
  r[cpu68_SP] = static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_SP]) + 2);
  if (cpu68_Failed(core, w.Status)) return;
  const cpu68_Read v = pop(core, supervisor);
  if (cpu68_Failed(core, v.Status)) return;
  const int64_t sr = (cpu68_GetSR(core) & ~int64_t{0xFFFF}) | static_cast<int64_t>(w.Value);
  cpu68_PutSR(core, sr);
  r[cpu68_PC] = static_cast<int64_t>(v.Value);
  --r[cpu68_Level];
  printlog("RTR: PC = $" + hex16string(r[cpu68_PC]) + ", CCR = $" + hex4string(static_cast<int64_t>(w.Value)) +
           ", SR = $" + hex16string(sr));
}

// RTE: the frame of the exception entry (instruction address, PC, SP, SR from
// SP upwards). The SP above it becomes the saved supervisor SP; an RTE to a
// frame taken in user state returns to user state with the user SP.
void cpu68_RteInstruction(cpu68_Core& core) {
  int64_t* r = core.Registers;
  r[cpu68_SP] = static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_SP]) + 8);
  cpu68_Read words[3];  // PC, SP, SR
  for (cpu68_Read& word : words) {
    word = pop(core, true);
    if (cpu68_Failed(core, word.Status)) return;
  }
  r[cpu68_SavedSSP] = r[cpu68_SP];
  r[cpu68_PC] = static_cast<int64_t>(words[0].Value);
  r[cpu68_SP] = static_cast<int64_t>(words[1].Value);
  cpu68_PutSR(core, static_cast<int64_t>(words[2].Value));
  printlog("RTE: PC = " + hex16string(r[cpu68_PC]) + ", SP = " + hex16string(r[cpu68_SP]) + ", SR = " +
           hex16string(cpu68_GetSR(core)));
}

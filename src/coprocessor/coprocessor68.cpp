// The 68QV64 COP dispatcher and its set-up.
#include "coprocessor/coprocessor68.h"

#include "cpu68/handlers.h"
#include "cpu68/machine.h"
#include "cpu68/names.h"
#include "memory/mmu.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

// Passed to cpu68_Exception for a command byte without a service and for a slot without a device,
// and kept apart from the read statuses -1 and -2.
constexpr int64_t kIllegalInstruction = -3;

[[gnu::noinline]] void logUnknown(uint8_t command) {
  printlog("cpu68_Coprocessor: Unknown command #" + hexbyte(command) + ".");
}

}  // namespace

void cpu68_InitCoprocessor() {
  cpu68_CoprocessorHook = cpu68_Coprocessor;
  for (size_t n = 0; n < cpu68_COPTable.size(); ++n) cpu68_COPNames[n] = cpu68_COPTable[n].Name;
}

void cpu68_Coprocessor(int64_t number) {
  // The unsigned cast turns a negative core number into a huge one, so this one test rejects both
  // ends.
  if (static_cast<uint64_t>(number) >= cpu68_CoreCount) return;
  cpu68_Core& core = cpu68_Cores[number];
  const int64_t pc = core.Registers[cpu68_PC];
  const int64_t command = mmu_GetByte(pc, true);
  // The PC moves past the command byte before anything can fail, so both services and exceptions
  // see it there; the unsigned add keeps the increment from signed overflow.
  core.Registers[cpu68_PC] = static_cast<int64_t>(static_cast<uint64_t>(pc) + 1);
  // A negative value is the status of the failed read, and the core's exception receives it
  // unchanged.
  if (command < 0) {
    cpu68_Exception(core, command);
    return;
  }
  const cpu68_COPService service = cpu68_COPTable[command].Service;
  if (service == nullptr) [[unlikely]] {
    logUnknown(static_cast<uint8_t>(command));
    cpu68_Exception(core, kIllegalInstruction);
    return;
  }
  service(core);
}

void cpu68_COPNoDevice(cpu68_Core& core) { cpu68_Exception(core, kIllegalInstruction); }

void cpu68_SetResultFlags(cpu68_Core& core, int64_t cleared, int64_t set) {
  // Example: clearing N|Z|V and setting Z leaves the other SR bits as they were, drops bit 63 and
  // ends with only Z set of those three.
  cpu68_PutSR(core, ((cpu68_GetSR(core) & ~(cleared | cpu68_Bit63)) | set));
}

void cpu68_SetFSFlags(cpu68_Core& core, bool ok, bool endOfFile) {
  cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ | cpu68_FlagV,
                       (ok ? cpu68_FlagZ : 0) | (endOfFile ? cpu68_FlagV : 0));
}

void cpu68_SetByteResult(cpu68_Core& core, int64_t value) {
  cpu68_SetResultFlags(core, cpu68_FlagN | cpu68_FlagZ,
                       (value > 127 ? cpu68_FlagN : 0) | (value == 0 ? cpu68_FlagZ : 0));
}

int64_t cpu68_ParamExtended(int64_t address) {
  const auto [value, status] = mmu_GetExtended(address, true);
  return status < 0 ? status : value;
}

int64_t cpu68_ParamByte(int64_t address) { return mmu_GetByte(address, true); }

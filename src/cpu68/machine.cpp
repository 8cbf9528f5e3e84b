// cpu68_Init and the operations on the machine as a whole.
#include "cpu68/machine.h"

#include "cpu68/command_table.h"
#include "cpu68/names.h"
#include "cpu68/run_loop.h"
#include "filesystem/file_table.h"
#include "filesystem/root_folder.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "tools/host.h"
#include "tools/log.h"
#include "tools/hostfile.h"
#include "tools/text_buffer.h"
#include "windows/printer.h"

// Never destroyed: a core may still call it while exit() runs.
std::function<void(int64_t)>& cpu68_CoprocessorHook = *new std::function<void(int64_t)>([](int64_t) {});
std::atomic<bool> cpu68_CoresEnabled{false};

namespace {

inline constexpr int64_t kResetVector = 0xFFF8;
inline constexpr int64_t kResetSR = cpu68_FlagS;  // supervisor state, everything else 0

// The ROM image from the resources; whether it was loaded.
bool loadROMImage() {
  const String path = host_ResourcesFolder() + "KorROM68.obj";
  if (pathkind(path) != 1) {
    printlog("cpu65_Init: KorROM68 file not found");
    return false;
  }
  // A file that is there but cannot be loaded is no loaded ROM.
  return !cpu_LoadBinary(path, -1, 6).name.empty();
}

cpu68_Core* coreOf(int64_t n) {
  return static_cast<uint64_t>(n) < cpu68_CoreCount ? &cpu68_Cores[n] : nullptr;
}

}  // namespace

void cpu68_Shutdown() {
  printlog("cpu68_Shutdown: Shutting down core processes");
  cpu68_CoresEnabled.store(false, std::memory_order_release);
  // An executing task ends only once its core stops.
  cpu68_StopAllCores();
}

bool cpu68_Init(bool loadROM) {
  cpu68_Shutdown();
  cpu_TextBuffer.clear();
  FSInitFileTable();
  FSInitRootFolder(6);
  p_StartPrinterTask();
  mmu_Init(6, 16);
  cpu68_OperandNames[1] = "source";
  cpu68_OperandNames[2] = "destination";
  cpu68_OperandNames[3] = "address";
  cpu68_OperandNames[4] = "register-list";
  const bool loaded = loadROM && loadROMImage();
  cpu68_Core& core = cpu68_Cores[0];
  cpu68_InitCommands();
  printlogpiece("cpu65_Init: Resetting CPU Core 0");
  const int64_t start = mmu_GetExtended(kResetVector, true).first;
  // The end of the process may be stopping the core meanwhile.
  cpu68_UnderControlLock([&core, start] {
    cpu68_ClearRegisters(core);
    cpu68_PutSR(core, kResetSR);
    core.Registers[cpu68_PC] = start;
  });
  printlog("cpu65_Init: Starting core processes");
  cpu68_WaitForCoreTasks();
  // The secondary cores execute the same instructions as core 0; their tables
  // change only while no task runs them.
  for (int n = 1; n < cpu68_CoreCount; ++n) cpu68_BuildCommands(cpu68_Cores[n]);
  cpu68_StartCoreTasks();
  return loaded;
}

void cpu68_ResetCore(cpu68_Core& core) {
  const int64_t kept = cpu68_GetSR(core) & cpu68_RunningFlag;
  cpu68_PutSR(core, kResetSR);
  core.Registers[cpu68_PC] = mmu_GetExtended(kResetVector, true).first;
  cpu68_SetSRBits(core, kept);
}

void cpu68_ResetCore0() { cpu68_ResetCore(cpu68_Cores[0]); }

void cpu68_StopAllCores() {
  for (cpu68_Core& core : cpu68_Cores) cpu68_StopCore(core);
}

int64_t cpu68_GetCoreRegister(int64_t n, int64_t slot) {
  cpu68_Core* core = coreOf(n);
  if (core == nullptr || static_cast<uint64_t>(slot) >= cpu68_RegisterCount) return -1;
  if (slot == cpu68_SR) return cpu68_GetSR(*core);
  // Acquire: a core that stopped on another thread left its registers before.
  static_cast<void>(core->Executing.load(std::memory_order_acquire));
  return core->Registers[slot];
}

void cpu68_SetCoreRegister(int64_t n, int64_t slot, int64_t value) {
  cpu68_Core* core = coreOf(n);
  if (core == nullptr || static_cast<uint64_t>(slot) >= cpu68_RegisterCount) return;
  if (slot == cpu68_SR)
    cpu68_PutCoreSR(*core, value);
  else
    core->Registers[slot] = value;
}

int64_t cpu68_RunCore(int64_t n) {
  cpu68_Core* core = coreOf(n);
  return core ? cpu68_Run(*core) : -1;
}

int64_t cpu68_TraceCore(int64_t n) {
  cpu68_Core* core = coreOf(n);
  return core ? cpu68_Trace(*core) : -1;
}

int64_t cpu68_CallCore(int64_t n) {
  cpu68_Core* core = coreOf(n);
  return core ? cpu68_Call(*core) : -1;
}

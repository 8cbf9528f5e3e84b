/*
 * Chooses the processor the assembler targets. asm_SetCPU finds the name in a fixed table and
 * refuses a switch between families once a type is set. It then builds the machine, with the
 * 68QV64 and the coprocessor reached through the hooks, and records the type, listing name and
 * family. That family then decides which memory asm_FamilyMemoryHolds accepts, and whether an
 * origin above 16 MiB maps block 3.
 */
#include "assembler/cpu_directive.h"

#include <string_view>

#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "cpu65/cpu65.h"
#include "memory/mmu.h"
#include "tools/log.h"

cpu_CPUType asm_cpuType = cpu_TypeNone;
// Never destroyed: the program thread may still assemble while exit() runs.
Bytes& asm_cpuName = *new Bytes();
uint8_t asm_cpuFamily = asm_Family65;
std::function<void()>& asm_InitCoprocessor65Hook = *new std::function<void()>();
std::function<void()>& asm_InitMachine68Hook = *new std::function<void()>();

namespace {

struct Processor {
  std::string_view Name;      // as the directive names it
  cpu_CPUType Type;
  std::string_view ListName;  // as the statistics show it
};

constexpr Processor kProcessors[] = {
    {"6502", cpu_Type6502, "6502"},
    {"65C02", cpu_Type65C02, "65c02"},
    {"65816", cpu_Type65816, "65816"},
    {"65QV24", cpu_Type65QV24, "65QV24"},
    {"68QV64", cpu_Type68QV64, "68QV64"},
};

// Memory above the 24-bit range is mapped only on demand, for an ORG there.
constexpr int64_t kHighMemory = 0x1000000;

const char* const kWrongFamily = "*** Error: CPU-type redefined with wrong CPU-family";

bool Selects68(const Processor& p) { return p.Type == cpu_Type68QV64; }

void Select65(const Processor& p) {
  cpu65_Init(p.Type, false);
  if (asm_InitCoprocessor65Hook) asm_InitCoprocessor65Hook();
  // Only the 65QV24 takes sized mnemonics; choosing another 65xx type turns them off again.
  cpu65_SizedMnemonics = p.Type == cpu_Type65QV24;
  asm_cpuFamily = asm_Family65;
  // A width chosen before the directive belonged to no processor yet.
  asm_unresolvedBits = 16;
}

// Block 3 is mapped only for a current address at or above $1000000.
void MapHighBlock() {
  if (asm_address >= kHighMemory) mmu_AllocateHardware(3, kHighMemory, asm_address);
}

void Select68() {
  if (asm_InitMachine68Hook) asm_InitMachine68Hook();
  asm_cpuFamily = asm_Family68;
  if (asm_address >= kHighMemory) printlog("CPU 68QV64: mmu_Init for ORG which is not in normal memory space");
  MapHighBlock();
  // 68QV64 addresses need at least 32 bits.
  if (asm_unresolvedBits < 32) asm_unresolvedBits = 32;
}

}  // namespace

String asm_SetCPU(const String& name) {
  for (const Processor& p : kProcessors) {
    if (p.Name != name) continue;
    const bool none = asm_cpuType == cpu_TypeNone;
    const bool current68 = asm_cpuType == cpu_Type68QV64;
    // Once a type is set, only a change within its family is accepted: 6502 to 65C02 passes, while
    // 65816 to 68QV64 is refused and changes nothing.
    if (!none && current68 != Selects68(p)) return kWrongFamily;
    if (Selects68(p)) Select68();
    else Select65(p);
    asm_cpuType = p.Type;
    asm_cpuName = Bytes(p.ListName.begin(), p.ListName.end());
    return "";
  }
  return "*** Error: CPU-type unknown";
}

bool asm_FamilyMemoryHolds(int64_t first, int64_t end) {
  if (first < 0 || end < first) return false;
  if (asm_cpuFamily == asm_Family65) return end <= kHighMemory;
  if (end <= cpu_memorySize) return true;
  // Beyond main memory the range must start in the mapped block and end within 16 MiB of its
  // start; a negative block start passes nothing.
  const int64_t block = mmu_HardwareStart[3].load(std::memory_order_relaxed);
  return block >= 0 && first >= block && end - block <= kHighMemory;
}

void asm_MapOrigin68() {
  if (asm_cpuType == cpu_Type68QV64) MapHighBlock();
}

void asm_ClearCPU() {
  asm_cpuType = cpu_TypeNone;
  asm_cpuName.clear();
  asm_cpuFamily = asm_Family65;
}

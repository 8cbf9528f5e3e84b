// A 68QV64 core: its register array and its command table. Every handler and
// every routine of the run loop takes the core it runs on, so the same code
// serves all four cores; core 0's registers keep their global names.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "cpu68/data_tlb.h"

inline constexpr int cpu68_RegisterCount = 40;
inline constexpr int cpu68_CoreCount = 4;
inline constexpr int cpu68_CommandCount = 512;

// ---- Register slots ----------------------------------------------------------------------
inline constexpr int cpu68_SP = 14;                  // stack pointer of the current state
inline constexpr int cpu68_PC = 15;
inline constexpr int cpu68_FP0 = 16;                 // FP0-FP15: 64-bit IEEE bit patterns
inline constexpr int cpu68_SR = 32;
inline constexpr int cpu68_SavedUSP = 33;            // user SP while in supervisor state
inline constexpr int cpu68_SavedSSP = 34;            // supervisor SP while in user state
inline constexpr int cpu68_InstructionAddress = 35;  // first byte of the instruction running
inline constexpr int cpu68_Level = 36;               // JSR/RTS nesting level
inline constexpr int cpu68_SecondByte = 37;          // byte 1 of the instruction
inline constexpr int cpu68_LastException = 38;
inline constexpr int cpu68_Scratch = 39;             // where flag-only results go

// ---- SR bits --------------------------------------------------------------------------------
inline constexpr int64_t cpu68_FlagC = 0x01;
inline constexpr int64_t cpu68_FlagV = 0x02;
inline constexpr int64_t cpu68_FlagZ = 0x04;
inline constexpr int64_t cpu68_FlagN = 0x08;
inline constexpr int64_t cpu68_FlagE = int64_t{1} << 24;        // internal exceptions ignored
inline constexpr int64_t cpu68_RunningFlag = int64_t{1} << 25;  // the core executes while set
inline constexpr int cpu68_MaskShift = 26;                      // bits 26-30: interrupt mask
inline constexpr int64_t cpu68_FlagS = int64_t{1} << 31;        // supervisor state
inline constexpr int64_t cpu68_Bit63 = INT64_MIN;               // cleared by every flag update

struct cpu68_Core;
// A command-table entry: runs one instruction on the core it is given. The PC
// stands behind the fetched word; byte 1 of the instruction is in slot 37.
using cpu68_Handler = void (*)(cpu68_Core&);
using cpu68_CommandTableType = std::array<cpu68_Handler, cpu68_CommandCount>;

void cpu68_CMD00_Illegal(cpu68_Core& core);

// The page the core last read instruction bytes from, as host bytes: kept
// while the page table is unchanged (mmu_MapGeneration) and the core stays
// in the state (the rights) it was read in. Bytes beyond it, and every read
// while it is empty, go through the accessors.
struct cpu68_CodeWindow {
  uint64_t Start = 0;             // virtual address of the page's first byte
  uint64_t Limit = 0;             // the last offset at which 8 bytes still fit
  const uint8_t* Host = nullptr;  // the host byte of Start, 8-aligned
  uint64_t Key = ~uint64_t{0};    // generation * 2 + supervisor flag; all ones: empty
};

struct cpu68_Core {
  // The 40 slots: R0-R15, FP0-FP15, SR and the slots above. SR is shared with
  // other threads (its Running-Flag); reach it through the cpu68_..SR
  // functions below, never by plain access while other threads run.
  alignas(64) int64_t Registers[cpu68_RegisterCount] = {};
  cpu68_CommandTableType Commands = [] {
    cpu68_CommandTableType table{};
    table.fill(&cpu68_CMD00_Illegal);
    return table;
  }();
  int Number = 0;
  // Set by a stop from another thread, besides clearing the Running-Flag: the
  // core's own flag updates (a relaxed load and store of SR) could write the
  // flag back, the request cannot be lost. Cleared by every start.
  std::atomic<bool> StopRequested{false};
  // Held by the one thread that executes the core (its task, or a run loop
  // called for it); released (release order) when that thread leaves.
  std::atomic<bool> Executing{false};
  cpu68_CodeWindow Code;
  cpu68_DataTlb Data;  // for the short forms' memory operands
};

extern cpu68_Core cpu68_Cores[cpu68_CoreCount];

// Core 0 under the names the rest of the system uses.
inline int64_t (&cpu68_Registers)[cpu68_RegisterCount] = cpu68_Cores[0].Registers;
inline cpu68_CommandTableType& cpu68_CommandTable = cpu68_Cores[0].Commands;

// ---- SR ---------------------------------------------------------------------------------------
// The core's own thread reads and writes SR with relaxed loads and stores
// (plain moves); a change from another thread is one read-modify-write.
inline std::atomic_ref<int64_t> cpu68_SRRef(cpu68_Core& core) {
  return std::atomic_ref<int64_t>(core.Registers[cpu68_SR]);
}
[[gnu::always_inline]] inline int64_t cpu68_GetSR(cpu68_Core& core) {
  return cpu68_SRRef(core).load(std::memory_order_relaxed);
}
[[gnu::always_inline]] inline void cpu68_PutSR(cpu68_Core& core, int64_t value) {
  cpu68_SRRef(core).store(value, std::memory_order_relaxed);
}
[[gnu::always_inline]] inline bool cpu68_Supervisor(cpu68_Core& core) {
  return (cpu68_GetSR(core) & cpu68_FlagS) != 0;
}
// From any thread.
inline void cpu68_SetSRBits(cpu68_Core& core, int64_t bits) {
  cpu68_SRRef(core).fetch_or(bits, std::memory_order_relaxed);
}
inline void cpu68_ClearSRBits(cpu68_Core& core, int64_t bits) {
  cpu68_SRRef(core).fetch_and(~bits, std::memory_order_relaxed);
}

// The run loops go on while this holds: the Running-Flag is set and no stop
// from another thread waits to be honoured.
[[gnu::always_inline]] inline bool cpu68_KeepRunning(cpu68_Core& core, int64_t sr) {
  return (sr & cpu68_RunningFlag) && !core.StopRequested.load(std::memory_order_relaxed);
}
[[gnu::always_inline]] inline bool cpu68_KeepRunning(cpu68_Core& core) {
  return cpu68_KeepRunning(core, cpu68_GetSR(core));
}

// ---- Set-up -----------------------------------------------------------------------------------
// Core 0 as a machine initialisation leaves it: the command table rebuilt,
// every register 0, SR 0x80000000 (supervisor, stopped).
void cpu68_InitCore0();
// Every slot of the core 0.
void cpu68_ClearRegisters(cpu68_Core& core);

// "_Core00" .. "_Core03": how log lines name a core.
std::string cpu68_CoreTag(const cpu68_Core& core);
// A handler's name in log lines: "cpu68_CMD00_C8" is entry 0xC8 on core 0.
std::string cpu68_HandlerName(const cpu68_Core& core, std::string_view entry);

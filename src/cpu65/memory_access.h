// How the 65xx core reaches memory: always with supervisor rights, a failed
// read counting as 0 and the result of a write ignored. Plain memory pages take
// the inlined path; everything else (io, the page-table view, unmapped or
// refused pages, addresses out of range) goes through the full accessors, so
// their side effects and log lines stay as they are.
#pragma once

#include <climits>
#include <cstdint>

#include "memory/mmu.h"
#include "windows/terminal_memory.h"

// The host byte of a supervisor access to a t_memory page, or nullptr when the
// full accessor must decide. This is the 65xx machine's own mapping (256-byte
// pages over t_memory), so one entry load and one mask compare settle it:
// memory type 2, the right needed, physical page below $10000 (inside the
// 16 MiB). Any other page size or page kind takes the full path.
template <uint32_t Right>
[[gnu::always_inline]] inline uint8_t* cpu65_TerminalByte(int64_t address) {
  if (static_cast<uint64_t>(address) >= 0x1000000) [[unlikely]]
    return nullptr;
  if (mmu_PageBits.load(std::memory_order_relaxed) != 8) [[unlikely]]
    return nullptr;
  const uint32_t entry = mmu_LoadEntry(address >> 8);
  if ((entry & (0xFF000000 | Right | mmu_TypeMask)) != (Right | mmu_TypeTerminal)) [[unlikely]]
    return nullptr;
  return t_memory + ((entry & 0xFFFF00) | (address & 0xFF));
}

// Out of line: the full accessor with the failure counted as 0.
[[gnu::noinline]] uint8_t cpu65_ReadByteSlow(int64_t address);
[[gnu::noinline]] void cpu65_WriteByteSlow(int64_t address, int64_t value);

// Counts the accesses that the full accessors served. An io handler may have
// run in any of them, so code that runs instructions on the globals (the run
// loop) compares the count before and after to learn whether it must look at
// the stop flag, the events, the handler column and the mapping again.
extern uint64_t cpu65_FullAccesses;

[[gnu::always_inline]] inline uint8_t cpu65_ReadByte(int64_t address) {
  if (const uint8_t* p = cpu65_TerminalByte<mmu_SupervisorRead>(address)) [[likely]]
    return mmu_HostLoad(p);
  return cpu65_ReadByteSlow(address);
}

// Stores the low 8 bits of the value.
[[gnu::always_inline]] inline void cpu65_WriteByte(int64_t address, int64_t value) {
  if (uint8_t* p = cpu65_TerminalByte<mmu_SupervisorWrite>(address)) [[likely]]
    mmu_HostStore(p, static_cast<uint8_t>(value));
  else
    cpu65_WriteByteSlow(address, value);
}

// Instruction bytes come from the page of the last fetch while it stays the
// same and the mapping has not changed since: its host bytes are remembered
// once the page table granted the read. cpu65_ForgetCodePage drops them
// outright.
extern int64_t cpu65_CodePage;          // the page (address >> 8), or none
extern const uint8_t* cpu65_CodeBytes;  // host bytes of that page
extern uint64_t cpu65_CodeGeneration;   // mmu_MapGeneration when they were taken
[[gnu::noinline]] uint8_t cpu65_CodeByteMiss(int64_t address);

[[gnu::always_inline]] inline void cpu65_ForgetCodePage() { cpu65_CodePage = INT64_MIN; }

[[gnu::always_inline]] inline uint8_t cpu65_CodeByte(int64_t address) {
  if ((address >> 8) == cpu65_CodePage &&
      cpu65_CodeGeneration == mmu_MapGeneration.load(std::memory_order_relaxed)) [[likely]]
    return mmu_HostLoad(cpu65_CodeBytes + (address & 0xFF));
  return cpu65_CodeByteMiss(address);
}

// One little-endian word access (mmu_GetWordLittleEndin): the page of the
// first byte decides for both.
[[gnu::always_inline]] inline uint16_t cpu65_ReadWord(int64_t address) {
  const int64_t v = mmu_GetWordLittleEndin(address, true);
  if (v >= 0) [[likely]]
    return static_cast<uint16_t>(v);
  return 0;
}

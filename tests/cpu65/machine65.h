// Shared set-up of the 65xx tests: a machine of one processor type with the
// whole 24-bit address space mapped onto zeroed terminal memory, and helpers to
// load bytes, read them back and run instructions.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "cpu65/cpu65.h"
#include "cpu65/run_loop.h"
#include "memory/mmu.h"
#include "windows/terminal_memory.h"

namespace machine65 {

// 16 MiB of zeroed t_memory, mapped one to one with all rights, and the
// processor built for the type.
inline void Open(cpu_CPUType type) {
  t_CreateMemory();
  std::memset(t_memory, 0, 0x1000000);
  for (int64_t page = 0; page < 0x10000; ++page)
    mmu_StoreEntry(page, static_cast<uint32_t>(page << 8) | mmu_EntryTerminal);
  cpu65_Init(type, false);
}

inline void Load(int64_t address, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) mmu_SetByte(address++, b, true);
}

inline uint8_t Peek(int64_t address) { return static_cast<uint8_t>(mmu_GetByte(address, true)); }

// Executes n instructions as the run loop does, without the event hand-over.
inline void Step(int n = 1) {
  for (int i = 0; i < n; ++i) cpu65_ExecuteOne();
}

// Puts code at the address, sets the PC there and executes n instructions.
inline void Execute(int64_t address, std::initializer_list<uint8_t> code, int n = 1) {
  Load(address, code);
  cpu65_PC = address;
  Step(n);
}

enum class Stop { SelfLoop, Stopped, Limit };

struct RunResult {
  int64_t instructions = 0;
  int64_t pc = 0;
  Stop stop = Stop::Limit;
};

// Runs from the PC until an instruction leaves the PC where it was, a stop
// instruction clears cpu65_Running, or the limit is reached.
inline RunResult RunUntilSelfLoop(int64_t limit) {
  RunResult r;
  cpu65_StartRun();
  while (r.instructions < limit) {
    const int64_t before = cpu65_PC;
    cpu65_ExecuteOne();
    ++r.instructions;
    if (cpu65_PC == before) {
      r.stop = Stop::SelfLoop;
      break;
    }
    if (!cpu65_Running.load(std::memory_order_relaxed)) {
      r.stop = Stop::Stopped;
      break;
    }
  }
  r.pc = cpu65_PC;
  return r;
}

// The bytes of a file, empty when it cannot be read.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void LoadImage(int64_t address, const std::vector<uint8_t>& image) {
  for (uint8_t b : image) mmu_SetByte(address++, b, true);
}

}  // namespace machine65

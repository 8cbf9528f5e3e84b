// Shared set-up of the 65xx tests: a machine of one processor type with the
// whole 24-bit address space mapped onto zeroed terminal memory, and helpers to
// load bytes, read them back and run instructions.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu65/cpu65.h"
#include "cpu65/run_loop.h"
#include "memory/mmu.h"
#include "windows/terminal_memory.h"

#include <gtest/gtest.h>

namespace machine65 {

// The processor built for the type, its 24-bit address space mapped onto the
// terminal memory, whose first 16 MiB are zeroed as the run command does.
inline void Open(cpu_CPUType type) {
  cpu65_Init(type, false);
  std::memset(t_memory, 0, 0x1000000);
}

// The log lines of the processor itself: machine set-up (page table, menu,
// printer task) writes lines of its own, some of them from other threads.
inline std::vector<std::string> CoreLines(const std::vector<std::string>& lines) {
  std::vector<std::string> core;
  for (const auto& line : lines)
    if (line.rfind("CPU ", 0) == 0 || line.rfind("cpu65_", 0) == 0) core.push_back(line);
  return core;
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

// Registers and flags of a test case; only the fields given are set or checked.
struct Regs {
  std::optional<int64_t> A{}, B{}, C{}, X{}, Y{}, Z{}, D{}, S{}, DBR{}, PC{};
  std::optional<uint8_t> P{};  // the status byte as cpu65_GetP gives it
  std::optional<uint8_t> E{};
};

inline void Apply(const Regs& r) {
  if (r.A) cpu65_A = static_cast<uint8_t>(*r.A);
  if (r.B) cpu65_B = static_cast<uint8_t>(*r.B);
  if (r.C) cpu65_C = *r.C;
  if (r.X) cpu65_X = static_cast<uint8_t>(*r.X);
  if (r.Y) cpu65_Y = static_cast<uint8_t>(*r.Y);
  if (r.Z) cpu65_Z = *r.Z;
  if (r.D) cpu65_D = *r.D;
  if (r.S) cpu65_S = *r.S;
  if (r.DBR) cpu65_DBR = *r.DBR;
  if (r.PC) cpu65_PC = *r.PC;
  if (r.P) cpu65_SetP(*r.P);
  if (r.E) cpu65_FlagE = *r.E;
}

// Lists every field that differs, as "A=$12 (want $34)", empty when all match.
inline std::string Differences(const Regs& want) {
  std::ostringstream out;
  auto check = [&](const char* name, const std::optional<int64_t>& w, int64_t got) {
    if (w && *w != got) out << name << "=$" << std::hex << got << " (want $" << *w << ") ";
  };
  check("A", want.A, cpu65_A);
  check("B", want.B, cpu65_B);
  check("C", want.C, cpu65_C);
  check("X", want.X, cpu65_X);
  check("Y", want.Y, cpu65_Y);
  check("Z", want.Z, cpu65_Z);
  check("D", want.D, cpu65_D);
  check("S", want.S, cpu65_S);
  check("DBR", want.DBR, cpu65_DBR);
  check("PC", want.PC, cpu65_PC);
  if (want.P) check("P", int64_t{*want.P}, cpu65_GetP());
  if (want.E) check("E", int64_t{*want.E}, cpu65_FlagE);
  return out.str();
}

using Bytes65 = std::vector<std::pair<int64_t, uint8_t>>;  // (address, byte)

inline void Poke(const Bytes65& bytes) {
  for (const auto& [address, value] : bytes) mmu_SetByte(address, value, true);
}

inline std::string MemoryDifferences(const Bytes65& want) {
  std::ostringstream out;
  for (const auto& [address, value] : want)
    if (Peek(address) != value)
      out << std::hex << "$" << address << "=$" << int{Peek(address)} << " (want $" << int{value} << ") ";
  return out.str();
}

namespace flags {
// Status bits; P0 is bit 5, which cpu65_GetP always sets.
inline constexpr uint8_t C = 0x01, Z = 0x02, I = 0x04, D = 0x08, V = 0x40, N = 0x80, P0 = 0x20;
}  // namespace flags

// One instruction case: code at $1000 (or at before.PC), registers and memory
// before, the same after the given number of instructions.
struct Case {
  const char* name;
  cpu_CPUType type;
  std::vector<uint8_t> code;
  Regs before;
  Bytes65 memoryBefore;
  Regs after;
  Bytes65 memoryAfter = {};
  int steps = 1;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline void RunCase(const Case& c) {
  Open(c.type);
  const int64_t at = c.before.PC.value_or(0x1000);
  for (size_t i = 0; i < c.code.size(); ++i) mmu_SetByte(at + static_cast<int64_t>(i), c.code[i], true);
  cpu65_PC = at;
  Apply(c.before);
  Poke(c.memoryBefore);
  Step(c.steps);
  EXPECT_EQ(Differences(c.after), "");
  EXPECT_EQ(MemoryDifferences(c.memoryAfter), "");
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

// As RunUntilSelfLoop, but through the run loop itself (cpu65_RunFor) in
// pieces of 10000 instructions, with one step after each piece to see
// whether the program sits in a jump to itself. A piece never starts on $DB,
// which a new run would step over.
inline RunResult RunLoopUntilSelfLoop(int64_t limit) {
  RunResult r;
  while (r.instructions < limit) {
    if (Peek(cpu65_PC) != 0xDB) {
      r.instructions += cpu65_RunFor(10'000);
      if (!cpu65_Running.load(std::memory_order_relaxed)) {
        r.stop = Stop::Stopped;
        break;
      }
    }
    const int64_t before = cpu65_PC;
    cpu65_ExecuteOne();
    ++r.instructions;
    if (cpu65_PC == before) {
      r.stop = Stop::SelfLoop;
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

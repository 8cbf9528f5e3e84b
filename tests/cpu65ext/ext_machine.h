// Shared set-up of the tests of opcode pages 1 to 3: a 65QV24 over zeroed
// memory, and instruction cases given as tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cpu65/machine65.h"

#include <gtest/gtest.h>

namespace ext65 {

// Status bits; kP (bit 5) is always set in the status byte.
constexpr uint8_t kC = 0x01, kZ = 0x02, kD = 0x08, kV = 0x40, kN = 0x80, kP = 0x20;

struct Case {
  const char* name;
  std::vector<uint8_t> code;  // prefix, opcode and operand bytes
  machine65::Regs before;
  machine65::Bytes65 memory;
  machine65::Regs after;       // the PC, when not given, must lie right after the code
  machine65::Bytes65 memoryAfter = {};
  int64_t at = 0x1000;         // where the code lies
  int steps = 1;
};

inline void Prepare(const Case& c) {
  machine65::Open(cpu_Type65QV24);
  int64_t address = c.at;
  for (uint8_t b : c.code) mmu_SetByte(address++ & 0xFFFFFF, b, true);
  cpu65_PC = c.at;
  machine65::Apply(c.before);
  machine65::Poke(c.memory);
}

inline void Check(const Case& c) {
  machine65::Regs want = c.after;
  if (!want.PC) want.PC = (c.at + static_cast<int64_t>(c.code.size())) & 0xFFFFFF;
  EXPECT_EQ(machine65::Differences(want), "") << c.name;
  EXPECT_EQ(machine65::MemoryDifferences(c.memoryAfter), "") << c.name;
}

// Runs each case on a fresh machine.
inline void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Prepare(c);
    machine65::Step(c.steps);
    Check(c);
  }
}

}  // namespace ext65

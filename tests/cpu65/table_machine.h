// Helpers of the disassembler and line-assembler tests on top of the shared
// 65xx machine: byte strings in and out of emulated memory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "cpu65/machine65.h"
#include "cpu65/opcode_table.h"
#include "tools/bytes.h"

// A zeroed machine of the processor type, built by cpu65_Init.
inline void UseProcessor(cpu_CPUType type) { machine65::Open(type); }

inline void Poke(int64_t address, std::initializer_list<uint8_t> bytes) { machine65::Load(address, bytes); }

inline Bytes Peek(int64_t address, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.push_back(machine65::Peek(address + i));
  return out;
}

inline void Fill(int64_t address, int count, uint8_t value) {
  for (int i = 0; i < count; ++i) mmu_SetByte(address + i, value, true);
}

inline std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

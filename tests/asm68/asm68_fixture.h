// Shared set-up of the 68QV64 assembler and disassembler tests: the 68QV64
// memory map over zeroed memory, a clean file assembly (options, symbols,
// fix-ups), the role names of the machine initialisation, and helpers to put
// bytes into memory and read them back.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "assembler/symbols.h"
#include "cpu68/names.h"
#include "memory/mmu.h"
#include "tools/monitor_address.h"

#include <gtest/gtest.h>

namespace asm68test {

inline constexpr int64_t kAt = 0x1000;          // where instructions go
inline constexpr int64_t kMemoryEnd = 0x4000000;  // first address beyond the mapped memory

inline bool& MapBuilt() {
  static bool built = false;
  return built;
}

// The machine as every test starts it: memory mapped and its first MiB zeroed,
// an empty assembly with default options (asm_unresolvedBits raised to 32 as
// the CPU directive does for the 68QV64), the assembly address at kAt.
inline void Open() {
  if (!MapBuilt()) {
    mmu_Init(6, 16);
    MapBuilt() = true;
  }
  std::memset(mmu_Memory(mmu_TypeCPU), 0, 0x100000);
  asm_ResetOptions();
  asm_BeginAssembly(139);
  asm_unresolvedBits = 32;
  asm_errorText.clear();
  const char* names[] = {"", "source", "destination", "address", "register-list"};
  for (int i = 0; i < 5; ++i) cpu68_OperandNames[static_cast<size_t>(i)] = names[i];
  cpu_Monitor_SetAdr = kAt;
}

inline void Load(int64_t address, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) mmu_SetByte(address++, b, true);
}

inline std::vector<uint8_t> Peek(int64_t address, size_t n) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(mmu_GetByte(address + static_cast<int64_t>(i), true)));
  return out;
}

// Bytes as "93 3F 12", for readable failures.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
  std::ostringstream out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out << ' ';
    out << std::uppercase << std::hex << (bytes[i] >> 4) << (bytes[i] & 15);
  }
  return out.str();
}

// Memory from kAt on, as far as the expected bytes go, plus the byte after
// them (still 0 when nothing more was written).
inline std::string Written(size_t n) { return Hex(Peek(kAt, n + 1)); }
inline std::string Expected(std::vector<uint8_t> bytes) {
  bytes.push_back(0);
  return Hex(bytes);
}

// One call of an operand form: the bytes it writes from kAt on, and its
// message. Every form leaves the assembly address where it was.
struct FormCase {
  std::string name;
  std::function<String()> form;
  std::vector<uint8_t> bytes;
  std::string message = "";
};

inline void CheckForms(const std::vector<FormCase>& cases) {
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    EXPECT_EQ(c.form(), c.message);
    EXPECT_EQ(Written(c.bytes.size()), Expected(c.bytes));
    EXPECT_EQ(cpu_Monitor_SetAdr, kAt);
  }
}

}  // namespace asm68test

// Shared set-up of the 68QV64 coprocessor tests: core 0 over zeroed memory
// with every vector at one handler address, the COP dispatcher installed and
// the headless console window 0 (80 x 25 cells of a 2 x 2 font); helpers
// that run COP calls as emulated code does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coprocessor/coprocessor68.h"
#include "cpu68/machine68.h"
#include "tools/bytes.h"
#include "tools/text_buffer.h"
#include "windows/events.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace cop68 {

using machine68::kCode;
using machine68::kHandler;
using machine68::Peek;
using machine68::PeekX;
using machine68::PokeX;
using machine68::Reg;

inline constexpr int64_t C = cpu68_FlagC, V = cpu68_FlagV, Z = cpu68_FlagZ, N = cpu68_FlagN;

inline void OpenMachine() {
  machine68::Open();
  t_InitWindow(0, 8, false, 160, 50, 0, 0, GreyFont(), true);
  ASSERT_EQ(t_WindowTable[0].TextWidth, 80);
  cpu_TextBuffer.clear();
  cpu68_InitCoprocessor();
}

// The COP instruction and its command byte.
inline std::vector<uint8_t> CopBytes(uint8_t command) { return {0x01, 0x01, command}; }

// Executes COP n at kCode as one instruction.
inline void Cop(uint8_t command) { machine68::Execute(CopBytes(command)); }

inline void Poke(int64_t address, const Bytes& bytes) {
  for (uint8_t b : bytes) mmu_SetByte(address++, b, true);
}
inline void PokeText(int64_t address, const std::string& text) { Poke(address, B(text)); }
// A length-prefixed string.
inline void PutString(int64_t address, const std::string& text) {
  mmu_SetByte(address, static_cast<int64_t>(text.size()), true);
  PokeText(address + 1, text);
}
inline std::string GetString(int64_t address) {
  std::string text;
  for (int64_t i = 0; i < Peek(address); ++i) text.push_back(static_cast<char>(Peek(address + 1 + i)));
  return text;
}

inline int64_t Flags() { return Reg(cpu68_SR) & 15; }

inline std::string Buffer() { return std::string(cpu_TextBuffer.begin(), cpu_TextBuffer.end()); }

inline void Key(int64_t value) {
  t_Event e = t_EventDefault();
  e.Kind = 1;
  e.Value = value;
  t_KeyQueue.Append(e);
}

class Cop68Test : public ::testing::Test {
 protected:
  void SetUp() override { OpenMachine(); }
};

}  // namespace cop68

// Shared set-up of the coprocessor tests: a 65QV24 machine with its COP
// dispatcher, zeroed memory and the headless console window 0 (80 x 25 cells
// of a 2 x 2 font), and helpers that run COP calls as emulated code does.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coprocessor/coprocessor65.h"
#include "cpu65/cpu65.h"
#include "cpu65/machine65.h"
#include "support/log_capture.h"
#include "tools/bytes.h"
#include "tools/text_buffer.h"
#include "windows/events.h"
#include "windows/window_table.h"
#include "windows/window_test_support.h"

namespace cop65 {

using machine65::Regs;
namespace flags = machine65::flags;

// Where the test programs run.
inline constexpr int64_t kCode = 0x1000;

// The machine as a program run finds it: memory zeroed before the console
// takes its blocks, the dispatcher installed. Log lines: read them through
// WindowLog, which leaves out the refresh task's own.
inline void OpenMachine() {
  cpu65_Init(cpu_Type65QV24, false);
  std::memset(t_memory, 0, 0x1000000);
  t_InitWindow(0, 8, false, 160, 50, 0, 0, GreyFont(), true);
  ASSERT_EQ(t_WindowTable[0].TextWidth, 80);
  ASSERT_EQ(t_WindowTable[0].TextHeight, 25);
  cpu65_InitCoprocessor();
}

// Executes COP n at kCode as one instruction.
inline void Cop(uint8_t command) { machine65::Execute(kCode, {0x02, command}); }

inline void Poke(int64_t address, const Bytes& bytes) {
  for (uint8_t b : bytes) mmu_SetByte(address++, b, true);
}
inline void PokeText(int64_t address, const std::string& text) {
  for (char c : text) mmu_SetByte(address++, static_cast<uint8_t>(c), true);
}
inline uint8_t Peek(int64_t address) { return machine65::Peek(address); }
inline std::string PeekText(int64_t address, int64_t count) {
  std::string text;
  for (int64_t i = 0; i < count; ++i) text.push_back(static_cast<char>(Peek(address + i)));
  return text;
}

// Cells of the direct page.
inline uint8_t Direct(uint8_t offset) { return Peek(cpu65_D + offset); }
inline void SetDirect(uint8_t offset, const Bytes& bytes) { Poke(cpu65_D + offset, bytes); }

inline void Key(int64_t value) {
  t_Event e = t_EventDefault();
  e.Kind = 1;
  e.Value = value;
  t_KeyQueue.Append(e);
}

inline void Keys(const std::string& text) {
  for (unsigned char c : text) Key(c);
}

inline std::string Buffer() { return std::string(cpu_TextBuffer.begin(), cpu_TextBuffer.end()); }

class Cop65Test : public ::testing::Test {
 protected:
  void SetUp() override { OpenMachine(); }
};

}  // namespace cop65

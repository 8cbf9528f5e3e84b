// The run loop keeps the busy registers in locals, reads code and data through
// host pointers and runs each body inline; the handlers of the opcode table
// run the same bodies on the globals. Every opcode of every page, with random
// registers and random bytes in the direct page and the stack, must end alike
// both ways: once run by cpu65_RunFor, once stepped on the globals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "machine65.h"
#include "support/log_capture.h"

namespace {

// Below this address all memory is COP ($02), whose hook ends the run, except
// for the code, the direct page and the stack of a case; so every path an
// instruction takes ends at the next instruction.
constexpr int64_t kFilled = 0x20000;

void StopAtCop() {
  cpu65_Running = false;
  cpu65_PC += 1;
}

struct Start {
  std::vector<uint8_t> code;
  int64_t pc, d, s, dbr;
  uint8_t a, b, x, y, p, e;
  int64_t c, z;
  std::vector<uint8_t> direct, stack;  // 256 bytes at D, 32 bytes around S
  bool splitCode;                      // the block after the code maps elsewhere
};

Start RandomStart(std::mt19937& random, int slot, int variant) {
  // No random byte is WAI or the 65QV24's prefix of WAI: waiting takes a
  // tenth of a second each time.
  auto byte = [&random] {
    const auto b = static_cast<uint8_t>(random());
    return b == 0xCB || b == 0x42 ? uint8_t{0xEA} : b;
  };
  Start s{};
  if (slot >= 0x100) s.code.push_back(static_cast<uint8_t>(std::vector<int>{0, 0x42, 0xCB, 0xDB}[slot >> 8]));
  s.code.push_back(static_cast<uint8_t>(slot));
  for (int i = 0; i < 4; ++i) s.code.push_back(byte());
  // Variants: plain; data bank 1 and a direct page at $0300; a direct page
  // off a block boundary and the stack outside page 1; code across the end
  // of its block; the same with the next block mapped elsewhere.
  s.pc = variant >= 3 ? 0x10FE : 0x1000;
  s.d = variant == 1 ? 0x0300 : variant == 2 ? 0x0345 : 0;
  s.s = variant == 2 ? 0x2010 : 0x01E0 + (random() & 0x1F);
  s.dbr = variant == 1 ? 0x010000 : 0;
  s.splitCode = variant == 4;
  s.a = byte();
  s.b = byte();
  s.x = byte();
  s.y = byte();
  s.p = byte();
  s.e = random() & 1;
  s.c = random() & 0xFF;
  s.z = random() & 0x1;
  for (int i = 0; i < 256; ++i) s.direct.push_back(byte());
  for (int i = 0; i < 32; ++i) s.stack.push_back(byte());
  return s;
}

void Prepare(const Start& s) {
  std::memset(t_memory, 0x02, kFilled);
  mmu_StoreEntry(0x11, s.splitCode ? (0x50u << 8) | mmu_EntryTerminal : (0x11u << 8) | mmu_EntryTerminal);
  for (size_t i = 0; i < s.direct.size(); ++i) mmu_SetByte(s.d + static_cast<int64_t>(i), s.direct[i], true);
  for (size_t i = 0; i < s.stack.size(); ++i) mmu_SetByte(s.s - 16 + static_cast<int64_t>(i), s.stack[i], true);
  for (size_t i = 0; i < s.code.size(); ++i) mmu_SetByte(s.pc + static_cast<int64_t>(i), s.code[i], true);
  cpu65_PC = s.pc;
  cpu65_A = s.a;
  cpu65_B = s.b;
  cpu65_C = s.c;
  cpu65_X = s.x;
  cpu65_Y = s.y;
  cpu65_Z = s.z;
  cpu65_D = s.d;
  cpu65_S = s.s;
  cpu65_DBR = s.dbr;
  cpu65_SetP(s.p);
  cpu65_FlagE = s.e;
}

struct Outcome {
  int64_t count;
  bool stopped;
  std::vector<int64_t> registers;
  std::vector<uint8_t> memory;
};

Outcome Take(int64_t count) {
  return {count,
          !cpu65_Running.load(),
          {cpu65_PC, cpu65_A, cpu65_B, cpu65_C, cpu65_X, cpu65_Y, cpu65_Z, cpu65_D, cpu65_S, cpu65_DBR,
           cpu65_GetP(), cpu65_FlagE},
          std::vector<uint8_t>(t_memory, t_memory + kFilled)};
}

std::string Differences(const Outcome& loop, const Outcome& steps) {
  static const char* const kNames[] = {"PC", "A", "B", "C", "X", "Y", "Z", "D", "S", "DBR", "P", "E"};
  std::ostringstream out;
  if (loop.count != steps.count) out << "count " << loop.count << " (steps " << steps.count << ") ";
  for (size_t i = 0; i < loop.registers.size(); ++i)
    if (loop.registers[i] != steps.registers[i])
      out << kNames[i] << "=$" << std::hex << loop.registers[i] << " (steps $" << steps.registers[i] << ") "
          << std::dec;
  if (loop.memory != steps.memory) {
    const auto [here, there] = std::mismatch(loop.memory.begin(), loop.memory.end(), steps.memory.begin());
    out << std::hex << "$" << (here - loop.memory.begin()) << "=$" << int{*here} << " (steps $" << int{*there} << ")";
  }
  return out.str();
}

class RunLoopAgreement : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault; }
};

TEST_P(RunLoopAgreement, EveryOpcodeEndsAsItsStepsOnTheGlobals) {
  LogCapture quiet;  // block moves and JSR (abs,X) log a line each
  const auto type = static_cast<cpu_CPUType>(GetParam());
  machine65::Open(type);
  cpu65_CoprocessorHook = StopAtCop;
  std::mt19937 random(static_cast<unsigned>(type));
  const int slots = type == cpu_Type65QV24 ? 0x400 : 0x100;
  int compared = 0;
  for (int slot = 0; slot < slots; ++slot) {
    // WAI waits a tenth of a second each time; the others stop or run on.
    if ((slot == 0xCB && type != cpu_Type65QV24) || slot == 0x100) continue;
    for (int variant = 0; variant < 5; ++variant) {
      const Start start = RandomStart(random, slot, variant);
      Prepare(start);
      const Outcome loop = Take(cpu65_RunFor(100));
      Prepare(start);
      cpu65_StartRun();
      int64_t n = 0;
      do {
        cpu65_ExecuteOne();
        ++n;
      } while (cpu65_Running.load() && n < 100);
      const Outcome steps = Take(n);
      // A case that jumped into the random bytes may not meet a COP soon.
      if (!loop.stopped || !steps.stopped) continue;
      ++compared;
      EXPECT_EQ(Differences(loop, steps), "") << std::hex << "slot $" << slot << " variant " << variant;
    }
  }
  EXPECT_GT(compared, slots * 4);
}

INSTANTIATE_TEST_SUITE_P(Types, RunLoopAgreement, ::testing::Values(0, 1, 2, 4, 5),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace

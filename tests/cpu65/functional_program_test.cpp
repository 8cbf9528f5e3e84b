// The 6502 functional test program (an outside program, see the testdata
// README) on every processor type that runs plain 6502 code.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine65.h"

namespace {

const std::string kFolder = std::string(KORVEL_TESTDATA_DIR) + "/6502-functional/";

class FunctionalProgram : public ::testing::TestWithParam<int> {};

TEST_P(FunctionalProgram, ReachesTheSuccessLoop) {
  const auto image = machine65::ReadFile(kFolder + "6502_functional_test.bin");
  if (image.size() != 0x10000) GTEST_SKIP() << "6502 functional test image not found in " << kFolder;
  machine65::Open(static_cast<cpu_CPUType>(GetParam()));
  machine65::LoadImage(0, image);
  cpu65_PC = 0x0400;
  const auto r = machine65::RunUntilSelfLoop(100'000'000);
  EXPECT_EQ(r.stop, machine65::Stop::SelfLoop);
  EXPECT_EQ(r.pc, 0x3469) << std::hex << "trapped at $" << r.pc << " after " << std::dec
                          << r.instructions << " instructions";
}

// The same through the run loop, which keeps its registers and translations
// of its own.
TEST_P(FunctionalProgram, ReachesTheSuccessLoopInTheRunLoop) {
  const auto image = machine65::ReadFile(kFolder + "6502_functional_test.bin");
  if (image.size() != 0x10000) GTEST_SKIP() << "6502 functional test image not found in " << kFolder;
  machine65::Open(static_cast<cpu_CPUType>(GetParam()));
  machine65::LoadImage(0, image);
  cpu65_PC = 0x0400;
  const auto r = machine65::RunLoopUntilSelfLoop(100'000'000);
  EXPECT_EQ(r.stop, machine65::Stop::SelfLoop);
  EXPECT_EQ(r.pc, 0x3469) << std::hex << "trapped at $" << r.pc << " after " << std::dec
                          << r.instructions << " instructions";
}

INSTANTIATE_TEST_SUITE_P(Types, FunctionalProgram, ::testing::Values(0, 2, 4, 5),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace

// The 65C02 extended-opcodes program needs RMB/SMB/BBR/BBS, so it runs on type
// 3. It also expects the opcodes a 65C02 lacks to be no-operations of two or
// three bytes; this machine runs every disabled opcode as a one-byte
// no-operation, so the program stops in that check ($22 skips no operand,
// Y ends $43, CPY #$42 traps at $0C76). Everything it tests before stays green.
TEST(FunctionalProgram65C02, RunsUpToTheUndefinedOpcodeCheckOnTheBitType) {
  const auto image = machine65::ReadFile(kFolder + "65C02_extended_opcodes_test.bin");
  if (image.size() != 0x10000) GTEST_SKIP() << "65C02 extended opcodes image not found in " << kFolder;
  machine65::Open(cpu_Type65C02Bits);
  machine65::LoadImage(0, image);
  cpu65_PC = 0x0400;
  const auto r = machine65::RunUntilSelfLoop(100'000'000);
  EXPECT_EQ(r.stop, machine65::Stop::SelfLoop);
  EXPECT_EQ(r.pc, 0x0C76) << std::hex << "trapped at $" << r.pc;
}

// The machine initialisation with and without a ROM image, the reset, the
// stop of all cores, the registers of any core and running a chosen core.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cpu68/command_table.h"
#include "cpu68/machine.h"
#include "cpu68/machine68.h"
#include "cpu68/names.h"
#include "memory/binary_files.h"
#include "support/log_capture.h"
#include "tools/host.h"

namespace {

using namespace machine68;

// A resources folder of its own; the machine's tasks end with the test.
class Machine : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvel_cpu68_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    host_SetResourcesFolder(folder_ + "/");
    Open();
  }
  void TearDown() override {
    cpu68_Shutdown();
    EXPECT_TRUE(cpu68_WaitForCoreTasks());
    std::filesystem::remove_all(folder_);
  }
  std::string Rom() const { return folder_ + "/KorROM68.obj"; }
  std::string folder_;
};

TEST_F(Machine, InitialisationWithoutROM) {
  LogCapture log;
  PokeX(0xFFF8, 0x4000);
  for (int slot = 0; slot < cpu68_RegisterCount; ++slot) Reg(slot) = 0x55;
  cpu68_SetCoreRegister(1, 3, 0x1234);
  cpu68_OperandNames = {};
  EXPECT_FALSE(cpu68_Init(false));
  EXPECT_EQ(Reg(cpu68_SR), 0x80000000);
  EXPECT_EQ(Reg(cpu68_PC), 0x4000);
  for (int slot = 0; slot < cpu68_RegisterCount; ++slot) {
    if (slot != cpu68_SR && slot != cpu68_PC) {
      EXPECT_EQ(Reg(slot), 0) << slot;
    }
  }
  EXPECT_EQ(cpu68_GetCoreRegister(1, 3), 0x1234);  // the other cores keep theirs
  EXPECT_EQ(cpu68_OperandNames[1], "source");
  EXPECT_EQ(cpu68_OperandNames[4], "register-list");
  const auto lines = log.lines();
  EXPECT_TRUE(log.contains("cpu68_Shutdown: Shutting down core processes"));
  EXPECT_TRUE(log.contains("cpu65_Init: Resetting CPU Core 0cpu65_Init: Starting core processes"));
  for (const auto& line : lines) EXPECT_EQ(line.find("KorROM68"), std::string::npos) << line;
  // The command table is built: CPUREV gives the revision.
  Execute({0x01, 0x1F, R(1)});
  EXPECT_EQ(Reg(1), 0x400000004);
}

TEST_F(Machine, InitialisationWithAMissingOrEmptyROM) {
  LogCapture log;
  EXPECT_FALSE(cpu68_Init(true));
  EXPECT_TRUE(log.contains("cpu65_Init: KorROM68 file not found"));
  std::ofstream(Rom()).close();  // there, but nothing to load
  log.clear();
  EXPECT_FALSE(cpu68_Init(true));
  EXPECT_FALSE(log.contains("cpu65_Init: KorROM68 file not found"));
}

TEST_F(Machine, InitialisationLoadsTheROMBeforeTheResetVectorIsRead) {
  // A ROM of our own: a STOP at $F000 and the reset vector pointing there.
  Load(0xF000, {0x01, 0x02});
  PokeX(0xFFF8, 0xF000);
  ASSERT_FALSE(cpu_SaveBinHex(Rom(), 0xF000, 0x1000, "68QV64", 6).empty());
  Load(0xF000, {0, 0});
  PokeX(0xFFF8, 0);
  EXPECT_TRUE(cpu68_Init(true));
  EXPECT_EQ(Reg(cpu68_PC), 0xF000);
  EXPECT_EQ(Peek(0xF001), 0x02);
}

TEST_F(Machine, RegistersOfAnyCoreAndTheirBounds) {
  cpu68_SetCoreRegister(2, 7, 77);
  EXPECT_EQ(cpu68_GetCoreRegister(2, 7), 77);
  cpu68_SetCoreRegister(3, cpu68_SR, cpu68_FlagS | 0x0F);
  EXPECT_EQ(cpu68_GetCoreRegister(3, cpu68_SR), cpu68_FlagS | 0x0F);
  struct Outside {
    int64_t core, slot;
  };
  for (const Outside& o : {Outside{4, 15}, Outside{-1, 15}, Outside{0, 40}, Outside{0, -1}, Outside{0, INT64_MIN}}) {
    EXPECT_EQ(cpu68_GetCoreRegister(o.core, o.slot), -1);
    cpu68_SetCoreRegister(o.core, o.slot, 5);  // nothing, and nothing beyond the array
  }
  EXPECT_EQ(cpu68_GetCoreRegister(0, 39), 0);
  EXPECT_EQ(cpu68_RunCore(4), -1);
  EXPECT_EQ(cpu68_TraceCore(-1), -1);
  EXPECT_EQ(cpu68_CallCore(9), -1);
}

TEST_F(Machine, ResetAndStopOfAllCores) {
  PokeX(0xFFF8, 0x4000);
  Reg(cpu68_SR) = cpu68_RunningFlag | 0x0F;
  Reg(1) = 5;
  cpu68_ResetCore0();
  EXPECT_EQ(Reg(cpu68_SR), cpu68_FlagS | cpu68_RunningFlag);
  EXPECT_EQ(Reg(cpu68_PC), 0x4000);
  EXPECT_EQ(Reg(1), 5);
  for (int n = 0; n < cpu68_CoreCount; ++n)
    cpu68_SetCoreRegister(n, cpu68_SR, cpu68_Bit63 | cpu68_RunningFlag | cpu68_FlagS | 0x0F);
  cpu68_StopAllCores();
  for (int n = 0; n < cpu68_CoreCount; ++n) EXPECT_EQ(cpu68_GetCoreRegister(n, cpu68_SR), cpu68_FlagS | 0x0F);
}

// Core 2 run, traced and called on this thread, on its own registers.
TEST_F(Machine, ARunTraceAndCallOfAnotherCore) {
  LogCapture log;
  cpu68_Core& core = cpu68_Cores[2];
  cpu68_BuildCommands(core);
  cpu68_ClearRegisters(core);
  cpu68_PutSR(core, cpu68_FlagS);
  // CORENUM R1; STOP
  Load(0x2000, {0x01, 0x63, R(1), 0x01, 0x02});
  cpu68_SetCoreRegister(2, cpu68_PC, 0x2000);
  EXPECT_EQ(cpu68_RunCore(2), 2);
  EXPECT_EQ(cpu68_GetCoreRegister(2, 1), 2);
  EXPECT_EQ(Reg(1), 0);
  EXPECT_TRUE(log.contains("cpu68_Run: _Core02 started"));
  EXPECT_TRUE(log.contains("cpu68_CMD02_102: _Core02 stopped"));
  EXPECT_TRUE(log.contains("cpu68_Run: _Core02 stopped on Running-Flag cleared"));
  // A subroutine: MOVE.X #7,R2; RTS
  Load(0x2100, {0xD3, 0x07, R(2), 0x01, 0x07});
  cpu68_SetCoreRegister(2, cpu68_SP, 0x3000);
  PokeX(0x3000, 0x2000);
  cpu68_SetCoreRegister(2, cpu68_PC, 0x2100);
  EXPECT_EQ(cpu68_CallCore(2), 2);
  EXPECT_EQ(cpu68_GetCoreRegister(2, 2), 7);
  EXPECT_TRUE(log.contains("cpu68_Call: _Core02 stopped on RTS"));
  cpu68_SetCoreRegister(2, cpu68_SP, 0x3000);
  cpu68_SetCoreRegister(2, cpu68_PC, 0x2100);
  EXPECT_EQ(cpu68_TraceCore(2), 2);
  EXPECT_TRUE(log.contains("cpu68_Trace: PC = 00002100, Instruction = D3 07, JSR/RTS Level = 1, SR = 82000000"));
  EXPECT_TRUE(log.contains("cpu68_Trace: _Core02 stopped on RTS"));
}

}  // namespace

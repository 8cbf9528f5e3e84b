// Cores 1 to 3 on their own tasks: started, stopped and resumed through their
// Running-Flags while core 0 runs, core control from core 0's program, and
// the tasks replaced by every initialisation. Nothing here may race.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "cpu68/machine.h"
#include "cpu68/machine68.h"
#include "support/log_capture.h"
#include "support/wait_for.h"
#include "tools/threads.h"

namespace {

using namespace machine68;

constexpr int64_t kCounter = 0x6000;  // core n counts in the 8 bytes at kCounter + 8n

// Counts up its core's counter for ever, the loop at $200E-$2013.
void LoadCounterProgram() {
  Load(0x2000, {0x01, 0x63, R(1),              // 2000 CORENUM R1
                0x05, 0x03, R(1),              // 2003 ASL.B #3,R1
                0xD3, 0x2F, 0x60, 0x00, R(2),  // 2006 MOVE.X #$6000,R2
                0xC2, R(1), R(2),              // 200B ADD.X R1,R2
                0xC2, 0x01, Ind(2),            // 200E loop: ADD.X #1,(R2)
                0x06, 0x00, 0xFA});            // 2011 BRA.B loop
}

int64_t Count(int n) { return PeekX(kCounter + 8 * n); }
bool Running(int n) { return cpu68_GetCoreRegister(n, cpu68_SR) & cpu68_RunningFlag; }

int LinesWith(const LogCapture& log, const std::string& text) {
  const auto lines = log.lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

class CoreTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    Open();
    ASSERT_FALSE(cpu68_Init(false));
    Reg(cpu68_SP) = kStack;
    Reg(cpu68_PC) = kCode;
    for (int n = 1; n < cpu68_CoreCount; ++n) {
      cpu68_SetCoreRegister(n, cpu68_SR, cpu68_FlagS);
      cpu68_SetCoreRegister(n, cpu68_SP, kStack - 0x1000 * n);
      cpu68_SetCoreRegister(n, cpu68_SavedSSP, kStack - 0x1000 * n);
    }
  }
  void TearDown() override {
    cpu68_Shutdown();
    EXPECT_TRUE(cpu68_WaitForCoreTasks());
  }
};

TEST_F(CoreTasks, StartedStoppedAndResumedThroughTheirFlagsWhileCoreZeroRuns) {
  LogCapture log;
  LoadCounterProgram();
  // Core 0 waits in a loop until the test stops it.
  Load(kCode, {0x06, 0x00, 0xFD});
  std::thread core0([] { cpu68_Run(); });
  for (int n = 1; n < cpu68_CoreCount; ++n) cpu68_CORERUN(n, 0x2000);
  for (int n = 1; n < cpu68_CoreCount; ++n) {
    EXPECT_TRUE(WaitFor([n] { return Count(n) > 100; })) << n;
    cpu68_CORESTOP(n);
    EXPECT_TRUE(WaitFor([&] { return LinesWith(log, "cpu68_Core0" + std::to_string(n) + ": Core stopped on Running-Flag cleared") == 1; }));
  }
  // Stopped cores stand still and keep their PC inside the loop.
  const int64_t stopped = Count(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Count(2), stopped);
  const int64_t pc = cpu68_GetCoreRegister(2, cpu68_PC);
  EXPECT_TRUE(pc >= 0x200E && pc <= 0x2014) << std::hex << pc;
  // Resumed at that PC: core 2 counts on, the others stay.
  cpu68_CORECONT(2);
  EXPECT_TRUE(WaitFor([&] { return Count(2) > stopped + 100; }));
  EXPECT_EQ(LinesWith(log, "cpu68_Core02: Core started"), 2);
  cpu68_StopAllCores();
  EXPECT_TRUE(WaitFor([&] { return LinesWith(log, "cpu68_Core02: Core stopped on Running-Flag cleared") == 2; }));
  core0.join();
  EXPECT_TRUE(log.contains("cpu68_Run: _Core00 stopped on Running-Flag cleared"));
  for (int n = 0; n < cpu68_CoreCount; ++n) EXPECT_FALSE(Running(n)) << n;
}

TEST_F(CoreTasks, CoreZeroStartsStopsAndResumesCoreOne) {
  LogCapture log;
  LoadCounterProgram();
  // Each wait spins until core 1's counter has moved on from the value in R3.
  Load(kCode, {0x01, 0x60, 0x01, 0xBE, 0x20, 0x00,  // 1000 CORERUN #1,$2000
               0xD3, 0xBE, 0x60, 0x08, R(3),        // 1006 MOVE.X $6008,R3
               0xC9, 0xBE, 0x60, 0x08, R(3),        // 100B wait: CMP.X $6008,R3
               0x06, 0x04, 0xF8,                    // 1010 BEQ.B wait
               0x01, 0x61, 0x01,                    // 1013 CORESTOP #1
               0x01, 0x62, 0x01,                    // 1016 CORECONT #1
               0xD3, 0xBE, 0x60, 0x08, R(3),        // 1019 MOVE.X $6008,R3
               0xC9, 0xBE, 0x60, 0x08, R(3),        // 101E wait: CMP.X $6008,R3
               0x06, 0x04, 0xF8,                    // 1023 BEQ.B wait
               0x01, 0x61, 0x01,                    // 1026 CORESTOP #1
               0x01, 0x02});                        // 1029 STOP
  // A watchdog ends a run that waits for a core that never counts.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    if (!WaitFor([&] { return done.load(); })) cpu68_StopAllCores();
  });
  cpu68_Run();
  done = true;
  watchdog.join();
  EXPECT_EQ(Reg(cpu68_PC), 0x102B);
  EXPECT_TRUE(log.contains("cpu68_CORERUN: Starting _Core01 with address $2000"));
  EXPECT_EQ(LinesWith(log, "cpu68_CORESTOP: Stopping _Core01"), 2);
  EXPECT_TRUE(log.contains("cpu68_CORECONT: Starting _Core01"));
  EXPECT_TRUE(WaitFor([&] { return LinesWith(log, "cpu68_Core01: Core stopped on Running-Flag cleared") >= 1; }));
  EXPECT_TRUE(WaitFor([] { return !Running(1); }));
}

TEST_F(CoreTasks, TwoInitialisationsLeaveOneTaskPerCore) {
  LogCapture log;
  ASSERT_FALSE(cpu68_Init(false));
  ASSERT_FALSE(cpu68_Init(false));
  auto tasks = [](const std::string& name) {
    const auto names = threadnames();
    return std::count(names.begin(), names.end(), name);
  };
  for (const char* name : {"cpu68_Core01", "cpu68_Core02", "cpu68_Core03"})
    EXPECT_TRUE(WaitFor([&] { return tasks(name) == 1; })) << name;
  // One start of core 3 is taken up by one task.
  LoadCounterProgram();
  cpu68_CORERUN(3, 0x2000);
  EXPECT_TRUE(WaitFor([] { return Count(3) > 100; }));
  cpu68_CORESTOP(3);
  EXPECT_TRUE(WaitFor([&] { return LinesWith(log, "cpu68_Core03: Core stopped on Running-Flag cleared") == 1; }));
  EXPECT_EQ(LinesWith(log, "cpu68_Core03: Core started"), 1);
}

TEST_F(CoreTasks, AnExceptionOnACoreUsesThatCoresRegisters) {
  LogCapture log;
  Unmap(0x30000);
  Load(kHandler, {0x01, 0x02});  // every vector: STOP
  Reg(cpu68_LastException) = 0;
  cpu68_CORERUN(1, 0x30000);
  EXPECT_TRUE(WaitFor([&] { return LinesWith(log, "cpu68_Core01: Core stopped on Running-Flag cleared") == 1; }));
  EXPECT_EQ(cpu68_GetCoreRegister(1, cpu68_LastException), -3);
  EXPECT_EQ(cpu68_GetCoreRegister(1, cpu68_InstructionAddress), kHandler);
  EXPECT_EQ(PeekX(cpu68_GetCoreRegister(1, cpu68_SP)), 0x30000);  // the frame on core 1's stack
  EXPECT_EQ(Reg(cpu68_LastException), 0);
  EXPECT_TRUE(log.contains("cpu68_CMD01_102: _Core01 stopped"));
}

TEST_F(CoreTasks, ARunOnThisThreadKeepsTheTaskAway) {
  LogCapture log;
  // MOVE.X #$7FFF,R1; loop: SUB.X #1,R1; BNE loop; STOP
  Load(0x2000, {0xD3, 0x2F, 0x7F, 0xFF, R(1), 0xDC, 0x01, R(1), 0x06, 0x05, 0xFA, 0x01, 0x02});
  cpu68_SetCoreRegister(1, cpu68_PC, 0x2000);
  EXPECT_EQ(cpu68_RunCore(1), 1 + 2 * 0x7FFF + 1);
  EXPECT_EQ(cpu68_GetCoreRegister(1, 1), 0);
  EXPECT_FALSE(log.contains("cpu68_Core01: Core started"));
}

}  // namespace

// The Running-Flag as the hand-over between threads: another thread stops a
// running core by one read-modify-write of its SR.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cpu68/machine.h"
#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;
using namespace std::chrono_literals;

TEST(RunningFlag, AnotherThreadStopsACoreThatWaits) {
  const LogCapture log;
  Open();
  Load(kCode, {0x06, 0x00, 0xFD});  // WAIT
  std::atomic<bool> sawRunning{false};
  std::thread stopper([&] {
    // Wait (bounded) until the core runs, then stop it.
    for (int i = 0; i < 60000 && !(cpu68_GetSR(Core()) & cpu68_RunningFlag); ++i) std::this_thread::sleep_for(1ms);
    sawRunning = (cpu68_GetSR(Core()) & cpu68_RunningFlag) != 0;
    cpu68_ClearSRBits(Core(), cpu68_RunningFlag);
  });
  const int64_t count = cpu68_Run();
  stopper.join();
  EXPECT_TRUE(sawRunning);
  EXPECT_GE(count, 1);
  EXPECT_EQ(Reg(cpu68_PC), kCode);
  EXPECT_TRUE(log.contains("cpu68_Run: _Core00 stopped on Running-Flag cleared"));
}

// SUSPEND sleeps, and the run menu's Stop wakes it: the run ends long
// before the minute the program asked for.
TEST(RunningFlag, AStopFromAnotherThreadEndsASuspend) {
  const LogCapture log;
  Open();
  Load(kCode, {0x01, 0x28, 0x4F, 0, 0, 0, 0x0D, 0xF8, 0x47, 0x58, 0x00});  // SUSPEND #60000000000 (60 s)
  std::thread stopper([&] {
    for (int i = 0; i < 60000 && !(cpu68_GetSR(Core()) & cpu68_RunningFlag); ++i) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);  // well into the SUSPEND
    cpu68_StopAllCores();
  });
  const auto start = std::chrono::steady_clock::now();
  const int64_t count = cpu68_Run();
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 11);
}

}  // namespace

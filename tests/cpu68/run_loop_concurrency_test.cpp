// The Running-Flag as the hand-over between threads: another thread stops a
// running core by one read-modify-write of its SR.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

}  // namespace

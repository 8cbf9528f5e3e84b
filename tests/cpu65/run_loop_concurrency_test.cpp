// Another thread ends a run that sits in a tight loop: by a menu event whose
// callback stops the run, or by clearing cpu65_Running. The run loop looks
// at both at a bounded interval, so the run ends; when it ends is not tested.
#include <gtest/gtest.h>

#include <thread>

#include "machine65.h"
#include "windows/events.h"

namespace {

// INC $0300, JMP $1000: the counter shows that the loop runs.
void LoadTightLoop() {
  machine65::Load(0x1000, {0xEE, 0x00, 0x03, 0x4C, 0x00, 0x10});
  cpu65_PC = 0x1000;
}

void WaitUntilTheLoopRuns() {
  while (mmu_HostLoad(&t_memory[0x0300]) == 0) std::this_thread::yield();
}

class RunLoopThreads : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { machine65::Open(static_cast<cpu_CPUType>(GetParam())); }
  void TearDown() override { cpu65_MenuEventHook = [] {}; }
};

TEST_P(RunLoopThreads, AMenuEventFromAnotherThreadIsHandedOverOnTheRunThread) {
  const std::thread::id runThread = std::this_thread::get_id();
  std::thread::id hookThread;
  cpu65_MenuEventHook = [&hookThread] {
    hookThread = std::this_thread::get_id();
    cpu65_Running = false;
  };
  LoadTightLoop();
  std::thread other([] {
    WaitUntilTheLoopRuns();
    t_MenuQueue.Append(t_MenuEvent{});
  });
  EXPECT_GT(cpu65_Run(), 2);
  other.join();
  EXPECT_EQ(hookThread, runThread);
  EXPECT_TRUE(cpu65_PC == 0x1000 || cpu65_PC == 0x1003);
}

TEST_P(RunLoopThreads, ClearingTheRunFlagFromAnotherThreadEndsTheRun) {
  LoadTightLoop();
  std::thread other([] {
    WaitUntilTheLoopRuns();
    cpu65_Running = false;
  });
  EXPECT_GT(cpu65_Run(), 2);
  other.join();
}

INSTANTIATE_TEST_SUITE_P(Types, RunLoopThreads, ::testing::Values(0, 5),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

}  // namespace

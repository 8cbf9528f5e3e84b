/*
 * Tests how the host backend dispatches work to its main thread: synchronous calls wait and
 * rethrow, nested ones run inline, asynchronous ones queue in order until Flush drains them, and
 * many threads serialise through it. It also covers installing a backend, which succeeds only
 * before the headless default has been used. The headless backend's end is covered too: destroying
 * it runs its queue, while StopServing ends the running work and refuses the rest.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/end_process.h"
#include "tools/host.h"
#include "tools/log.h"
#include "tools/threads.h"
#include "tools/host_headless.h"

namespace {

// Runs asynchronous work at once on the caller's thread and calls no thread the main one; panels,
// beep and sound do nothing.
class FakeBackend : public HostBackend {
 public:
  bool IsMainThread() const override { return false; }
  void DispatchAsync(std::function<void()> work) override { work(); }
  std::vector<String> RunOpenPanel(const HostOpenPanelRequest&) override { return {}; }
  String RunSavePanel(const HostSavePanelRequest&) override { return {}; }
  void SystemBeep() override {}
  std::shared_ptr<HostSound> LoadSound(const String&) override { return nullptr; }
};

}  // namespace

TEST(HostDispatch, HeadlessIsTheDefaultBackendAndTestsAreNotOnItsMainThread) {
  ASSERT_NE(host_Headless(), nullptr);
  EXPECT_EQ(&host_Backend(), host_Headless());
  EXPECT_FALSE(host_IsMainThread());
}

TEST(HostDispatch, SyncRunsOnTheMainThreadAndWaitsForTheWork) {
  bool onMain = false;
  int value = 0;
  host_DispatchSync([&] {
    // The pause lets the test see that the caller waited: value is 42 only if the call returned
    // after the work.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    onMain = host_IsMainThread();
    value = 42;
  });
  EXPECT_TRUE(onMain);
  EXPECT_EQ(value, 42);
}

TEST(HostDispatch, SyncOnTheMainThreadRunsInlineWithoutDeadlock) {
  std::vector<int> order;
  host_DispatchSync([&] {
    order.push_back(1);
    // Called from the main thread, this must run at once; queuing it and waiting would have the
    // main thread wait on itself, and the order would not be 1, 2, 3.
    host_DispatchSync([&] { order.push_back(2); });
    order.push_back(3);
  });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(HostDispatch, AsyncWorkRunsInOrderOnTheMainThread) {
  std::vector<int> order;
  std::atomic<bool> allOnMain{true};
  for (int i = 0; i < 100; ++i)
    host_DispatchAsync([&, i] {
      if (!host_IsMainThread()) allOnMain = false;
      order.push_back(i);
    });
  // Async calls return before their work runs, so the queue is drained before the order is read.
  host_Headless()->Flush();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(allOnMain);
}

TEST(HostDispatch, AsyncFromTheMainThreadRunsAfterTheCurrentWork) {
  std::vector<int> order;
  host_DispatchSync([&] {
    // Queued while the main thread is still busy with this work, so it runs after 1 is pushed.
    host_DispatchAsync([&] { order.push_back(2); });
    order.push_back(1);
  });
  host_Headless()->Flush();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(HostDispatch, ManyThreadsShareTheMainThreadWithoutRaces) {
  // The main thread serialises the work: a plain counter must come out exact.
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        // Half of each thread's calls are synchronous and half asynchronous; 8 threads of 200
        // calls give 1600.
        if (i % 2)
          host_DispatchSync([&] { ++counter; });
        else
          host_DispatchAsync([&] { ++counter; });
      }
    });
  for (auto& th : threads) th.join();
  host_Headless()->Flush();
  EXPECT_EQ(counter, 1600);
}

TEST(HostDispatch, AnExceptionOfSyncWorkReachesTheCaller) {
  EXPECT_THROW(host_DispatchSync([] { throw std::runtime_error("boom"); }), std::runtime_error);
  // The main thread survives it.
  bool ran = false;
  host_DispatchSync([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(HostInstall, AnInstalledBackendIsUsedAndCannotBeReplaced) {
  auto fake = std::make_unique<FakeBackend>();
  HostBackend* raw = fake.get();
  ASSERT_TRUE(host_Install(std::move(fake)));
  EXPECT_EQ(&host_Backend(), raw);
  // Once a backend is installed, the headless default is reported as absent.
  EXPECT_EQ(host_Headless(), nullptr);
  EXPECT_FALSE(host_Install(std::make_unique<FakeBackend>()));
  EXPECT_EQ(&host_Backend(), raw);
  // The default synchronous dispatch waits on the backend's asynchronous one.
  int value = 0;
  host_DispatchSync([&] { value = 7; });
  EXPECT_EQ(value, 7);
}

TEST(HostInstall, NoBackendCanBeInstalledOnceTheHeadlessOneIsInUse) {
  // This first dispatch puts the headless backend into use.
  host_DispatchSync([] {});
  EXPECT_FALSE(host_Install(std::make_unique<FakeBackend>()));
  EXPECT_NE(host_Headless(), nullptr);
}

TEST(HostHeadlessBackend, DestroyingItRunsTheQueuedWorkFirst) {
  std::atomic<int> ran{0};
  {
    HostHeadless own;
    for (int i = 0; i < 10; ++i) own.DispatchAsync([&] { ++ran; });
  }
  EXPECT_EQ(ran, 10);
}

TEST(HostFolders, ApplicationAndResourcesFoldersEndInASlash) {
  const String app = host_ApplicationFolder();
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(app.front(), '/');
  EXPECT_EQ(app.back(), '/');
  EXPECT_EQ(host_ResourcesFolder().back(), '/');
  host_SetResourcesFolder("/tmp/korvel-resources");
  // The setter adds the missing trailing slash; an empty folder leaves a different one in place.
  EXPECT_EQ(host_ResourcesFolder(), "/tmp/korvel-resources/");
  host_SetResourcesFolder("");
  EXPECT_NE(host_ResourcesFolder(), "/tmp/korvel-resources/");
}

// Stopped serving (at the end), the main thread ends the work it runs; a
// synchronous call whose work has not begun reports "not done" at once and
// its work never runs, the one whose work runs gets it done.
TEST(HostHeadlessBackend, StoppedServingItEndsTheRunningWorkAndRunsNoMore) {
  HostHeadless own;
  std::promise<void> release;
  auto released = release.get_future().share();
  std::atomic<bool> started{false}, queuedRan{false}, asyncRan{false};
  auto running = std::async(std::launch::async, [&] {
    // This work holds the main thread until the test releases it, so the next synchronous call
    // stays queued behind it.
    return own.DispatchSync([&] {
      started = true;
      released.wait();
    });
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto queued = std::async(std::launch::async, [&] { return own.DispatchSync([&] { queuedRan = true; }); });
  own.DispatchAsync([&] { asyncRan = true; });
  own.StopServing();
  EXPECT_FALSE(queued.get());  // while the running work still waits
  // After StopServing, a new synchronous call returns false at once without running its work.
  EXPECT_FALSE(own.DispatchSync([&] { queuedRan = true; }));
  release.set_value();
  EXPECT_TRUE(running.get());
  EXPECT_TRUE(own.WaitUntilStopped(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
  EXPECT_FALSE(queuedRan);
  EXPECT_FALSE(asyncRan);
}

// A destructor of a static object that dispatches to the main thread.
struct DispatchesWhenDestroyed {
  void Use() {}
  ~DispatchesWhenDestroyed() {
    host_DispatchSync([] {});
    printlog("destroyed");
  }
};

TEST(HostExit, ExitEndsCleanlyWhileThreadsStillDispatch) {
  // The threadsafe style runs the death test in a freshly started copy of the test binary, which
  // suits a process that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Destroyed after the end stopped the backend's service, so its
        // dispatch reports "not done" instead of waiting.
        static DispatchesWhenDestroyed early;
        early.Use();
        for (int i = 0; i < 4; ++i)
          startasyncprocess([] {
            while (!taskstopping()) host_DispatchSync([] {});
          });
        host_Headless()->Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

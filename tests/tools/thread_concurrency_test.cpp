#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include "support/end_process.h"
#include "support/log_capture.h"
#include "tools/host.h"
#include "tools/threads.h"
#include "tools/wake_signal.h"

namespace {

using namespace std::chrono_literals;

// Runs body on a thread started by startprocess and returns what it gives.
template <typename T>
T onStartedThread(std::function<T()> body, int64_t stacksize = 0) {
  auto promise = std::make_shared<std::promise<T>>();
  auto result = promise->get_future();
  startprocess([promise, body] { promise->set_value(body()); }, stacksize);
  return result.get();
}

template <typename T>
T onAsyncTask(std::function<T()> body) {
  auto promise = std::make_shared<std::promise<T>>();
  auto result = promise->get_future();
  startasyncprocess([promise, body] { promise->set_value(body()); });
  return result.get();
}

size_t ownStackSize() {
  pthread_attr_t attr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

String osThreadName() {
  char name[64] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

}  // namespace

TEST(ThreadNumber, MainIsOneFirstStartedThreadTwoAllOthersThreeAndUp) {
  int64_t onMain = 0;
  host_DispatchSync([&] { onMain = threadnumber(); });
  EXPECT_EQ(onMain, 1);

  const int64_t first = onStartedThread<int64_t>([] { return threadnumber(); });
  const int64_t second = onStartedThread<int64_t>([] { return threadnumber(); });
  const int64_t task = onAsyncTask<int64_t>([] { return threadnumber(); });
  EXPECT_EQ(first, 2);
  EXPECT_GE(second, 3);
  EXPECT_GE(task, 3);
  EXPECT_NE(second, task);
  EXPECT_GE(threadnumber(), 3);  // the test's own thread
}

TEST(ThreadNumber, AThreadKeepsItsNumber) {
  const int64_t mine = threadnumber();
  EXPECT_EQ(threadnumber(), mine);
  auto pair = onAsyncTask<std::pair<int64_t, int64_t>>([] {
    int64_t a = threadnumber();
    std::this_thread::sleep_for(2ms);
    return std::make_pair(a, threadnumber());
  });
  EXPECT_EQ(pair.first, pair.second);
  int64_t mainAgain = 0;
  host_DispatchSync([&] { mainAgain = threadnumber(); });
  EXPECT_EQ(mainAgain, 1);
}

TEST(StartProcess, TwoStartsInARowEachRunTheirOwnBody) {
  auto seen = std::make_shared<std::atomic<int>>(0);
  std::promise<void> firstDone, secondDone;
  startprocess([seen, &firstDone] { *seen += 1; firstDone.set_value(); }, 1 << 20);
  startprocess([seen, &secondDone] { *seen += 10; secondDone.set_value(); }, 1 << 20);
  firstDone.get_future().wait();
  secondDone.get_future().wait();
  EXPECT_EQ(*seen, 11);
}

TEST(StartProcess, ManyCallersAtOnceEachStartTheirOwnThread) {
  constexpr int kCallers = 6;
  auto bits = std::make_shared<std::atomic<int>>(0);
  auto done = std::make_shared<std::atomic<int>>(0);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i)
    callers.emplace_back([bits, done, i] {
      startprocess([bits, done, i] { *bits |= 1 << i; ++*done; }, 0);
    });
  for (auto& c : callers) c.join();
  while (*done < kCallers) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(*bits, (1 << kCallers) - 1);
  // The last thread has taken its body, so no request is pending any more.
  while (g_StartProcessBusy.load()) std::this_thread::sleep_for(1ms);
}

TEST(StartProcess, TheThreadGetsTheAskedStackSize) {
  struct Case { int64_t asked; };
  for (Case c : {Case{0x40000000}, Case{524288}, Case{3 * 1024 * 1024 + 5}}) {
    const size_t size = onStartedThread<size_t>([] { return ownStackSize(); }, c.asked);
    EXPECT_GE(size, static_cast<size_t>(c.asked)) << c.asked;
    // Not the default 8 MiB: the asked size plus what the C library adds.
    EXPECT_LT(size, static_cast<size_t>(c.asked) + (1 << 20)) << c.asked;
    EXPECT_EQ(g_StartProcessStackSize.load(), c.asked);
  }
}

TEST(StartProcess, AStackSizeTooSmallOrZeroStillStartsTheThread) {
  for (int64_t asked : {int64_t{0}, int64_t{1}, int64_t{-5}}) {
    EXPECT_TRUE(onStartedThread<bool>([] { return true; }, asked)) << asked;
  }
}

TEST(StartProcess, AnImpossibleStackSizeIsLoggedAndReleasesTheStart) {
  // More address space than the machine can give: creation fails, the failure
  // is logged and the next start still works.
  LogCapture log;
  startprocess([] {}, int64_t{1} << 62);
  EXPECT_FALSE(g_StartProcessBusy.load());
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("startprocess: Error #", 0), 0u) << lines[0];
  EXPECT_TRUE(onStartedThread<bool>([] { return true; }, 0));
}

TEST(StartProcess, WorksFromTheMainThreadAndFromAThreadTheMainThreadWaitsFor) {
  std::promise<bool> fromMain, fromWaited;
  host_DispatchSync([&] {
    startprocess([&] { fromMain.set_value(true); }, 0);
    // The main thread blocks on a thread that starts one: no hop to the main
    // thread may be needed for that.
    std::thread waited([&] { startprocess([&] { fromWaited.set_value(true); }, 0); });
    waited.join();
  });
  EXPECT_TRUE(fromMain.get_future().get());
  EXPECT_TRUE(fromWaited.get_future().get());
}

TEST(StartAsyncProcess, BodiesThatNeverEndDoNotStarveNewOnes) {
  constexpr int kForever = 64;
  // Shared state outlives the test: these bodies run until the process exits.
  static std::atomic<int> started{0};
  for (int i = 0; i < kForever; ++i)
    startasyncprocess([] {
      ++started;
      while (!taskstopping()) std::this_thread::sleep_for(50ms);
    });
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (started < kForever && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(started, kForever);
  EXPECT_TRUE(onAsyncTask<bool>([] { return true; }));
}

TEST(StartAsyncProcess, ReturnsAtOnceAndRunsConcurrently) {
  auto release = std::make_shared<std::promise<void>>();
  auto gate = release->get_future().share();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  startasyncprocess([gate, finished] {
    gate.wait();
    *finished = true;
  });
  EXPECT_FALSE(*finished);  // the caller did not wait for the body
  release->set_value();
  while (!*finished) std::this_thread::sleep_for(1ms);
}

TEST(ThreadNames, LongNamesAreCutForTheOsButKeptWhole) {
  struct Case { String name, os; };
  const Case cases[] = {
      {"AppDelegate", "AppDelegate"},
      {"Main Program", "Main Program"},
      {"t_WindowAutoUpdate", "t_WindowAutoUpd"},
      {"p_PrinterAutoUpdate", "p_PrinterAutoUp"},
      {"t_StartEventFile", "t_StartEventFil"},
      {"abcdefghijklmn\xC3\xA4z", "abcdefghijklmn"},  // no half character
  };
  for (const Case& c : cases) {
    auto got = onAsyncTask<std::pair<String, String>>([name = c.name] {
      setthreadname(name);
      return std::make_pair(threadname(), osThreadName());
    });
    EXPECT_EQ(got.first, c.name);
    EXPECT_EQ(got.second, c.os) << c.name;
  }
}

TEST(ThreadNames, RunningThreadsAreListedUntilTheyEnd) {
  EXPECT_EQ(threadname(), "");
  auto named = std::make_shared<std::promise<void>>();
  auto stop = std::make_shared<std::promise<void>>();
  auto ended = std::make_shared<std::promise<void>>();
  auto stopSignal = stop->get_future().share();
  std::thread worker([=] {
    setthreadname("t_WindowAutoUpdate");
    named->set_value();
    stopSignal.wait();
  });
  named->get_future().wait();
  auto names = threadnames();
  EXPECT_NE(std::find(names.begin(), names.end(), "t_WindowAutoUpdate"), names.end());
  stop->set_value();
  worker.join();
  names = threadnames();
  EXPECT_EQ(std::find(names.begin(), names.end(), "t_WindowAutoUpdate"), names.end());
}

TEST(ThreadNames, TheMainThreadNamesItselfWhenItsNumberIsOne) {
  host_DispatchSync([] {
    if (threadnumber() == 1) setthreadname("AppDelegate");
  });
  String name;
  host_DispatchSync([&] { name = threadname(); });
  EXPECT_EQ(name, "AppDelegate");
  auto names = threadnames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "AppDelegate");  // listed by thread number
}

TEST(ThreadExitTest, ThrowingThreadExitEndsTheBodyQuietly) {
  auto after = std::make_shared<std::atomic<int>>(0);
  auto ended = std::make_shared<std::promise<void>>();
  struct Signal {
    std::shared_ptr<std::promise<void>> p;
    ~Signal() { p->set_value(); }
  };
  startprocess([after, ended] {
    Signal s{ended};
    throw ThreadExit{};
    ++*after;
  }, 0);
  ended->get_future().wait();
  auto asyncEnded = std::make_shared<std::promise<void>>();
  startasyncprocess([after, asyncEnded] {
    Signal s{asyncEnded};
    throw ThreadExit{};
    ++*after;
  });
  asyncEnded->get_future().wait();
  EXPECT_EQ(*after, 0);
}

// ---- Tasks at the end of the process ----

namespace {

std::atomic<int> tasksRunning{0};
std::atomic<bool> exitChecked{false};
WakeSignal taskSignal;

// A static object: destroyed after main's session has ended the tasks; it
// ends the child with 3 when a task still runs, 4 when a task could still
// start or the main thread still served.
struct CheckedAtExit {
  ~CheckedAtExit() {
    if (!exitChecked) return;
    if (tasksRunning != 0) std::_Exit(3);
    if (starttask([] {}, nullptr) || host_DispatchSync([] {})) std::_Exit(4);
  }
} checkedAtExit;

}  // namespace

// The end asks every task to stop, wakes it through its stop function and
// joins it before any static object goes; a task that ended earlier is joined
// at the next start. A hang ends the child after a minute.
TEST(TaskExit, ExitJoinsEveryTaskBeforeTheStaticObjectsGo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);
        exitChecked = true;
        EXPECT_TRUE(starttask([] {}, nullptr));
        const auto sleeper = [] {
          ++tasksRunning;
          taskSignal.Wait(taskstopping);
          --tasksRunning;
        };
        for (int t = 0; t < 4; ++t) EXPECT_TRUE(starttask(sleeper, [] { taskSignal.Notify(); }));
        const auto busy = [] {
          ++tasksRunning;
          while (!taskstopping()) host_DispatchSync([] {});
          --tasksRunning;
        };
        for (int t = 0; t < 2; ++t) EXPECT_TRUE(starttask(busy, nullptr));
        while (tasksRunning < 6) std::this_thread::yield();
        EXPECT_FALSE(taskstopping());
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- Threads that are not tasks, at the end ----

namespace {

// Counted in tasksRunning while the body runs, also when the body's thread is
// ended by unwinding.
struct Running {
  Running() { ++tasksRunning; }
  ~Running() { --tasksRunning; }
};

std::atomic<bool> programStopAsked{false};
WakeSignal programSignal;

struct RunningAtExit {
  const char* name;
  void (*start)();  // starts one thread that still runs when exit begins
};

// Each kind of started thread that the end must ask, wake or wait for.
const RunningAtExit kRunningAtExit[] = {
    {"EventThreadPollingTheStopCondition",
     [] {
       startasyncprocess([] {
         Running running;
         while (!taskstopping()) std::this_thread::sleep_for(1ms);
       });
     }},
    {"EventThreadEndedInAWait",
     [] {
       startasyncprocess([] {
         Running running;
         for (;;) {
           endthreadifstopping();
           std::this_thread::sleep_for(1ms);
         }
       });
     }},
    {"ProgramThreadWokenByItsStopFunction",
     [] {
       startprocess(
           [] {
             Running running;
             programSignal.Wait([] { return programStopAsked.load(); });
           },
           1 << 24, [] {
             programStopAsked = true;
             programSignal.Notify();
           });
     }},
    {"ProgramThreadEndedInAWaitWithoutAStopFunction",
     [] {
       startprocess(
           [] {
             Running running;
             for (;;) {
               endthreadifstopping();
               host_DispatchSync([] {});
             }
           },
           1 << 24);
     }},
};

void PrintTo(const RunningAtExit& kind, std::ostream* out) { *out << kind.name; }

class NotATaskAtExit : public testing::TestWithParam<RunningAtExit> {};

}  // namespace

// Event threads and program threads still running when the end begins are
// asked to stop and joined before the static objects go, as tasks are; a
// hang ends the child after a minute.
TEST_P(NotATaskAtExit, ExitEndsAndJoinsItBeforeTheStaticObjectsGo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);
        exitChecked = true;
        for (int t = 0; t < 3; ++t) GetParam().start();
        while (tasksRunning < 3) std::this_thread::yield();
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotATaskAtExit, testing::ValuesIn(kRunningAtExit),
                         [](const auto& info) { return std::string(info.param.name); });

// A thread started by the system may end the process itself with exit():
// the session's exit handler does not wait for it, and still ends the
// others in order.
TEST(NotATaskAtExitCalledThere, AProgramThreadThatCallsExitEndsTheProcessInOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);
        exitChecked = true;
        startasyncprocess([] {
          Running running;
          while (!taskstopping()) std::this_thread::sleep_for(1ms);
        });
        while (tasksRunning < 1) std::this_thread::yield();
        startprocess(
            [] {
              std::fflush(nullptr);
              std::exit(0);
            },
            1 << 20);
        for (;;) std::this_thread::sleep_for(1s);
      },
      ::testing::ExitedWithCode(0), "");
}

// A thread that never looks at the stop condition cannot be asked: the end
// waits for it within the bound, says so in the log and ends the process as
// a failure without destroying what the thread still uses.
TEST(NotATaskAtExitCalledThere, AThreadThatCannotBeAskedEndsTheProcessAfterTheBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);
        exitChecked = true;
        setlogsink([](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); });
        startasyncprocess([] {
          Running running;
          for (;;) std::this_thread::sleep_for(1ms);
        });
        while (tasksRunning < 1) std::this_thread::yield();
        EndProcess(0);
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "exit: A task did not stop within 10 s");
}

// ---- Objects made after the first task ----

namespace {

// Made at its first use, after the task below has started: an end ordered
// by an exit handler registered at the first task would destroy it before
// the tasks stop, and the task below would read freed memory.
const std::vector<int>& MadeLate() {
  static const std::vector<int> numbers(4096, 7);
  return numbers;
}

std::atomic<int64_t> lateSum{0};

}  // namespace

// Whenever a static object was made, every task has ended before it goes:
// here one made after the first task is used by a task at the end.
TEST(ProcessEnd, AnObjectMadeAfterTheFirstTaskOutlivesEveryTask) {
  EXPECT_EXIT(
      {
        alarm(60);
        exitChecked = true;
        EXPECT_TRUE(starttask(
            [] {
              ++tasksRunning;
              taskSignal.Wait(taskstopping);
              // The end has begun: the task still reads the late object.
              for (int round = 0; round < 200; ++round)
                for (const int n : MadeLate()) lateSum += n;
              --tasksRunning;
            },
            [] { taskSignal.Notify(); }));
        while (tasksRunning < 1) std::this_thread::yield();
        EXPECT_EQ(MadeLate().size(), 4096u);
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

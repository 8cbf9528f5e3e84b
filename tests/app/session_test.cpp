// The session: one end, on the thread that made it; quits asked from
// anywhere; the host layer answering "stopped" to callers during and after
// the end; a fresh system for fixtures while the session goes on; and the
// test programs' status. Each case ends its process, so it runs as a death
// test (a fresh run of this program with a session of its own).
#include "app/session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "filesystem/file_table.h"
#include "tools/host.h"
#include "tools/host_headless.h"
#include "tools/threads.h"
#include "tools/wake_signal.h"

namespace {

using namespace std::chrono_literals;

[[noreturn]] void ExitWith(bool ok) {
  std::fflush(nullptr);
  std::_Exit(ok ? 0 : 2);
}

app_Session& Session() { return *app_CurrentSession(); }

void EndTwice() {
  const int first = Session().End(3);
  // The end has run: nothing starts any more, and a second End changes nothing.
  const bool refused = !starttask([] {}, nullptr);
  ExitWith(first == 3 && Session().End(0) == 3 && refused);
}

void EndOnAnotherThread() {
  std::thread([] { Session().End(0); }).join();
  ExitWith(true);  // not reached: the call is refused
}

void QuitBeforeTheAction() {
  app_RequestQuit(5);
  Session().SetQuitAction([](int status) {
    std::fflush(nullptr);
    std::_Exit(status);
  });
  ExitWith(false);  // not reached: the action runs at once
}

// A thread the system did not start asks the host layer all through the
// end and after it: it gets the stopped answer, and reads nothing freed.
void HostCallDuringTheEnd() {
  host_Headless()->Flush();
  std::atomic<bool> stop{false}, stopped{false};
  std::thread caller([&] {
    while (!stop) {
      if (!host_DispatchSync([] {})) stopped = true;
      host_DispatchAsync([] {});
      host_IsMainThread();
    }
  });
  std::this_thread::sleep_for(20ms);
  Session().End(0);
  std::this_thread::sleep_for(20ms);
  stop = true;
  caller.join();
  ExitWith(stopped && !host_DispatchSync([] {}));
}

WakeSignal resetSignal;

// Between two tests a fixture stops and joins the system's threads and drops
// the host objects; the next test starts threads and dispatches as the first.
void ResetBetweenTests() {
  std::atomic<bool> ended{false};
  const bool first = starttask([&] { resetSignal.Wait(taskstopping); ended = true; },
                               [] { resetSignal.Notify(); });
  host_Headless()->Flush();
  const bool reset = Session().ResetSystem();
  const bool fresh = !taskstopping();
  std::atomic<bool> ran{false};
  const bool second = starttask([&] { ran = true; }, nullptr);
  const bool dispatched = host_DispatchSync([] {});
  const int status = Session().End(0);
  ExitWith(first && ended && reset && fresh && second && ran && dispatched && status == 0);
}

struct SessionCase {
  const char* name;
  void (*run)();
  int exitCode;     // the child exits with it; -1: killed by signal instead
  int signal;       // with exitCode -1
  const char* says;  // on standard error
};

const SessionCase kSessionCases[] = {
    {"EndTwiceReturnsTheFirstStatus", EndTwice, 0, 0, ""},
    {"EndOnAnotherThreadIsRefused", EndOnAnotherThread, -1, SIGABRT,
     "app_Session::End: called on a thread that did not make the session"},
    {"AQuitAskedBeforeTheActionRunsItWhenSet", QuitBeforeTheAction, 5, 0, ""},
    {"AHostCallDuringTheEndGetsTheStoppedAnswer", HostCallDuringTheEnd, 0, 0, ""},
    {"ResetSystemLetsTheNextTestStartAnew", ResetBetweenTests, 0, 0, ""},
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

class SessionEnd : public testing::TestWithParam<SessionCase> {};

TEST_P(SessionEnd, EndsAsItShould) {
  const SessionCase& c = GetParam();
  const auto ended = [&c](int status) {
    if (c.exitCode < 0) return WIFSIGNALED(status) && WTERMSIG(status) == c.signal;
    return WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode;
  };
  EXPECT_EXIT(
      {
        alarm(60);
        c.run();
      },
      ended, c.says);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEnd, testing::ValuesIn(kSessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The bound ----

// Where the held-open file of the bounded end lies: made by the test, and
// found by its death test's child (a fresh run of this program) in the
// environment it inherits.
std::string HeldFilePath() {
  constexpr const char* kVariable = "KORVEL_SESSION_TEST_HELD";
  if (!std::getenv(kVariable)) {
    std::string folder = "/tmp/korvel-session-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return "";
    setenv(kVariable, (folder + "/held.txt").c_str(), 0);
  }
  return std::getenv(kVariable);
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[64];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// A changed buffer of path open, a thread that never stops, and a program
// thread that has ended or runs on; then the end.
void EndPastTheBound(const std::string& path, bool programEnded) {
  cpu_File& entry = cpu_FileTable[1];
  entry.Buffer.Elements = {'n', 'e', 'w'};
  entry.FileIsOpen = true;
  entry.BufferModified = true;
  entry.Place = HostFile(path);
  startasyncprocess([] {
    for (;;) std::this_thread::sleep_for(1ms);
  });
  auto ended = std::make_shared<std::atomic<bool>>(false);
  startprocess(
      [ended, programEnded] {
        while (!programEnded) std::this_thread::sleep_for(1ms);
        *ended = true;
      },
      1 << 20);
  while (programEnded && !*ended) std::this_thread::sleep_for(1ms);
  Session().End(0);
}

struct BoundCase {
  const char* name;
  bool programEnded;    // the program thread, which owns the open files, has ended
  const char* content;  // what the held file holds after the end
};

const BoundCase kBoundCases[] = {
    {"TheFilesOfAnEndedProgramThreadAreWrittenBack", true, "new"},
    {"TheFilesOfARunningProgramThreadAreLeftAlone", false, "old"},
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class SessionBound : public testing::TestWithParam<BoundCase> {};

// A thread that never looks at the stop keeps the end from joining it: the
// process ends after the bound as a failure, without destroying anything,
// and writes back the open files only when no program thread may still
// write them.
TEST_P(SessionBound, EndsAfterTheBoundAndWritesBackWhatNoThreadOwns) {
  const std::string path = HeldFilePath();
  ASSERT_FALSE(path.empty());
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("old", file);
    std::fclose(file);
  }
  const bool programEnded = GetParam().programEnded;
  EXPECT_EXIT(
      {
        alarm(60);
        EndPastTheBound(path, programEnded);
      },
      testing::ExitedWithCode(EXIT_FAILURE), "");
  EXPECT_EQ(ReadText(path), GetParam().content);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionBound, testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A test program whose second test fails after the first ended the
// process's session still exits with a failure.
TEST(TestProgramStatus, ALaterFailureAfterTheSessionEndedFailsTheProgram) {
  const std::string program = host_ApplicationFolder() + "test_main_status";
  const int status = std::system((program + " >/dev/null 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(WEXITSTATUS(status), 127) << "no " << program;
}

}  // namespace

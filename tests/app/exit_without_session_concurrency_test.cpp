// A program whose main makes no session and returns while the system's
// threads run (the refresh task, the printer task, the program thread, the
// 68QV64 core tasks): exit() destroys the static objects under them, so no
// object a thread may use may have a destructor. The child
// (tests/support/sessionless_korvel.cpp) must end at once with main's
// status, without a sanitizer's report; before, it hung destroying a wake
// signal a task waited in, or freed the windows under the refresh task.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process_end_moments.h"
#include "tools/host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The child's own alarm ends a hang after two minutes; these are far beyond
// any case, and the end's bound is the real check.
constexpr auto kReadyBound = std::chrono::seconds(110);
constexpr auto kEndBound = std::chrono::seconds(30);

const char* const kReports[] = {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:",
                                "LeakSanitizer"};

// The moments at which main returns: the threads at rest, a 65xx program
// printing, four 68QV64 cores running, a file held open.
const char* const kMoments[] = {"FileDialog", "Run65", "Run68FourCores", "FileHeldOpenWritten"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExitWithoutSession : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Short: the sources name the folder in a string of their own.
    char pattern[] = "/tmp/korvel-exit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // This environment, but ThreadSanitizer does not report the threads that
  // a program without a session leaves running at its end: nobody joins
  // them there by design, and what this test looks for is a hang or a
  // report of a destroyed object in use.
  static std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> environment;
    std::string tsan = "TSAN_OPTIONS=report_thread_leaks=0";
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.rfind("TSAN_OPTIONS=", 0) == 0)
        tsan = text + ":report_thread_leaks=0";
      else
        environment.push_back(text);
    }
    environment.push_back(tsan);
    return environment;
  }

  void Start(const process_end::Moment& moment) {
    const std::string source = process_end::SourceFor(moment, folder_);
    if (!source.empty()) std::ofstream(folder_ + process_end::kSourceName, std::ios::binary) << source;
    std::ofstream(folder_ + process_end::kHeldName, std::ios::binary)
        << std::string(std::string(process_end::kHeldText).size(), '-');
    const std::string program = host_ApplicationFolder() + "sessionless_korvel";
    std::vector<std::string> args = {program, moment.name, folder_};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  // Whether the child said READY before the bound (it may have ended since).
  bool WaitForReady() {
    const auto deadline = Clock::now() + kReadyBound;
    while (Clock::now() < deadline) {
      const std::string text = ReadFile(out());
      if (text.rfind("READY\n", 0) == 0 || text.find("\nREADY\n") != std::string::npos) return true;
      if (Reaped()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The wait status once the child ended within the bound.
  std::optional<int> WaitForEnd() {
    const auto deadline = Clock::now() + kEndBound;
    while (!Reaped() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return status_;
  }

  std::string out() const { return folder_ + "out.txt"; }
  std::string err() const { return folder_ + "err.txt"; }

 private:
  bool Reaped() {
    int status = 0;
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      pid_ = -1;
    }
    return status_.has_value();
  }

  std::string folder_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

TEST_P(ExitWithoutSession, MainReturnsWhileThreadsRunAndTheProcessEndsAtOnce) {
  const process_end::Moment* moment = process_end::FindMoment(GetParam());
  ASSERT_NE(moment, nullptr);
  Start(*moment);
  ASSERT_TRUE(WaitForReady()) << "no READY\n" << ReadFile(out()) << ReadFile(err());
  const std::optional<int> status = WaitForEnd();
  const std::string errors = ReadFile(err());
  ASSERT_TRUE(status) << "did not end within " << kEndBound.count() << " s\n" << errors;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << (WIFSIGNALED(*status) ? "killed by signal " + std::to_string(WTERMSIG(*status))
                               : "exited with " + std::to_string(WEXITSTATUS(*status)))
      << "\n" << errors;
  for (const char* report : kReports) EXPECT_EQ(errors.find(report), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Moments, ExitWithoutSession, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

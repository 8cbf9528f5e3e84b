// A program whose main makes no session and returns while the system's
// threads run (the refresh task, the printer task, the program thread, the
// 68QV64 core tasks): exit() destroys the static objects under them, so no
// object a thread may use may have a destructor. The child
// (tests/support/sessionless_korvel.cpp) must end at once with main's
// status, without a sanitizer's report; before, it hung destroying a wake
// signal a task waited in, or freed the windows under the refresh task.
#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/process_end_moments.h"
#include "tools/host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The child's own alarm ends a hang after two minutes; these are far beyond
// any case, and the end's bound is the real check.
constexpr auto kReadyBound = std::chrono::seconds(110);
constexpr auto kEndBound = std::chrono::seconds(30);

const char* const kReports[] = {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:",
                                "LeakSanitizer"};

// The moments at which main returns: the threads at rest, a 65xx program
// printing, four 68QV64 cores running, a file held open.
const char* const kMoments[] = {"FileDialog", "Run65", "Run68FourCores", "FileHeldOpenWritten"};

class ExitWithoutSession : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Short: the sources name the folder in a string of their own.
    char pattern[] = "/tmp/korvel-exit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    child_.reset();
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
    child_.emplace(ChildSpawn{.arguments = {host_ApplicationFolder() + "sessionless_korvel", moment.name, folder_},
                              .out = folder_ + "out.txt",
                              .err = folder_ + "err.txt",
                              .environment = ChildEnvironment()});
  }

  std::string folder_;
  std::optional<ChildProcess> child_;
};

TEST_P(ExitWithoutSession, MainReturnsWhileThreadsRunAndTheProcessEndsAtOnce) {
  const process_end::Moment* moment = process_end::FindMoment(GetParam());
  ASSERT_NE(moment, nullptr);
  Start(*moment);
  ChildProcess& child = *child_;
  ASSERT_TRUE(child.WaitForReady(kReadyBound)) << "no READY\n" << child.out() << child.err();
  const std::optional<int> status = child.WaitForEnd(kEndBound);
  const std::string errors = child.err();
  ASSERT_TRUE(status) << "did not end within " << kEndBound.count() << " s\n" << errors;
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status) << "\n" << errors;
  for (const char* report : kReports) EXPECT_EQ(errors.find(report), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Moments, ExitWithoutSession, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

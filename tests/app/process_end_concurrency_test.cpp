// The end of the process, at every moment of the program thread and in every
// way the user or the system ends it: a headless Korvel (its own process)
// is driven to the moment, then ended. It ends with the status asked for,
// within the bound and without a sanitizer's report; every file holds its
// old content or the whole new one, nothing is left beside them, and a file
// the program holds open has its buffer written back.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/process_end_moments.h"
#include "tools/host.h"
#include "tools/threads.h"

namespace {

namespace fs = std::filesystem;
using namespace process_end;
using Clock = std::chrono::steady_clock;

struct Way {
  const char* name;
  int signal;  // sent by the test after READY; 0: the child ends by itself
  int status;  // the status the process exits with; or, for a signal way, the signal that ends it
  bool again = false;  // the signal is sent a second time, while the end runs
  bool quits = true;   // ends by a quit, which logs kWillTerminate
};

const Way kWays[] = {
    {"return", 0, 0, false, false},
    {"quit", 0, 0},
    {"lastwindow", 0, 0},
    {"sigterm", SIGTERM, SIGTERM},
    {"sigint", SIGINT, SIGINT},
    {"sigtermtwice", SIGTERM, SIGTERM, true},
    {"siginttwice", SIGINT, SIGINT, true},
    // exit() bypasses the session's End, as a library's does (Qt's exit(1)
    // when the display goes away): the exit handler ends the system.
    {"exitthread", 0, 1, false, false},
    {"exitmain", 0, 1, false, false},
};

constexpr const char* kWillTerminate = "applicationWillTerminate: Called.";
// What a window call logs when it finds no window: never because the main
// thread no longer serves at the end.
constexpr const char* kNoWindow = "Window does not exist.";

// The second signal of a way that sends two comes 0 to 300 ms after the
// first: spread over the moments, so that it meets the end at its
// different steps.
std::chrono::milliseconds SecondSignalDelay(size_t momentIndex) {
  return std::chrono::milliseconds(momentIndex * 137 % 301);
}

// Bounds of the waits for the child: far beyond what any case takes; the
// child's own alarm ends a hang.
constexpr auto kReadyBound = std::chrono::seconds(110);
constexpr auto kEndBound = std::chrono::seconds(60);

// What a sanitizer writes when it reports.
const char* const kReports[] = {"ERROR: AddressSanitizer", "WARNING: ThreadSanitizer", "runtime error:",
                                "LeakSanitizer"};

// The contents the files had before the child ran.
const std::string kOldSaved = "the old content\r";
const std::string kOldHeld(std::string(kHeldText).size(), '-');

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Whether text is a whole hex-text file: as many data bytes as its Length line says.
bool WholeHexText(const std::string& text) {
  const size_t at = text.find("Length  : ");
  const size_t data = text.find("\r\r");
  if (at == std::string::npos || data == std::string::npos) return false;
  const uint64_t length = std::stoull(text.substr(at + 10, 8), nullptr, 16);
  uint64_t bytes = 0;
  std::istringstream lines(text.substr(data + 2));
  for (std::string line; std::getline(lines, line, '\r');) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    std::istringstream values(line.substr(colon + 1));
    for (std::string value; values >> value; ++bytes)
      if (value.size() != 2 || !std::isxdigit(static_cast<unsigned char>(value[0])) ||
          !std::isxdigit(static_cast<unsigned char>(value[1])))
        return false;
  }
  return bytes == length;
}

// A folder of its own, removed with it: in memory where the host has such a
// folder, so that the many saves take no disk time.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/korvel-end-XXXXXX");
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The child: headless_korvel beside this program, its standard output and
// error in files; the quit signals end it as the system's default would.
class Child : public ChildProcess {
 public:
  Child(const std::string& moment, const std::string& way, const std::string& folder, const std::string& logs)
      : ChildProcess({.arguments = {host_ApplicationFolder() + "headless_korvel", moment, way, folder},
                      .out = logs + "out.txt",
                      .err = logs + "err.txt",
                      .defaultSignals = kQuitSignals}) {}
};

// The numbers of instructions in the statistics lines that runs logged.
std::vector<std::string> InstructionCounts(const std::string& out) {
  std::vector<std::string> counts;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t from = line.find(" MIPS, "), to = line.find(" instructions, ");
    if (line.rfind("CPU ", 0) == 0 && from != std::string::npos && to != std::string::npos && from < to)
      counts.push_back(line.substr(from + 7, to - from - 7));
  }
  return counts;
}

// What a run left in the folder for data that could not be written back.
std::vector<std::string> Recovered(const std::string& dataHome) {
  std::vector<std::string> contents;
  const fs::path folder = fs::path(dataHome) / "korvel" / "Recovered";
  std::error_code ec;
  if (fs::is_directory(folder, ec))
    for (const auto& entry : fs::directory_iterator(folder)) contents.push_back(ReadFile(entry.path()));
  return contents;
}

// The names beneath the folder, relative to it.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

struct Case {
  const Moment* moment;
  const Way* way;
};

std::string CaseName(const Case& c) { return std::string(c.moment->name) + "_" + c.way->name; }
void PrintTo(const Case& c, std::ostream* out) { *out << CaseName(c); }

// Every moment with every way.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Moment& moment : Moments())
    for (const Way& way : kWays) cases.push_back({&moment, &way});
  return cases;
}

class ProcessEnd : public testing::TestWithParam<Case> {
 protected:
  const Moment& moment() const { return *GetParam().moment; }
  const Way& way() const { return *GetParam().way; }

  // The folder as the moment's program finds it.
  void Prepare() {
    source_ = SourceFor(moment(), folder_.path());
    if (!source_.empty()) WriteFile(folder_.path() + kSourceName, source_);
    fs::create_directory(folder_.path() + kReferenceFolder);
    WriteFile(folder_.path() + kSavedName, kOldSaved);
    WriteFile(folder_.path() + kHeldName, kOldHeld);
    if (const char* locked = LockedFile(moment().files)) {
      const std::string path = folder_.path() + locked;
      fs::create_hard_link(path, path + kLinkSuffix);
      lock_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(lock_, 0);
      ASSERT_EQ(flock(lock_, LOCK_EX), 0);
      // What the end cannot write back goes beside the logs, not into the home folder.
      setenv("XDG_DATA_HOME", logs_.path().c_str(), 1);
    }
  }
  void TearDown() override {
    if (lock_ >= 0) close(lock_);
  }

  // Every file holds its old content or the whole new one, and nothing else is there.
  void CheckFiles() {
    const std::string& folder = folder_.path();
    const std::string saved = std::string(kReferenceFolder) + "/" + kSavedName;
    std::set<std::string> known = {kReferenceFolder, kSavedName, kHeldName, kObjectName, saved};
    if (!source_.empty()) known.insert(kSourceName);
    const char* locked = LockedFile(moment().files);
    if (locked) known.insert(locked + std::string(kLinkSuffix));
    for (const std::string& name : Entries(folder)) EXPECT_TRUE(known.count(name)) << "left behind: " << name;
    if (!source_.empty()) {
      EXPECT_EQ(ReadFile(folder + kSourceName), source_);
    }
    if (fs::exists(folder + kObjectName)) {
      EXPECT_TRUE(WholeHexText(ReadFile(folder + kObjectName)));
    }
    // The saving program writes the reference before it says READY.
    const std::string target = ReadFile(folder + kSavedName);
    if (moment().files == Files::Saves) {
      const std::string whole = ReadFile(folder + saved);
      EXPECT_TRUE(WholeHexText(whole));
      EXPECT_TRUE(target == kOldSaved || target == whole) << kSavedName << " is neither old nor whole new";
    } else {
      // A locked file is never written: no save gets its turn.
      EXPECT_EQ(target, kOldSaved);
    }
    const bool written = moment().files == Files::HoldsOpen;
    EXPECT_EQ(ReadFile(folder + kHeldName), written ? std::string(kHeldText) : kOldHeld);
    if (locked) {
      EXPECT_EQ(ReadFile(folder + locked + kLinkSuffix), ReadFile(folder + locked)) << "two names, two contents";
    }
    // The buffer the end could not write back is kept, whole.
    if (moment().files == Files::HoldsOpenLocked) {
      EXPECT_EQ(Recovered(logs_.path()), std::vector<std::string>{kHeldText});
    }
  }

  Folder folder_, logs_;
  std::string source_;
  int lock_ = -1;  // held while the child runs (LockedFile)
};

TEST_P(ProcessEnd, EndsWithTheStatusInTimeWithoutReportsAndLosesNoFile) {
  ASSERT_FALSE(folder_.path().empty());
  ASSERT_FALSE(logs_.path().empty());
  Prepare();
  Child child(moment().name, way().name, folder_.path(), logs_.path());
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitForReady(kReadyBound)) << "no READY\n" << child.out() << child.err();
  const auto then = Clock::now();
  if (way().signal != 0) {
    ASSERT_EQ(kill(child.pid(), way().signal), 0);
  }
  if (way().again) {
    std::this_thread::sleep_for(SecondSignalDelay(size_t(&moment() - Moments().data())));
    kill(child.pid(), way().signal);  // the child may have ended already
  }
  const std::optional<int> status = child.WaitForEnd(kEndBound);
  const double seconds = std::chrono::duration<double>(Clock::now() - then).count();
  const std::string out = child.out(), err = child.err();
  ASSERT_TRUE(status) << "did not end within " << kEndBound.count() << " s\n" << out << err;

  // A process that a signal ended ends by that signal, so parents and shells see it.
  if (way().signal != 0)
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == way().status)
        << Describe(*status) << ", not by signal " << way().status << "\n" << err;
  else
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == way().status)
        << Describe(*status) << ", not with " << way().status << "\n" << err;
  EXPECT_EQ(out.find(kWillTerminate) != std::string::npos, way().quits) << out;
  EXPECT_EQ(out.find(kNoWindow), std::string::npos) << out;
  // The bound of the end is the real check; the time only a sanity one.
  EXPECT_EQ(out.find("A task did not stop"), std::string::npos) << out;
  EXPECT_LT(seconds, double(kTaskEndSeconds));
  for (const char* report : kReports) EXPECT_EQ(err.find(report), std::string::npos) << err;
  // An end that begins while the run is set up lets no instruction run.
  if (moment().stage == Stage::Launching) {
    for (const std::string& count : InstructionCounts(out)) EXPECT_EQ(count, "0") << out;
  }
  CheckFiles();
}

INSTANTIATE_TEST_SUITE_P(MomentsAndWays, ProcessEnd, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

}  // namespace

// A save of a file with two names while another process holds the file's
// lock: the save waits a bounded time, gives up at once when the end of the
// process begins, and goes through once the other process lets go. A save
// that gives up says why and leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "tools/file_turn.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/scratch_folder.h"
#include "tools/threads.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct HeldCase {
  const char* name;
  bool twoNames;   // the target has a second name (a hard link)
  bool ending;     // the end of the process has begun before the save
  int releaseMs;   // the holder lets go this long after the save began; -1: never
  int error;       // what the save ends with (0: saved)
};

const HeldCase kHeldCases[] = {
    {"TwoNamesHeldPastTheBound", true, false, -1, EBUSY},
    {"TwoNamesHeldAtTheEnd", true, true, -1, ECANCELED},
    {"TwoNamesReleasedWhileWaiting", true, false, 300, 0},
    // A file with one name is replaced whole, never rewritten in place: no
    // turn is needed.
    {"OneNameHeld", false, false, -1, 0},
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

const String kOld = "the old content\r";
const String kNew = "the whole new content, longer than the old\r";

// A child process that holds the lock of a file until the test lets go.
class LockHolder {
 public:
  explicit LockHolder(const String& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0) return;
    if (pipe(release) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      const char held = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'h' : 'x';
      (void)!write(ready[1], &held, 1);
      char c;
      (void)!read(release[0], &c, 1);  // returns once the test closes its end
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char held = 0;
    held_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'h';
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

class SaveWhileLocked : public testing::TestWithParam<HeldCase> {
 protected:
  void SetUp() override {
    dir_ = MakeScratchFolder("korvel-file-turn");
    ASSERT_FALSE(dir_.empty());
    std::ofstream(dir_ + "target", std::ios::binary) << kOld;
    if (GetParam().twoNames) fs::create_hard_link(dir_ + "target", dir_ + "other");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  String content(const String& name) const {
    std::ifstream in(dir_ + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<String> names() const {
    std::vector<String> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }

  String dir_;
};

TEST_P(SaveWhileLocked, WaitsBoundedAndLosesNothing) {
  const HeldCase& c = GetParam();
  LockHolder holder(dir_ + "target");
  ASSERT_TRUE(holder.held());
  if (c.ending) beginend();
  std::thread releaser;
  if (c.releaseMs >= 0)
    releaser = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseMs));
      holder.Release();
    });
  LogCapture log;
  const auto then = Clock::now();
  const int64_t result = setstringtofile(dir_ + "target", kNew);
  const auto waited = Clock::now() - then;
  if (releaser.joinable()) releaser.join();

  EXPECT_EQ(result, c.error) << errortext(static_cast<int>(result));
  // The bound of the wait is the real check; the time only a sanity one.
  EXPECT_LT(waited, FileTurn::kBound + std::chrono::seconds(2));
  if (c.ending) {
    EXPECT_LT(waited, std::chrono::seconds(1));
  }
  const String expected = c.error == 0 ? kNew : kOld;
  EXPECT_EQ(content("target"), expected);
  const std::vector<String> twoNames = {"other", "target"}, oneName = {"target"};
  EXPECT_EQ(names(), c.twoNames ? twoNames : oneName);
  if (c.twoNames) {
    EXPECT_EQ(content("other"), expected);
  }
  if (c.error != 0) {
    EXPECT_TRUE(log.contains("setstringtofile: Error #" + errortext(c.error))) << testing::PrintToString(log.lines());
  } else {
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
  }
}

INSTANTIATE_TEST_SUITE_P(Holders, SaveWhileLocked, testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

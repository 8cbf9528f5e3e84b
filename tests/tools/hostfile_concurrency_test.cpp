#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "tools/hostfile.h"
#include "tools/scratch_folder.h"

namespace fs = std::filesystem;

// Writers on several threads saving the same file: every reader sees one
// whole version, and no temporary file is left behind.
TEST(HostFileConcurrency, SavesOfTheSameFileNeverMix) {
  char tmpl[] = "/tmp/korvel-hostfile-conc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const String dir = String(tmpl) + "/";
  const String target = dir + "shared.txt";
  constexpr int kWriters = 6, kRounds = 40;
  auto version = [](int writer) { return String(4096 + writer * 100, static_cast<char>('A' + writer)); };
  std::vector<Bytes> versions;
  for (int w = 0; w < kWriters; ++w) versions.push_back(B(version(w)));
  ASSERT_EQ(setstringtofile(target, version(0)), 0);

  std::atomic<bool> torn{false};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      const Bytes seen = getbinaryfromfile(target);
      if (std::find(versions.begin(), versions.end(), seen) == versions.end()) torn = true;
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kRounds; ++i)
        if (setstringtofile(target, version(w)) != 0) ++failures;
    });
  for (auto& t : writers) t.join();
  stop = true;
  reader.join();

  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(torn);
  std::vector<String> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<String>{"shared.txt"});
  fs::remove_all(dir);
}

namespace {

// Two saves of one file with two names ("a" and "b") at the same time, again
// and again: on two threads or in two processes, through its two names or
// both through one. The in-place rewrite of such a file must not interleave.
struct TwoSavesCase {
  const char* name;
  bool processes;
  const char* first;  // the names the two saves go through
  const char* second;
  size_t firstSize, secondSize;
};

constexpr size_t kMiB = 1 << 20;

// Differs from any other such content at every position, so that no mix of
// two is either.
Bytes contentOf(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i % 251);
  return bytes;
}

class TwoSavesOfAFileWithTwoNames : public ::testing::TestWithParam<TwoSavesCase> {
 protected:
  void SetUp() override {
    dir_ = MakeScratchFolder("korvel-hostfile-two");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::vector<String> names() const {
    std::vector<String> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }

  String dir_;
};

// The other saver: a thread or a child process that saves the first content
// each time it is told to (a byte on one pipe) and answers with its result (a
// byte on another), so that both saves of a round start together.
class Partner {
 public:
  Partner(bool process, const String& path, const Bytes& content) {
    if (pipe(go_) != 0 || pipe(done_) != 0) return;
    const auto serve = [go = go_[0], done = done_[1], path, &content] {
      char c;
      while (read(go, &c, 1) == 1) {
        const char result = setbinarytofile(path, content) == 0 ? 0 : 1;
        if (write(done, &result, 1) != 1) break;
      }
    };
    if (!process) {
      thread_ = std::thread(serve);
      return;
    }
    child_ = fork();
    if (child_ == 0) {
      close(go_[1]);  // else the child's own copy keeps its pipe open
      close(done_[0]);
      serve();
      _exit(0);
    }
  }
  ~Partner() {
    close(go_[1]);  // the partner ends at the end of its pipe
    if (thread_.joinable()) thread_.join();
    if (child_ > 0) waitpid(child_, nullptr, 0);
    for (int fd : {go_[0], done_[0], done_[1]}) close(fd);
  }
  void start() const { (void)!write(go_[1], "g", 1); }
  // The partner's result: 0 saved, else not.
  int result() const {
    char c = 1;
    return read(done_[0], &c, 1) == 1 ? c : -1;
  }

 private:
  int go_[2] = {-1, -1}, done_[2] = {-1, -1};
  std::thread thread_;
  pid_t child_ = -1;
};

}  // namespace

// Both saves report success, and the file then holds one of the two contents
// whole under both names, with nothing left beside it.
TEST_P(TwoSavesOfAFileWithTwoNames, NeverInterleave) {
  constexpr int kRounds = 12;
  const TwoSavesCase& c = GetParam();
  const Bytes first = contentOf(c.firstSize, 1), second = contentOf(c.secondSize, 2);
  ASSERT_EQ(setbinarytofile(dir_ + "a", contentOf(kMiB, 3)), 0);
  fs::create_hard_link(dir_ + "a", dir_ + "b");
  const Partner partner(c.processes, dir_ + c.first, first);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    partner.start();
    EXPECT_EQ(setbinarytofile(dir_ + c.second, second), 0);
    EXPECT_EQ(partner.result(), 0);
    const Bytes now = getbinaryfromfile(dir_ + "a");
    ASSERT_TRUE(now == first || now == second) << "torn: " << now.size() << " bytes";
    ASSERT_EQ(getbinaryfromfile(dir_ + "b"), now);
    ASSERT_EQ(names(), (std::vector<String>{"a", "b"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoSavesOfAFileWithTwoNames,
    ::testing::Values(TwoSavesCase{"ThreadsEqualSizes", false, "a", "b", 2 * kMiB, 2 * kMiB},
                      TwoSavesCase{"ThreadsDifferentSizes", false, "a", "b", 2 * kMiB, 3 * kMiB / 2},
                      TwoSavesCase{"ThreadsOneName", false, "a", "a", 3 * kMiB / 2, 2 * kMiB},
                      TwoSavesCase{"ProcessesEqualSizes", true, "a", "b", 2 * kMiB, 2 * kMiB},
                      TwoSavesCase{"ProcessesDifferentSizes", true, "b", "a", 3 * kMiB / 2, 2 * kMiB}),
    [](const auto& info) { return String(info.param.name); });

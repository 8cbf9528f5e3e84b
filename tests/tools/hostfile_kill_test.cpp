// Saves killed (SIGKILL) at random moments: a child process saves, the test
// kills it after a random delay, and then the target holds the old or the
// new content, whole, and the folder holds nothing else but the target's
// other name and, for a file with two names, the visible backup of its old
// content.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "tools/hostfile.h"

namespace fs = std::filesystem;

namespace {

enum class SaveKind { Whole, Pieces, HexText, HardLink };

struct KillCase {
  const char* name;
  SaveKind kind;
  size_t oldSize, newSize;
};

String pattern(size_t size, char first) {
  String text(size, ' ');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(first + i % 23);
  return text;
}

// Hex text as the memory dumps write it: lines of an address and 16 bytes.
String hexText(size_t size) {
  String text;
  text.reserve(size + 64);
  char line[64];
  for (uint32_t address = 0; text.size() < size; address += 16) {
    int at = std::snprintf(line, sizeof line, "%08X:", address);
    for (uint32_t i = 0; i < 16; ++i) at += std::snprintf(line + at, sizeof line - at, " %02X", (address + i * 7) & 0xFF);
    line[at++] = '\r';
    text.append(line, static_cast<size_t>(at));
  }
  text.resize(size);
  return text;
}

// The text in pieces of the given sizes, in turn, as a writer gets them.
HostContent inPieces(const String& text, std::vector<size_t> sizes) {
  return [&text, sizes = std::move(sizes)](const HostPiece& put) {
    size_t at = 0;
    for (size_t i = 0; at < text.size(); ++i) {
      const size_t n = sizes[i % sizes.size()];
      if (!put(std::string_view(text).substr(at, n))) return false;
      at += n;
    }
    return true;
  };
}

class KilledSaves : public ::testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override {
    // In memory where the host has such a folder: the many saves then take
    // no disk time, and a kill cuts them short just the same.
    String tmpl = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + String("/korvel-hostfile-kill-XXXXXX");
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = String(tmpl) + "/";
    const KillCase& c = GetParam();
    old_ = pattern(c.oldSize, 'a');
    new_ = c.kind == SaveKind::HexText ? hexText(c.newSize) : pattern(c.newSize, 'A');
    newBytes_ = Bytes(new_.begin(), new_.end());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  String path(const String& name) const { return dir_ + name; }
  String content(const String& name) const {
    std::ifstream in(path(name), std::ios::binary);
    String text(fs::file_size(path(name)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
  }
  std::vector<String> names() const {
    std::vector<String> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }
  bool hardLinked() const { return GetParam().kind == SaveKind::HardLink; }

  // The folder as before each save: the target with the old content (and its
  // second name).
  void prepare() const {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    std::ofstream(path("target"), std::ios::binary) << old_;
    if (hardLinked()) fs::create_hard_link(path("target"), path("other"));
  }

  void save() const {
    const String target = path("target");
    switch (GetParam().kind) {
      case SaveKind::Whole:
      case SaveKind::HardLink: setbinarytofile(target, newBytes_); break;
      case SaveKind::Pieces: setstringtofile(target, inPieces(new_, {1, 0, 90001, 4093, 65536, 0, 17})); break;
      // A few hundred kilobytes at a time, as the hex writer gives them.
      case SaveKind::HexText: setstringtofile(target, inPieces(new_, {243 * 1024})); break;
    }
  }

  // A child that saves, killed after the delay (or finished by then); the
  // time it took.
  std::chrono::microseconds saveInChild(std::chrono::microseconds delay) const {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      save();
      _exit(0);
    }
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  }

  String dir_, old_, new_;
  Bytes newBytes_;
};

// What a killed save left; the counts per outcome are printed.
struct Outcomes {
  int oldContent = 0, newContent = 0, backupLeft = 0;
};

TEST_P(KilledSaves, LeaveTheOldOrTheNewContentAndNothingElse) {
  constexpr int kKills = 30;
  // The length of one whole save spans the delays, so that kills land in
  // every step of it.
  prepare();
  const auto span = saveInChild(std::chrono::microseconds(-1));
  ASSERT_EQ(content("target"), new_);
  std::mt19937 random(41);
  std::uniform_int_distribution<int64_t> delays(0, span.count() * 11 / 10);
  Outcomes seen;
  for (int round = 0; round < kKills; ++round) {
    prepare();
    const std::chrono::microseconds delay(delays(random));
    saveInChild(delay);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay.count()) + " µs");
    std::vector<String> expected{"target"};
    if (hardLinked()) expected.push_back("other");
    const bool backup = hardLinked() && fs::exists(path("target.bak"));
    if (backup) {
      expected.push_back("target.bak");
      EXPECT_EQ(content("target.bak"), old_) << "the backup is not the whole old content";
      ++seen.backupLeft;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    const String now = content("target");
    if (now == old_) ++seen.oldContent;
    if (now == new_) ++seen.newContent;
    // A file with two names may be cut short only while its backup is there.
    if (!backup) {
      EXPECT_TRUE(now == old_ || now == new_) << "torn: " << now.size() << " bytes";
    }
    if (hardLinked()) {
      EXPECT_TRUE(fs::equivalent(path("target"), path("other")));
    }
  }
  std::printf("%s: %d kills over %lld µs: %d old, %d new content, %d backups left\n", GetParam().name, kKills,
              static_cast<long long>(span.count()), seen.oldContent, seen.newContent, seen.backupLeft);
}

constexpr size_t kMiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(Kinds, KilledSaves,
                         ::testing::Values(KillCase{"Whole", SaveKind::Whole, 1 * kMiB, 8 * kMiB},
                                           KillCase{"Pieces", SaveKind::Pieces, 1 * kMiB, 8 * kMiB},
                                           KillCase{"HexText", SaveKind::HexText, 3 * kMiB, 16 * kMiB},
                                           KillCase{"HardLink", SaveKind::HardLink, 3 * kMiB, 8 * kMiB}),
                         [](const auto& info) { return String(info.param.name); });

}  // namespace

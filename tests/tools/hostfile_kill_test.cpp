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
#include <functional>
#include <random>
#include <thread>

#include "tools/hostfile.h"
#include "tools/scratch_folder.h"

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
    // A kill cuts the saves short in memory just as on a disk.
    dir_ = MakeScratchFolder("korvel-hostfile-kill");
    ASSERT_FALSE(dir_.empty());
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
  // What the folder holds before and after a whole save: the target and its
  // second name.
  std::vector<String> savedNames() const {
    return hardLinked() ? std::vector<String>{"other", "target"} : std::vector<String>{"target"};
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

  // written is called once all the content has gone to the writer (not for
  // a whole file handed over at once).
  void save(const std::function<void()>& written) const {
    const String target = path("target");
    const auto then = [&written](HostContent content) -> HostContent {
      return [content = std::move(content), &written](const HostPiece& put) {
        const bool whole = content(put);
        written();
        return whole;
      };
    };
    switch (GetParam().kind) {
      case SaveKind::Whole: setbinarytofile(target, newBytes_); break;
      case SaveKind::Pieces: setstringtofile(target, then(inPieces(new_, {1, 0, 90001, 4093, 65536, 0, 17}))); break;
      // A few hundred kilobytes at a time, as the hex writer gives them.
      case SaveKind::HexText: setstringtofile(target, then(inPieces(new_, {243 * 1024}))); break;
      case SaveKind::HardLink: setstringtofile(target, then(inPieces(new_, {new_.size()}))); break;
    }
  }

  // A child that saves, and tells on the pipe it is handed when its save
  // begins ('b') and when all its content has gone to the writer ('w').
  pid_t startSave(int& marks) const {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      const auto mark = [out = pipeEnds[1]](char c) { (void)!write(out, &c, 1); };
      mark('b');
      save([&mark] { mark('w'); });
      _exit(0);
    }
    close(pipeEnds[1]);
    marks = pipeEnds[0];
    return child;
  }
  // Waits for the mark; false when the child ended without giving it.
  static bool awaitMark(int marks, char mark) {
    char c = 0;
    while (read(marks, &c, 1) == 1)
      if (c == mark) return true;
    return false;
  }
  // The mark from which the kills are timed: for a file with two names, the
  // end of its content (the part before is the same for every file), then it
  // is backed up and rewritten in place.
  char killMark() const { return hardLinked() ? 'w' : 'b'; }

  String dir_, old_, new_;
  Bytes newBytes_;
};

// What a killed save left; the counts per outcome are printed.
struct Outcomes {
  int oldContent = 0, newContent = 0, backupLeft = 0, namingMoment = 0;
};

TEST_P(KilledSaves, LeaveTheOldOrTheNewContentAndNothingElse) {
  constexpr int kKills = 30;
  // The kills land between the mark and the end of a whole save, and a
  // little after; one whole save gives that time.
  prepare();
  int marks = -1;
  pid_t child = startSave(marks);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(awaitMark(marks, killMark()));
  const auto from = std::chrono::steady_clock::now();
  waitpid(child, nullptr, 0);
  const int64_t span =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from).count();
  close(marks);
  ASSERT_EQ(content("target"), new_);
  ASSERT_EQ(names(), savedNames());
  std::mt19937 random(41);
  std::uniform_int_distribution<int64_t> delays(0, span * 11 / 10);
  Outcomes seen;
  for (int round = 0; round < kKills; ++round) {
    prepare();
    const std::chrono::microseconds delay(delays(random));
    child = startSave(marks);
    ASSERT_GT(child, 0);
    if (awaitMark(marks, killMark())) std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(marks);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(delay.count()) + " µs after the mark");
    const String now = content("target");
    if (now == old_) ++seen.oldContent;
    if (now == new_) ++seen.newContent;
    std::vector<String> expected = savedNames();
    const bool backup = hardLinked() && fs::exists(path("target.bak"));
    if (backup) {
      expected.push_back("target.bak");
      EXPECT_EQ(content("target.bak"), old_) << "the backup is not the whole old content";
      ++seen.backupLeft;
    }
    // The one moment a save can leave a file behind: a few system calls
    // between naming the complete new content and removing the old file it
    // displaced. Such a file holds one whole version, the target the other.
    for (const String& name : names())
      if (!hardLinked() && name.rfind(".korvel-save-", 0) == 0) {
        const String left = content(name);
        EXPECT_TRUE((left == new_ && now == old_) || (left == old_ && now == new_)) << name << " left half way";
        expected.push_back(name);
        ++seen.namingMoment;
      }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    // A file with two names may be cut short only while its backup is there.
    if (!backup) {
      EXPECT_TRUE(now == old_ || now == new_) << "torn: " << now.size() << " bytes";
    }
    if (hardLinked()) {
      EXPECT_TRUE(fs::equivalent(path("target"), path("other")));
    }
  }
  std::printf("%s: %d kills up to %lld µs after '%c': %d old, %d new content, %d backups left, %d at the naming\n",
              GetParam().name, kKills, static_cast<long long>(span), killMark(), seen.oldContent, seen.newContent,
              seen.backupLeft, seen.namingMoment);
}

constexpr size_t kMiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(Kinds, KilledSaves,
                         ::testing::Values(KillCase{"Whole", SaveKind::Whole, 1 * kMiB, 8 * kMiB},
                                           KillCase{"Pieces", SaveKind::Pieces, 1 * kMiB, 8 * kMiB},
                                           KillCase{"HexText", SaveKind::HexText, 3 * kMiB, 16 * kMiB},
                                           KillCase{"HardLink", SaveKind::HardLink, 3 * kMiB, 8 * kMiB}),
                         [](const auto& info) { return String(info.param.name); });

}  // namespace

#include "tools/hostfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "support/kept_environment.h"
#include "support/log_capture.h"
#include "tools/unicode_text.h"

namespace fs = std::filesystem;

namespace {

class HostFileTools : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/korvel-hostfile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = String(tmpl) + "/";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  String path(const String& name) const { return dir_ + name; }
  void make(const String& name, const String& content = "data") const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  String content(const String& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return String(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const String& name) const { return fs::exists(fs::symlink_status(path(name))); }
  mode_t mode(const String& name) const {
    struct stat st;
    stat(path(name).c_str(), &st);
    return st.st_mode & 07777;
  }
  // Names in the folder: the writers must leave no temporary file behind.
  std::vector<String> names() const {
    std::vector<String> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }
  // A save under a file-size limit of 4 KiB, which fails a longer write half
  // way as a full disk does.
  static int64_t withSmallFiles(const std::function<int64_t()>& save) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    struct rlimit small = limit;
    small.rlim_cur = 4096;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return -1;
    const int64_t result = save();
    setrlimit(RLIMIT_FSIZE, &limit);
    return result;
  }
  String dir_;
};

bool startsWith(const String& s, const String& prefix) { return s.rfind(prefix, 0) == 0; }

// The writers, with the new content made as an unnamed file (true) and under
// a hidden name, as on a file system without unnamed files (false).
class HostFileWriters : public HostFileTools, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    HostFileTools::SetUp();
    hostuseunnamedfiles(GetParam());
  }
  void TearDown() override {
    hostuseunnamedfiles(true);
    HostFileTools::TearDown();
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(NewContent, HostFileWriters, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_F(HostFileTools, PathKind) {
  make("file");
  fs::create_directory(path("folder"));
  fs::create_symlink(path("file"), path("tofile"));
  fs::create_symlink(path("folder"), path("tofolder"));
  fs::create_symlink(path("nowhere"), path("broken"));
  struct Case { String path; int64_t kind; };
  const Case cases[] = {
      {"", -1},
      {path("missing"), 0},
      {path("file"), 1},
      {path("folder"), 2},
      {path("folder/"), 2},
      {path("tofile"), 1},
      {path("tofolder"), 2},
      {path("broken"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pathkind(c.path), c.kind) << c.path;
}

TEST_F(HostFileTools, DeleteFile) {
  make("a");
  fs::create_directory(path("folder"));
  LogCapture log;
  EXPECT_EQ(deletefile(path("a")), 1);
  EXPECT_FALSE(exists("a"));
  for (const String& p : {String(""), path("a"), path("folder"), path("folder/")})
    EXPECT_EQ(deletefile(p), -1) << p;
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(exists("folder"));
}

TEST_F(HostFileTools, ALockedFileIsRefusedEvenForRoot) {
  // As root the kernel would let every one of these through.
  make("locked", "old");
  ASSERT_EQ(lockfile(path("locked"), true), 1);
  EXPECT_EQ(mode("locked") & 0222, 0);
  LogCapture log;
  EXPECT_EQ(deletefile(path("locked")), 0);
  EXPECT_EQ(renamefile(path("locked"), "other"), 0);
  EXPECT_EQ(setstringtofile(path("locked"), "new"), EPERM);
  EXPECT_EQ(setbinarytofile(path("locked"), B("new")), EPERM);
  EXPECT_EQ(content("locked"), "old");
  EXPECT_FALSE(exists("other"));
  EXPECT_EQ(names(), std::vector<String>{"locked"});
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "deletefile: Error #Operation not permitted");
  EXPECT_EQ(lines[1], "renamefile: Error #Operation not permitted");
  EXPECT_EQ(lines[2], "setstringtofile: Error #Operation not permitted");
  EXPECT_EQ(lines[3], "setbinarytofile: Error #Operation not permitted");
}

TEST_F(HostFileTools, LockAndUnlock) {
  make("f");
  chmod(path("f").c_str(), 0664);
  EXPECT_EQ(lockfile(path("f"), true), 1);
  EXPECT_EQ(mode("f"), 0444);
  EXPECT_EQ(lockfile(path("f"), true), 1);  // locking twice is fine
  EXPECT_EQ(lockfile(path("f"), false), 1);
  EXPECT_EQ(mode("f"), 0644);  // the owner may write again; nobody else gains
  EXPECT_EQ(setstringtofile(path("f"), "new"), 0);
  EXPECT_EQ(content("f"), "new");
  fs::create_directory(path("folder"));
  EXPECT_EQ(lockfile(path("folder"), true), -1);
  EXPECT_EQ(lockfile(path("missing"), true), -1);
  EXPECT_EQ(lockfile("", false), -1);
}

TEST_F(HostFileTools, RenameFile) {
  struct Case {
    const char* what;
    std::vector<String> before;  // files made first
    String from, to;
    int64_t result;
    std::vector<String> after;   // names in the folder afterwards
  };
  const Case cases[] = {
      {"free name", {"x.txt"}, "x.txt", "y.txt", 1, {"y.txt"}},
      {"case only", {"x.txt"}, "x.txt", "X.txt", 1, {"X.txt"}},
      {"same name", {"x.txt"}, "x.txt", "x.txt", 1, {"x.txt"}},
      {"target exists", {"x.txt", "y.txt"}, "x.txt", "y.txt", -2, {"x.txt", "y.txt"}},
      {"target is a folder", {"x.txt"}, "x.txt", "sub", -2, {"sub", "x.txt"}},
      {"missing file", {}, "x.txt", "y.txt", -1, {"sub"}},
      {"folder", {}, "sub", "y", -1, {"sub"}},
  };
  for (const Case& c : cases) {
    TearDown();  // a fresh folder for every case
    SetUp();
    fs::create_directory(path("sub"));
    for (const String& f : c.before) make(f, f);
    EXPECT_EQ(renamefile(path(c.from), c.to), c.result) << c.what;
    auto expected = c.after;
    if (std::find(expected.begin(), expected.end(), "sub") == expected.end()) expected.push_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected) << c.what;
    if (c.result == 1) {
      EXPECT_EQ(content(c.to), c.from) << c.what;
    }
  }
}

TEST_F(HostFileTools, RenameRefusesNamesThatAreNotPlainNames) {
  make("x.txt", "keep");
  fs::create_directory(path("sub"));
  LogCapture log;
  const String bad[] = {"", ".", "..", "sub/y.txt", "../y.txt", "/tmp/y.txt", String("a\0b", 3)};
  for (const String& name : bad) EXPECT_EQ(renamefile(path("x.txt"), name), 0) << name;
  EXPECT_EQ(names(), (std::vector<String>{"sub", "x.txt"}));
  EXPECT_TRUE(fs::is_empty(path("sub")));
  EXPECT_EQ(log.lines().size(), std::size(bad));
  for (const auto& line : log.lines()) EXPECT_TRUE(startsWith(line, "renamefile: Error #")) << line;
}

TEST_F(HostFileTools, RenameCountsEveryEntryOfTheFolderUnderTheNewName) {
  // A dangling link, or another name of the same file, is an item of the
  // folder under that name: nothing is moved, and no link is followed to
  // find out.
  make("x.txt", "x");
  fs::create_symlink(path("nowhere"), path("dangling"));
  fs::create_symlink("/etc/passwd", path("away"));
  fs::create_hard_link(path("x.txt"), path("y.txt"));
  LogCapture log;
  for (const char* name : {"dangling", "away", "y.txt"}) EXPECT_EQ(renamefile(path("x.txt"), name), -2) << name;
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(fs::is_symlink(path("dangling")));
  EXPECT_EQ(names(), (std::vector<String>{"away", "dangling", "x.txt", "y.txt"}));
  EXPECT_EQ(content("x.txt"), "x");
}

TEST_F(HostFileTools, FileSize) {
  make("five", "12345");
  make("empty", "");
  LogCapture log;
  EXPECT_EQ(filesize(path("five")), 5);
  EXPECT_EQ(filesize(path("empty")), 0);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(filesize(path("missing")), -1);
  EXPECT_EQ(log.lines(), std::vector<String>{"filesize: Error #No such file or directory"});
}

TEST_F(HostFileTools, GetStringFromFile) {
  struct Case { const char* what; String bytes; String text; size_t logLines; };
  const Case cases[] = {
      {"ASCII", "LDA #$41\r", "LDA #$41\r", 0},
      {"UTF-8", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC", 0},
      {"empty", "", "", 0},
      // Not UTF-8: read as Mac OS Roman after one log line.
      {"Mac OS Roman", "A\xDB\xF0\x8A\r", "A\xE2\x82\xAC\xEF\xA3\xBF\xC3\xA4\r", 1},
      {"Mac OS Roman ends", "\x80\xFF", "\xC3\x84\xCB\x87", 1},
      {"overlong UTF-8", "\xC0\xAF", "\xC2\xBF\xC3\x98", 1},
  };
  for (const Case& c : cases) {
    make("t", c.bytes);
    LogCapture log;
    EXPECT_EQ(getstringfromfile(path("t")), c.text) << c.what;
    EXPECT_EQ(log.lines().size(), c.logLines) << c.what;
    for (const auto& line : log.lines()) EXPECT_TRUE(startsWith(line, "getstringfromfile: Error #"));
  }
  LogCapture log;
  EXPECT_EQ(getstringfromfile(path("missing")), "");
  EXPECT_EQ(log.lines().size(), 2u);  // one for each reading tried
}

TEST_F(HostFileTools, MacRomanTableHoldsTheMarkedCharacters) {
  struct Case { uint8_t byte; const char* utf8; };
  const Case cases[] = {
      {0x41, "A"}, {0x0D, "\r"}, {0x80, "\xC3\x84"}, {0xA0, "\xE2\x80\xA0"},
      {0xA5, "\xE2\x80\xA2"}, {0xCA, "\xC2\xA0"}, {0xDB, "\xE2\x82\xAC"},
      {0xDE, "\xEF\xAC\x81"}, {0xF0, "\xEF\xA3\xBF"}, {0xF5, "\xC4\xB1"}, {0xFF, "\xCB\x87"},
  };
  for (const Case& c : cases) EXPECT_EQ(macromantostring(Bytes{c.byte}), c.utf8) << int(c.byte);
}

TEST_F(HostFileTools, ReadBytes) {
  const Bytes all = [] {
    Bytes b;
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
    return b;
  }();
  ASSERT_EQ(setbinarytofile(path("all"), all), 0);
  LogCapture log;
  EXPECT_EQ(getbinaryfromfile(path("all")), all);
  EXPECT_EQ(gettextfromfile(path("all")), all);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(getbinaryfromfile(path("missing")).empty());
  EXPECT_TRUE(gettextfromfile(dir_).empty());
  EXPECT_EQ(log.lines(), (std::vector<String>{"getbinaryfromfile: Error #No such file or directory",
                                              "gettextfromfile: Error #Is a directory"}));
}

TEST_P(HostFileWriters, WriteWholeFiles) {
  EXPECT_EQ(setstringtofile(path("new.txt"), "Hallo \xE2\x82\xAC"), 0);
  EXPECT_EQ(content("new.txt"), "Hallo \xE2\x82\xAC");
  const mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(mode("new.txt"), 0666 & ~mask);

  // Replacing keeps the old file's permissions; an empty text truncates.
  chmod(path("new.txt").c_str(), 0640);
  EXPECT_EQ(setstringtofile(path("new.txt"), ""), 0);
  EXPECT_EQ(content("new.txt"), "");
  EXPECT_EQ(mode("new.txt"), 0640);

  EXPECT_EQ(setbinarytofile(path("bin"), Bytes{0, 1, 0xFF, 0}), 0);
  EXPECT_EQ(content("bin"), String("\0\1\xFF\0", 4));
  EXPECT_EQ(names(), (std::vector<String>{"bin", "new.txt"}));
}

TEST_P(HostFileWriters, WritingThroughALinkKeepsTheLink) {
  make("real", "old");
  fs::create_symlink(path("real"), path("link"));
  fs::create_symlink("real", path("relative"));
  EXPECT_EQ(setstringtofile(path("link"), "new"), 0);
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(content("real"), "new");
  EXPECT_EQ(setstringtofile(path("relative"), "newer"), 0);
  EXPECT_EQ(content("real"), "newer");
  // A link to nothing is not followed to create what it names.
  fs::create_symlink("made", path("dangling"));
  LogCapture log;
  EXPECT_EQ(setstringtofile(path("dangling"), "x"), ENOENT);
  EXPECT_FALSE(exists("made"));
  EXPECT_TRUE(fs::is_symlink(path("dangling")));
}

// Every name of a file with several (hard links) sees the new content, and
// the file stays one file.
TEST_P(HostFileWriters, AFileWithSeveralNamesKeepsThem) {
  make("a", "old");
  fs::create_hard_link(path("a"), path("b"));
  struct stat before, after;
  ASSERT_EQ(stat(path("a").c_str(), &before), 0);
  EXPECT_EQ(setbinarytofile(path("b"), B("new content")), 0);
  ASSERT_EQ(stat(path("a").c_str(), &after), 0);
  EXPECT_EQ(content("a"), "new content");
  EXPECT_EQ(content("b"), "new content");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(names(), (std::vector<String>{"a", "b"}));
}

// The backup of the old content beside a file with several names takes a
// free name and leaves the user's own files alone.
TEST_P(HostFileWriters, TheBackupOfAFileWithSeveralNamesTakesAFreeName) {
  make("a", "old");
  fs::create_hard_link(path("a"), path("b"));
  make("a.bak", "mine");
  fs::create_symlink("nowhere", path("a.bak2"));
  EXPECT_EQ(setstringtofile(path("a"), "new"), 0);
  EXPECT_EQ(content("b"), "new");
  EXPECT_EQ(content("a.bak"), "mine");
  EXPECT_TRUE(fs::is_symlink(path("a.bak2")));
  EXPECT_EQ(names(), (std::vector<String>{"a", "a.bak", "a.bak2", "b"}));
}

// A file with several names whose backup cannot be written (the file-size
// limit here, as on a full disk) is left as it was, with nothing beside it.
TEST_P(HostFileWriters, AFileWithSeveralNamesThatCannotBeBackedUpIsKept) {
  const String old(100000, 'o');
  make("a", old);
  fs::create_hard_link(path("a"), path("b"));
  LogCapture log;
  EXPECT_EQ(withSmallFiles([this] { return setstringtofile(path("a"), "new"); }), EFBIG);
  EXPECT_EQ(content("b"), old);
  EXPECT_EQ(log.lines(), std::vector<String>{"setstringtofile: Error #File too large"});
  EXPECT_EQ(names(), (std::vector<String>{"a", "b"}));
}

namespace {

// Saves of a file with two names cut short half way through rewriting it in
// place, and the save that completes after them. A save is cut by a
// file-size limit that it meets once its new content is complete, so only
// the rewrite meets it: killed, in a child process that the limit ends as a
// kill would; failed, in this process, where the write fails (EFBIG).
struct CutSavesCase {
  const char* what;
  String name;                       // the file's name; "other" is its second
  std::vector<String> usersEndings;  // the user's own files "<name><ending>" beside it
  int killed, failed;                // saves cut short, in this order, before the last
};

constexpr rlim_t kCutAt = 8192;
constexpr int kCutEnd = 75;  // a child's end at the limit

class CutSaves : public HostFileTools, public ::testing::WithParamInterface<CutSavesCase> {
 protected:
  static const String& oldContent() {
    static const String text(3000, 'o');
    return text;
  }
  static const String& newContent() {
    static const String text = [] {
      String t(100000, ' ');
      for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char>('A' + i % 26);
      return t;
    }();
    return text;
  }
  static HostContent limitedOnceComplete() {
    return [](const HostPiece& put) {
      if (!put(newContent())) return false;
      struct rlimit limit;
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = kCutAt;
      setrlimit(RLIMIT_FSIZE, &limit);
      return true;
    };
  }
  // Whether the save was cut at the limit.
  bool killedSave() const {
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, [](int) { _exit(kCutEnd); });
      setstringtofile(path(GetParam().name), limitedOnceComplete());
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == kCutEnd;
  }
  int64_t failedSave() const {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    const int64_t result = setstringtofile(path(GetParam().name), limitedOnceComplete());
    setrlimit(RLIMIT_FSIZE, &limit);
    return result;
  }
  // Whether this file system keeps the mark of Korvel's own backups (an
  // extended attribute); without it, a backup counts as the user's.
  bool marksHold() const {
    make("probe");
    const bool hold = setxattr(path("probe").c_str(), "user.korvel.probe", "1", 1, 0) == 0;
    fs::remove(path("probe"));
    return hold;
  }
  std::vector<String> usersFiles() const {
    std::vector<String> files;
    for (const String& ending : GetParam().usersEndings) files.push_back(GetParam().name + ending);
    return files;
  }
  // The names beside the file's two and the user's own.
  std::vector<String> backups() const {
    std::vector<String> left, known = usersFiles();
    known.push_back(GetParam().name);
    known.push_back("other");
    for (const String& n : names())
      if (std::find(known.begin(), known.end(), n) == known.end()) left.push_back(n);
    return left;
  }
  void expectUsersFilesKept() const {
    for (const String& file : usersFiles()) EXPECT_EQ(content(file), "mine: " + file);
  }
};

}  // namespace

TEST_P(CutSaves, LeaveBackupsThatNeverBlockALaterSave) {
  const CutSavesCase& c = GetParam();
  make(c.name, oldContent());
  fs::create_hard_link(path(c.name), path("other"));
  for (const String& file : usersFiles()) make(file, "mine: " + file);
  for (int k = 1; k <= c.killed; ++k) {
    SCOPED_TRACE("killed save " + std::to_string(k));
    ASSERT_TRUE(killedSave());
    // One backup more beside the file each time, and the first keeps the old
    // content whole: the file may be torn.
    const std::vector<String> left = backups();
    EXPECT_EQ(left.size(), static_cast<size_t>(k));
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [this](const String& n) { return content(n) == oldContent(); }),
              1);
    for (const String& n : left) EXPECT_TRUE(isvalidutf8(n)) << n;
    expectUsersFilesKept();
  }
  for (int k = 1; k <= c.failed; ++k) {
    SCOPED_TRACE("failed save " + std::to_string(k));
    const std::vector<String> before = names();
    const String was = content(c.name);
    LogCapture log;
    EXPECT_EQ(failedSave(), EFBIG);
    EXPECT_EQ(log.lines(), std::vector<String>{"setstringtofile: Error #File too large"});
    EXPECT_EQ(content(c.name), was);
    EXPECT_EQ(names(), before);
  }
  const std::vector<String> leftovers = backups();
  LogCapture log;
  ASSERT_EQ(setstringtofile(path(c.name), newContent()), 0);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(content(c.name), newContent());
  EXPECT_EQ(content("other"), newContent());
  expectUsersFilesKept();
  // Korvel's own leftovers go once the file holds the new content whole.
  EXPECT_EQ(backups(), marksHold() ? std::vector<String>{} : leftovers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutSaves,
    ::testing::Values(CutSavesCase{"NoneCut", "a", {}, 0, 0},
                      CutSavesCase{"OneKilled", "a", {}, 1, 0},
                      CutSavesCase{"NineKilled", "a", {}, 9, 0},
                      CutSavesCase{"TenKilled", "a.txt", {}, 10, 0},
                      CutSavesCase{"KilledThenFailed", "a", {}, 2, 2},
                      CutSavesCase{"UsersOwnBackup", "a", {".bak"}, 0, 0},
                      CutSavesCase{"KilledBesideUsersOwnBackup", "a", {".bak"}, 2, 1},
                      CutSavesCase{"KilledBesideUsersBakToBak9", "a",
                                   {".bak", ".bak2", ".bak3", ".bak4", ".bak5", ".bak6", ".bak7", ".bak8", ".bak9"},
                                   1, 0},
                      CutSavesCase{"Name252Bytes", String(252, 'n'), {}, 0, 0},
                      CutSavesCase{"Name253BytesKilled", String(253, 'n'), {}, 1, 0},
                      CutSavesCase{"Name254BytesKilledThenFailed", String(254, 'n'), {}, 1, 1},
                      CutSavesCase{"Name255BytesKilledTwice", String(255, 'n'), {}, 2, 0},
                      // 127 two-byte characters and one byte: a cut name ends at a character.
                      CutSavesCase{"Name255BytesOfTwoByteCharactersKilled", [] {
                                     String n;
                                     for (int i = 0; i < 127; ++i) n += "\xC3\xA4";
                                     return n + "x";
                                   }(), {}, 2, 0}),
    [](const auto& info) { return String(info.param.what); });

TEST_P(HostFileWriters, AFailedWriteReportsTheErrorAndKeepsTheOldFile) {
  make("old", "old content");
  fs::create_directory(path("folder"));
  struct Case { String path; int64_t error; };
  const Case cases[] = {
      {path("nofolder/x"), ENOENT},
      {path("folder"), EISDIR},
      {path("folder/"), EISDIR},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(setstringtofile(c.path, "x"), c.error) << c.path;
    EXPECT_EQ(setbinarytofile(c.path, B("x")), c.error) << c.path;
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(startsWith(log.lines()[0], "setstringtofile: Error #"));
    EXPECT_TRUE(startsWith(log.lines()[1], "setbinarytofile: Error #"));
  }
  // A write that fails half way (the file-size limit here) leaves the old file.
  LogCapture log;
  EXPECT_EQ(withSmallFiles([this] { return setbinarytofile(path("old"), Bytes(100000, 'x')); }), EFBIG);
  EXPECT_EQ(content("old"), "old content");
  EXPECT_EQ(log.lines(), std::vector<String>{"setbinarytofile: Error #File too large"});
  EXPECT_EQ(names(), (std::vector<String>{"folder", "old"}));
}

// Content too large to hold at once goes to the writer a piece at a time and
// is written whole, also into a file with several names; content that gives
// up half way leaves the old file as it was.
TEST_P(HostFileWriters, ContentMadeInPiecesIsWrittenWhole) {
  String big;
  for (int i = 0; i < 300000; ++i) big += static_cast<char>('a' + i % 26);
  const HostContent pieces = [&big](const HostPiece& put) {
    for (size_t at = 0; at < big.size(); at += 70000)
      if (!put(std::string_view(big).substr(at, 70000)) || !put("")) return false;
    return true;
  };
  make("a", "old");
  fs::create_hard_link(path("a"), path("b"));
  EXPECT_EQ(setstringtofile(path("new"), pieces), 0);
  EXPECT_EQ(setstringtofile(path("b"), pieces), 0);
  EXPECT_EQ(content("new"), big);
  EXPECT_EQ(content("a"), big);
  EXPECT_EQ(names(), (std::vector<String>{"a", "b", "new"}));

  const HostContent givesUp = [](const HostPiece& put) {
    put("half");
    return false;
  };
  LogCapture log;
  EXPECT_EQ(setstringtofile(path("new"), givesUp), EIO);
  EXPECT_EQ(content("new"), big);
  EXPECT_EQ(log.lines(), std::vector<String>{"setstringtofile: Error #Input/output error"});
  EXPECT_EQ(names(), (std::vector<String>{"a", "b", "new"}));
}

// A command-line tool's output written into a folder handle: a new file
// takes the name, with the umask's mode, whatever the old file was (locked,
// or with a second name, which keeps the old content); a write cancelled
// before its rename leaves the folder as it was.
TEST_P(HostFileWriters, ANewFileWrittenAtAFolderHandle) {
  enum class Old { None, Plain, Locked, SecondName };
  const struct {
    const char* name;
    Old old;
    bool cancelled;
    int result;
  } cases[] = {
      {"new", Old::None, false, 0},           {"plain", Old::Plain, false, 0},
      {"locked", Old::Locked, false, 0},      {"second name", Old::SecondName, false, 0},
      {"new cancelled", Old::None, true, ECANCELED}, {"locked cancelled", Old::Locked, true, ECANCELED},
  };
  const mode_t mask = umask(022);
  umask(mask);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    if (c.old != Old::None) make("out", "old");
    if (c.old == Old::Locked) chmod(path("out").c_str(), 0444);
    if (c.old == Old::SecondName) fs::create_hard_link(path("out"), path("other"));
    const std::vector<String> before = names();
    const HostFd folder(open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const HostWriteStyle style{true, [&c] { return c.cancelled; }};
    EXPECT_EQ(writecontentat(folder.get(), "out", [](const HostPiece& put) { return put("new"); }, style),
              c.result);
    EXPECT_EQ(names(), before.empty() && !c.cancelled ? std::vector<String>{"out"} : before);
    if (c.old == Old::SecondName) {
      EXPECT_EQ(content("other"), "old");
    }
    if (c.cancelled) {
      EXPECT_EQ(content("out"), c.old == Old::None ? "" : "old");
      continue;
    }
    EXPECT_EQ(content("out"), "new");
    EXPECT_EQ(mode("out"), 0666 & ~mask);
  }
}

// A file read a piece at a time: the pieces make the whole file, the reader
// may stop early, and a failure is logged only under a prefix.
TEST_F(HostFileTools, ReadFilePieces) {
  String big;
  for (int i = 0; i < 200000; ++i) big += static_cast<char>(i * 7);
  make("big", big);
  make("empty", "");
  String read;
  int pieces = 0;
  const HostPiece take = [&](std::string_view piece) {
    read.append(piece);
    ++pieces;
    return true;
  };
  LogCapture log;
  EXPECT_EQ(readfilepieces(path("big"), take, "x: Error #"), 0);
  EXPECT_EQ(read, big);
  EXPECT_GT(pieces, 1);
  read.clear();
  const HostPiece takeOne = [&](std::string_view piece) {
    take(piece);
    return false;
  };
  EXPECT_EQ(readfilepieces(path("big"), takeOne, ""), 0);
  EXPECT_LT(read.size(), big.size());
  read.clear();
  EXPECT_EQ(readfilepieces(path("empty"), take, "x: Error #"), 0);
  EXPECT_EQ(read, "");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(readfilepieces(path("missing"), take, ""), ENOENT);
  EXPECT_EQ(readfilepieces(path("missing"), take, "x: Error #"), ENOENT);
  EXPECT_EQ(readfilepieces(dir_, take, "x: Error #"), EISDIR);
  EXPECT_EQ(log.lines(), (std::vector<String>{"x: Error #No such file or directory", "x: Error #Is a directory"}));
}

TEST_F(HostFileTools, UserFoldersComeFromTheXdgFileElseHome) {
  const String home = dir_ + "home";
  fs::create_directories(home + "/.config");
  std::ofstream(home + "/.config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_DOWNLOAD_DIR=\"/data/Downloads/\"\n"
         "XDG_MUSIC_DIR=\"relative/not/allowed\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  struct Case { HostUserFolder which; String folder; };
  const Case cases[] = {
      {HostUserFolder::Home, home},
      {HostUserFolder::Desktop, home + "/Schreibtisch"},
      {HostUserFolder::Downloads, "/data/Downloads"},
      {HostUserFolder::Pictures, home + "/Bilder"},
      {HostUserFolder::Documents, home},
      {HostUserFolder::Music, home},
      {HostUserFolder::Movies, home},
  };
  for (const Case& c : cases) EXPECT_EQ(hostuserfolderin(home, c.which), c.folder);
  EXPECT_EQ(downloadsfolderin(home), "/data/");
  // Without the file every folder is the home folder; Downloads lies in it.
  const String bare = dir_ + "bare";
  fs::create_directories(bare);
  EXPECT_EQ(hostuserfolderin(bare, HostUserFolder::Desktop), bare);
  EXPECT_EQ(downloadsfolderin(bare), bare + "/");
}

// $HOME comes first, as desktop programs take it; the password entry only
// without it. Without either there is no home, and no data folder in it.
TEST(HostHomeFolder, TheHomeVariableComesBeforeThePasswordEntry) {
  struct Case {
    const char* what;
    String variable;  // $HOME, "" when unset
    String entry;     // the password entry's home, "" without an entry
    String home;
    String data;      // the data folder without $XDG_DATA_HOME
  };
  const Case cases[] = {
      {"HomeSetWithAnEntry", "/home/set", "/home/entry", "/home/set", "/home/set/.local/share/korvel/"},
      {"HomeUnsetWithAnEntry", "", "/home/entry", "/home/entry", "/home/entry/.local/share/korvel/"},
      {"HomeUnsetWithoutAnEntry", "", "", "", ""},
      {"HomeSetWithoutAnEntry", "/home/set/", "", "/home/set/", "/home/set/.local/share/korvel/"},
      // A relative one would make every folder depend on the working folder.
      {"HomeRelativeWithAnEntry", "rel", "/home/entry", "/home/entry", "/home/entry/.local/share/korvel/"},
      {"HomeRelativeWithoutAnEntry", "rel", "", "", ""},
      {"HomeDotWithAnEntry", ".", "/home/entry", "/home/entry", "/home/entry/.local/share/korvel/"},
      {"HomeUnsetWithARelativeEntry", "", "rel", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hosthomefolderin(c.variable, c.entry), c.home) << c.what;
    EXPECT_EQ(hostdatafolderin("", hosthomefolderin(c.variable, c.entry)), c.data) << c.what;
  }
}

TEST(HostHomeFolder, AnAbsoluteDataHomeNeedsNoHome) {
  struct Case {
    String dataHome;
    String home;
    String data;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/korvel/"},
      {"/data/", "", "/data/korvel/"},
      // A relative one would depend on the working folder: the home's is taken.
      {"data", "/home/u", "/home/u/.local/share/korvel/"},
      {"data", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(hostdatafolderin(c.dataHome, c.home), c.data) << c.dataHome << " " << c.home;
}

// The process's own environment: a set $HOME wins over the password entry.
TEST(HostHomeFolder, TheProcessTakesItsHomeVariableFirst) {
  const KeptEnvironment kept({"HOME", "XDG_DATA_HOME"});
  unsetenv("XDG_DATA_HOME");
  struct passwd* pw = getpwuid(getuid());
  const String entry = pw && pw->pw_dir ? pw->pw_dir : "";
  struct Case {
    const char* home;  // nullptr: unset
    String folder;
    String data;
  };
  const Case cases[] = {
      {"/tmp/korvel-home", "/tmp/korvel-home", "/tmp/korvel-home/.local/share/korvel/"},
      {"", entry.empty() ? "/" : entry, entry.empty() ? "" : hostdatafolderin("", entry)},
      {"rel", entry.empty() ? "/" : entry, entry.empty() ? "" : hostdatafolderin("", entry)},
      {nullptr, entry.empty() ? "/" : entry, entry.empty() ? "" : hostdatafolderin("", entry)},
  };
  for (const Case& c : cases) {
    if (c.home)
      ASSERT_EQ(setenv("HOME", c.home, 1), 0);
    else
      ASSERT_EQ(unsetenv("HOME"), 0);
    const String shown = c.home ? c.home : "(unset)";
    EXPECT_EQ(hostuserfolder(HostUserFolder::Home), c.folder) << shown;
    EXPECT_EQ(hostdatafolder(), c.data) << shown;
    EXPECT_EQ(hostrecoveryfolder(), c.data.empty() ? "" : c.data + "Recovered/") << shown;
  }
}

TEST(HostUserFolders, TheRealOnesAreAbsolute) {
  const String downloads = downloadsfolder();
  ASSERT_FALSE(downloads.empty());
  EXPECT_EQ(downloads.front(), '/');
  EXPECT_EQ(downloads.back(), '/');
  EXPECT_EQ(hostuserfolder(HostUserFolder::Desktop).front(), '/');
}

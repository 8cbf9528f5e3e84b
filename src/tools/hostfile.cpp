// Host file tools on whole files: kinds, delete, rename, lock, size, and the
// whole-file readers and writers.
#include "tools/hostfile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "tools/file_turn.h"
#include "tools/log.h"
#include "tools/paths.h"
#include "tools/unicode_text.h"

namespace {

void logError(std::string_view prefix, int code) { printlog(String(prefix) + errortext(code)); }

// A locked file has all write bits cleared; our tools refuse to change it,
// whoever runs them (root would be let through by the kernel).
bool isLocked(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// The entry itself (a link is never locked).
bool entryIsLocked(const HostEntry& entry) {
  struct stat st;
  return fstatat(entry.Folder.get(), entry.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISLNK(st.st_mode) && isLocked(st);
}

// A plain file name: no folder part, no NUL, not "." or "..".
bool isPlainName(const String& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == String::npos &&
         name.find('\0') == String::npos;
}

// The file's own status, links followed; 0 or an errno value.
int statFile(const HostFile& file, struct stat& st) {
  if (!file.beneath() && file.Path.empty()) return ENOENT;
  const HostFd fd(hostopen(file, O_PATH));
  if (!fd.valid()) return errno;
  return fstat(fd.get(), &st) == 0 ? 0 : errno;
}

// Moves from to to within the folder, never replacing an existing item; 0 or
// an errno value.
int moveNoReplace(int folder, const String& from, const String& to) {
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system without the no-replace move: a hard link is made only when
  // the name is free.
  if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
  if (unlinkat(folder, from.c_str(), 0) != 0) {
    err = errno;
    unlinkat(folder, to.c_str(), 0);
    return err;
  }
  return 0;
}

int writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// A regular file's content from an open descriptor, a piece at a time, until
// take returns false; sized (when given) first gets the file's size, for a
// reader that keeps it all. 0 or an errno value.
int readfdpieces(int fd, const std::function<void(size_t size)>& sized, const HostPiece& take) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (sized && st.st_size > 0) sized(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (!take(std::string_view(buffer, static_cast<size_t>(n)))) return 0;
  }
}

// The process's file-creation mask, read without changing it.
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) {
      char* end = nullptr;
      const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
      if (end != line.c_str() + 6) return static_cast<mode_t>(mask & 0777);
    }
  return 022;
}

String randomSuffix() {
  uint32_t value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value))
    value = static_cast<uint32_t>(getpid()) * 2654435761u ^ static_cast<uint32_t>(clock());
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// Whether new content starts as an unnamed file where the file system allows.
std::atomic<bool> gUseUnnamedFiles{true};

// Gives an unnamed file (O_TMPFILE) a name in the folder; never replaces an
// item there (EEXIST). Through /proc, which any process may do; by the
// descriptor itself (which needs a privilege) where /proc is missing.
int linkUnnamed(int fd, int folder, const String& name) {
  const String self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  return linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Makes the folder's entries durable: a name given is on disk before what
// relies on it happens. A folder that cannot be synced is no failure of the
// write itself.
void syncFolder(int folder) {
  const HostFd fd(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) (void)fsync(fd.get());
}

// The whole content of one open regular file put into another, which is cut
// to it. 0 or an errno value.
int copyWhole(int from, int to) {
  if (lseek(from, 0, SEEK_SET) != 0 || lseek(to, 0, SEEK_SET) != 0 || ftruncate(to, 0) != 0) return errno;
  int err = 0;
  const int readErr = readfdpieces(from, nullptr, [&](std::string_view piece) {
    err = writeAll(to, reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
    return err == 0;
  });
  return err != 0 ? err : readErr;
}

// A file in the folder made complete before it gets a name, so that a
// process killed while writing it leaves nothing: an unnamed file (O_TMPFILE)
// where the file system has them, else one under a fresh hidden name
// ".korvel-save-XXXXXXXX". A temporary name the file still has when it goes
// is removed.
class StagedFile {
 public:
  explicit StagedFile(int folder) : folder_(folder) {}
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    if (!temp_.empty()) unlinkat(folder_, temp_.c_str(), 0);
  }

  // 0 or an errno value.
  int open() {
    if (gUseUnnamedFiles.load(std::memory_order_relaxed)) {
      fd_ = HostFd(openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
      if (fd_.valid()) return 0;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
    return takeFreshName([this](const String& name) {
      fd_ = HostFd(openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      return fd_.valid() ? 0 : errno;
    });
  }
  int fd() const { return fd_.get(); }

  // Content, mode and (for root) owner, then synced: the file is complete.
  int fill(const std::function<int(int fd)>& write, mode_t mode, const struct stat* owner) {
    int err = write(fd());
    if (err == 0 && fchmod(fd(), mode) != 0) err = errno;
    if (err == 0 && owner && geteuid() == 0) (void)!fchown(fd(), owner->st_uid, owner->st_gid);
    if (err == 0 && fsync(fd()) != 0) err = errno;
    return err;
  }

  // Gives the complete file its name, never replacing an item there: 0,
  // EEXIST when the name is taken, or another errno value.
  int publish(const String& name) {
    if (temp_.empty()) return linkUnnamed(fd(), folder_, name);
    const int err = moveNoReplace(folder_, temp_, name);
    if (err == 0) temp_.clear();
    return err;
  }

  // Gives an unnamed file a temporary name now, for a move over another item
  // (temp() is the name). From here until the file that move displaces is
  // removed, a kill can leave a file behind: the one such moment, a few
  // system calls with nothing else between them.
  int giveTempName() {
    return temp_.empty() ? takeFreshName([this](const String& fresh) { return linkUnnamed(fd(), folder_, fresh); })
                         : 0;
  }
  const String& temp() const { return temp_; }
  // The temporary name now belongs to another file, or to none.
  void forgetName() { temp_.clear(); }
  // Removes what the temporary name now names.
  void dropName() {
    unlinkat(folder_, temp_.c_str(), 0);
    temp_.clear();
  }

 private:
  // make tries to create the item of a fresh hidden name: 0, EEXIST to try
  // another, or another errno value.
  int takeFreshName(const std::function<int(const String& name)>& make) {
    for (int tries = 0; tries < 100; ++tries) {
      String name = ".korvel-save-" + randomSuffix();
      const int err = make(name);
      if (err == 0) temp_ = std::move(name);
      if (err != EEXIST) return err;
    }
    return EEXIST;
  }

  int folder_;
  HostFd fd_;
  String temp_;  // the temporary name while the file has one
};

// The backups of a file with several names, kept beside it while it is
// rewritten in place, under the name it is saved through: "<name>.bak", else
// "<name>.bak2", "<name>.bak3" and on, the first name that is free. An item
// there under such a name is never replaced. A name too long for the folder
// with the ending is cut, at a character, and told apart by a hash of the
// whole name: "<start of name>~1a2b3c4d.bak".
//
// Each backup carries a mark of Korvel's own (an extended attribute): its
// own inode and the file whose old content it holds. A copy of one (cp -a)
// is another inode, so only the backup itself passes; a file system without
// such attributes leaves backups unmarked, and they count as the user's.
// A backup a save leaves behind when it is killed is a leftover; one that
// the log line names after a failure loses its mark and is the user's from
// then on.
class Backups {
 public:
  Backups(int folder, String name, const struct stat& target)
      : folder_(folder), name_(std::move(name)), target_(target), longest_(longestName(folder)) {}

  // Korvel's own leftover backups of the target under this name: the first
  // nine names are looked at (the user may have removed some between), then
  // on as long as the names are taken.
  void findLeftovers() {
    for (int k = 1; k <= kMostNames; ++k) {
      const String at = name(k);
      struct stat st;
      if (fstatat(folder_, at.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (k >= 9) return;
        continue;
      }
      ino_t inode = 0;
      if (S_ISREG(st.st_mode) && isOwn(at, inode)) leftovers_.push_back({at, inode});
    }
  }

  // Marks the backup being written in fd as Korvel's own. A mark that cannot
  // be set leaves a backup that counts as the user's: never removed unasked.
  void mark(int fd) const {
    struct stat st;
    if (fstat(fd, &st) != 0) return;
    const String value = markOf(st);
    (void)fsetxattr(fd, kMark, value.data(), value.size(), 0);
  }
  void handOver(int fd) const { (void)fremovexattr(fd, kMark); }

  // Gives the complete backup the first free name; 0 or an errno value.
  int publish(StagedFile& backup, String& published) const {
    int err = EEXIST;
    for (int k = 1; k <= kMostNames && err == EEXIST; ++k) {
      published = name(k);
      err = backup.publish(published);
    }
    return err;
  }

  // Removes the leftovers; only once the target holds new content whole.
  // They kept the content from before a save that was cut short, which the
  // target may have lost then; now nothing of it is needed.
  void removeLeftovers() const {
    for (const Leftover& left : leftovers_) {
      struct stat st;
      if (fstatat(folder_, left.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == left.Inode)
        unlinkat(folder_, left.Name.c_str(), 0);
    }
  }

 private:
  static constexpr const char* kMark = "user.korvel.backup";
  // More names than any folder holds of one file's backups.
  static constexpr int kMostNames = 10000;

  struct Leftover {
    String Name;
    ino_t Inode;
  };

  // The k-th name, from 1.
  String name(int k) const {
    const String ending = ".bak" + (k > 1 ? std::to_string(k) : String());
    if (name_.size() + ending.size() <= longest_) return name_ + ending;
    char tag[16];
    std::snprintf(tag, sizeof tag, "~%08x", nameHash(name_));
    size_t keep = std::min(name_.size(), longest_ - std::min(longest_, ending.size() + std::strlen(tag)));
    while (keep > 0 && (static_cast<uint8_t>(name_[keep]) & 0xC0) == 0x80) --keep;
    return name_.substr(0, keep) + tag + ending;
  }

  static size_t longestName(int folder) {
    const long longest = fpathconf(folder, _PC_NAME_MAX);
    return longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
  }
  static uint32_t nameHash(const String& name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  }
  String markOf(const struct stat& backup) const {
    return "backup " + std::to_string(backup.st_ino) + " of " + std::to_string(target_.st_dev) + ":" +
           std::to_string(target_.st_ino);
  }
  // Whether the item named at is a regular file that carries the mark of a
  // backup of the target; its inode goes to inode.
  bool isOwn(const String& at, ino_t& inode) const {
    const HostFd fd(openat(folder_, at.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (!fd.valid() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char value[96];
    const ssize_t size = fgetxattr(fd.get(), kMark, value, sizeof value);
    inode = st.st_ino;
    return size > 0 && std::string_view(value, static_cast<size_t>(size)) == markOf(st);
  }

  int folder_;
  String name_;
  struct stat target_;
  size_t longest_;
  std::vector<Leftover> leftovers_;
};

// A whole file about to be written: the folder, the target's name there and
// the new content, which is complete in a staged file before it replaces the
// target.
class WholeFileWrite {
 public:
  WholeFileWrite(int folder, String name, const HostContent& content, const HostWriteStyle& style)
      : folder_(folder), name_(std::move(name)), content_(content), style_(style) {}

  // 0 or an errno value; the name of a kept backup goes to kept.
  int run(String& kept) {
    // A target that appears or goes between the look and the move is looked
    // at again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      struct stat old;
      const bool exists = fstatat(folder(), name(), &old, AT_SYMLINK_NOFOLLOW) == 0;
      if (!exists && errno != ENOENT) return errno;
      if (exists) {
        if (S_ISDIR(old.st_mode)) return EISDIR;
        if (!S_ISREG(old.st_mode)) return EINVAL;
        if (isLocked(old) && !style_.NewFile) return EPERM;
      }
      StagedFile fresh(folder());
      if (const int err = writeNew(fresh, exists && !style_.NewFile ? &old : nullptr)) return err;
      // Dropped unnamed, nothing is left of it.
      if (style_.Cancelled && style_.Cancelled()) return ECANCELED;
      const int err = !exists                               ? moveNew(fresh)
                      : old.st_nlink > 1 && !style_.NewFile ? writeInPlace(fresh, old, kept)
                                                            : exchange(fresh);
      if (err != EAGAIN) return err;
    }
    return EAGAIN;
  }

 private:
  int folder() const { return folder_; }
  const char* name() const { return name_.c_str(); }

  // The new content, complete and on disk, with the old file's permissions.
  int writeNew(StagedFile& fresh, const struct stat* old) {
    if (const int err = fresh.open()) return err;
    const mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~currentUmask());
    return fresh.fill([this](int fd) { return writeContent(fd); }, mode, old);
  }

  // Swaps the new file in and looks at what it replaced: an item that is no
  // regular file (swapped in since the look) is put back.
  int exchange(StagedFile& fresh) {
    if (const int err = fresh.giveTempName()) return err;
    const char* temp = fresh.temp().c_str();
    if (renameat2(folder(), temp, folder(), name(), RENAME_EXCHANGE) != 0) {
      if (errno == ENOENT) return EAGAIN;
      if (errno != EINVAL && errno != ENOSYS) return errno;
      // A file system without the exchange: a plain move.
      if (renameat(folder(), temp, folder(), name()) != 0) return errno;
      fresh.forgetName();
      syncFolder(folder());
      return 0;
    }
    struct stat was;
    if (fstatat(folder(), temp, &was, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(was.st_mode)) {
      if (renameat2(folder(), temp, folder(), name(), RENAME_EXCHANGE) != 0) fresh.forgetName();
      return S_ISDIR(was.st_mode) ? EISDIR : EINVAL;
    }
    fresh.dropName();  // the old file, at once: no kill is to find it there
    syncFolder(folder());
    return 0;
  }

  int moveNew(StagedFile& fresh) {
    const int err = fresh.publish(name_);
    if (err == EEXIST) return EAGAIN;
    if (err == 0) syncFolder(folder());
    return err;
  }

  // Every name of a file with several must see the new content, so it is
  // written into the file itself, which a kill or failure half way would
  // spoil. So, in the file's turn, a complete copy of the old content is
  // first put beside it, synced, as a backup the user sees (Backups). It goes
  // once the file holds the new content; after a failure the old content is
  // written back from it, and it stays only if even that fails.
  //
  // A leftover backup of an earlier save that was killed may hold the only
  // whole copy of the content from before that save: the file may have been
  // torn then. So leftovers stay while this save runs and after it fails,
  // and go only once it has written the file whole.
  int writeInPlace(const StagedFile& fresh, const struct stat& old, String& kept) {
    const HostFd fd(openat(folder(), name(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return errno;
    struct stat now;
    if (fstat(fd.get(), &now) != 0) return errno;
    if (!S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino) return EAGAIN;
    const FileTurn turn(fd.get(), now);
    if (turn.error() != 0) return turn.error();
    if (fstat(fd.get(), &now) != 0) return errno;  // as the writer before left it
    Backups backups(folder(), name_, now);
    backups.findLeftovers();
    StagedFile backup(folder());
    String backupName;
    int err = backup.open();
    const auto copyOld = [&fd, &backups](int to) {
      const int copied = copyWhole(fd.get(), to);
      if (copied == 0) backups.mark(to);
      return copied;
    };
    if (err == 0) err = backup.fill(copyOld, now.st_mode & 07777, &now);
    if (err == 0) err = backups.publish(backup, backupName);
    if (err != 0) return err;
    syncFolder(folder());
    const auto rewrite = [&fd](const StagedFile& from) {
      const int copied = copyWhole(from.fd(), fd.get());
      return copied != 0 ? copied : fsync(fd.get()) == 0 ? 0 : errno;
    };
    err = rewrite(fresh);
    if (err != 0 && rewrite(backup) != 0) {
      backups.handOver(backup.fd());
      kept = backupName;
      return err;
    }
    unlinkat(folder(), backupName.c_str(), 0);
    if (err == 0) backups.removeLeftovers();
    return err;
  }

  int writeContent(int fd) {
    int err = 0;
    const bool whole = content_([&](std::string_view piece) {
      err = writeAll(fd, reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
      return err == 0;
    });
    return err != 0 ? err : whole ? 0 : EIO;
  }

  int folder_;
  String name_;
  const HostContent& content_;
  const HostWriteStyle& style_;
};

int writeWholeFile(const HostFile& file, const HostContent& content, std::string_view prefix) {
  HostEntry entry;
  int err = hostlocatetarget(file, entry);
  String folder, kept;
  if (err == 0) {
    folder = hostfolderpath(entry.Folder.get());
    err = WholeFileWrite(entry.Folder.get(), entry.Name, content, {}).run(kept);
  }
  if (err != 0) logError(prefix, err);
  if (!kept.empty())
    printlog(String(prefix.substr(0, prefix.find(':'))) + ": The old content is kept in „" + folder + kept +
             "“.");
  return err;
}

// Mac OS Roman, bytes 128 to 255.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

}  // namespace

int64_t pathkind(const HostFile& file) {
  if (!file.beneath() && file.Path.empty()) return -1;
  switch (hostkind(file)) {
    case HostKind::Missing:
    case HostKind::Outside: return 0;
    case HostKind::Folder: return 2;
    default: return 1;
  }
}

HostKind hostkind(const HostFile& file) {
  struct stat st;
  if (const int err = statFile(file, st)) return err == EXDEV ? HostKind::Outside : HostKind::Missing;
  if (S_ISDIR(st.st_mode)) return HostKind::Folder;
  return S_ISREG(st.st_mode) ? HostKind::Regular : HostKind::Other;
}

int64_t deletefile(const HostFile& file) {
  if (pathkind(file) != 1) return -1;
  HostEntry entry;
  int err = hostlocate(file, entry);
  if (err == 0 && entryIsLocked(entry)) err = EPERM;
  if (err == 0 && unlinkat(entry.Folder.get(), entry.Name.c_str(), 0) != 0) err = errno;
  if (err == 0) return 1;
  logError("deletefile: Error #", err);
  return 0;
}

int64_t renamefile(const HostFile& file, const String& newname) {
  if (pathkind(file) != 1) return -1;
  if (!isPlainName(newname)) {
    logError("renamefile: Error #", EINVAL);
    return 0;
  }
  HostEntry entry;
  if (const int err = hostlocate(file, entry)) {
    logError("renamefile: Error #", err);
    return 0;
  }
  const int folder = entry.Folder.get();
  if (entry.Name == newname) return 1;
  // Only the folder's own entries count: a link there is an item, wherever
  // it leads. Another name for the same file (a case-insensitive file
  // system) is no obstacle.
  struct stat from, to;
  const bool taken = fstatat(folder, newname.c_str(), &to, AT_SYMLINK_NOFOLLOW) == 0;
  const bool sameItem = taken && fstatat(folder, entry.Name.c_str(), &from, AT_SYMLINK_NOFOLLOW) == 0 &&
                        from.st_dev == to.st_dev && from.st_ino == to.st_ino && from.st_nlink == 1;
  if (taken && !sameItem) return -2;
  if (entryIsLocked(entry)) {
    logError("renamefile: Error #", EPERM);
    return 0;
  }
  int err = 0;
  if (!sameItem) {
    err = moveNoReplace(folder, entry.Name, newname);
  } else {
    // The new name finds the file itself: step over a free temporary name.
    err = EEXIST;
    for (int i = 0; i < 10 && err == EEXIST; ++i) {
      const String temp = ".korvel-rename-" + randomSuffix();
      err = moveNoReplace(folder, entry.Name, temp);
      if (err != 0) continue;
      err = moveNoReplace(folder, temp, newname);
      if (err != 0) {
        renameat(folder, temp.c_str(), folder, entry.Name.c_str());
        break;
      }
    }
  }
  if (err != 0) {
    logError("renamefile: Error #", err);
    return 0;
  }
  return 1;
}

int64_t lockfile(const HostFile& file, bool lock) {
  const HostFd fd(hostopen(file, O_PATH));
  struct stat st;
  if (!fd.valid() || fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  const mode_t mode = lock ? (st.st_mode & 07777 & ~0222) : ((st.st_mode & 07777) | S_IWUSR);
  // The handle's inode itself, whatever its name meanwhile leads to.
  const String self = "/proc/self/fd/" + std::to_string(fd.get());
  if (chmod(self.c_str(), mode) != 0) {
    logError("lockfile: Error #", errno);
    return 0;
  }
  return 1;
}

int64_t filesize(const HostFile& file) {
  struct stat st;
  if (const int err = statFile(file, st)) {
    logError("filesize: Error #", err);
    return -1;
  }
  return st.st_size;
}

String macromantostring(const Bytes& bytes) {
  String text;
  text.reserve(bytes.size());
  for (uint8_t b : bytes) {
    if (b < 0x80)
      text += static_cast<char>(b);
    else
      appendscalar(text, kMacRomanHigh[b - 0x80]);
  }
  return text;
}

int readwholefile(const HostFile& file, Bytes& out) {
  out.clear();
  // Without blocking: a pipe without a writer would wait for ever.
  const HostFd fd(hostopen(file, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return errno;
  return readwholefd(fd.get(), out);
}

int readwholefd(int fd, Bytes& out) {
  out.clear();
  const int err = readfdpieces(
      fd, [&out](size_t size) { out.reserve(size); },
      [&out](std::string_view piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
      });
  if (err != 0) out.clear();
  return err;
}

int readfilepieces(const HostFile& file, const HostPiece& take, const String& prefix) {
  const HostFd fd(hostopen(file, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  const int err = fd.valid() ? readfdpieces(fd.get(), nullptr, take) : errno;
  if (err != 0 && !prefix.empty()) logError(prefix, err);
  return err;
}

String getstringfromfile(const HostFile& file) {
  Bytes bytes;
  const int err = readwholefile(file, bytes);
  if (err != 0) {
    // Neither reading can succeed: one line for each attempt.
    logError("getstringfromfile: Error #", err);
    logError("getstringfromfile: Error #", err);
    return "";
  }
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (isvalidutf8(view)) return String(view);
  printlog("getstringfromfile: Error #The file is not valid UTF-8 text.");
  return macromantostring(bytes);
}

Bytes readfilebytes(const HostFile& file, const String& prefix) {
  Bytes bytes;
  if (const int err = readwholefile(file, bytes); err != 0) {
    logError(prefix, err);
    return {};
  }
  return bytes;
}

Bytes getbinaryfromfile(const HostFile& file) { return readfilebytes(file, "getbinaryfromfile: Error #"); }

Bytes gettextfromfile(const HostFile& file) { return readfilebytes(file, "gettextfromfile: Error #"); }

int64_t setstringtofile(const HostFile& file, const String& text) {
  return writeWholeFile(file, [&text](const HostPiece& put) { return put(text); }, "setstringtofile: Error #");
}

int64_t setstringtofile(const HostFile& file, const HostContent& content) {
  return writeWholeFile(file, content, "setstringtofile: Error #");
}

int64_t setbinarytofile(const HostFile& file, const Bytes& bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return writeWholeFile(file, [view](const HostPiece& put) { return put(view); }, "setbinarytofile: Error #");
}

int writecontentat(int folder, const String& name, const HostContent& content, const HostWriteStyle& style) {
  String kept;  // a file with several names is rewritten in itself only as the system saves
  const int err = WholeFileWrite(folder, name, content, style).run(kept);
  if (!kept.empty())
    printlog("writecontentat: The old content is kept in „" + hostfolderpath(folder) + kept + "“.");
  return err;
}

void hostuseunnamedfiles(bool use) { gUseUnnamedFiles.store(use, std::memory_order_relaxed); }

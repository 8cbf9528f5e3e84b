// Resolving host files beneath an open folder handle: openat2 with
// RESOLVE_BENEATH where the kernel has it, else (and for what openat2 cannot
// take: absolute links that point back inside, names shown in their mapped
// form) a walk that opens one component at a time with O_NOFOLLOW and
// follows links itself.
#include "tools/host_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "tools/never_destroyed.h"
#include "tools/paths.h"
#include "tools/unicode_text.h"

namespace {

// The kernel's own limit on links in one resolution.
constexpr int kMaxLinks = 40;

std::atomic<bool> gUseOpenat2{true};
// Set once openat2 turned out to be missing, so the walk is taken at once.
std::atomic<bool> gOpenat2Missing{false};

std::deque<String> components(const String& path) {
  std::deque<String> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == String::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

bool hasHighBytes(const String& text) {
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return true;
  return false;
}

// The host name whose shown form is the given name, when that is a name the
// host does not spell in UTF-8 (see hostdisplayname).
std::optional<String> hostNameOf(const String& shown) {
  if (!hasHighBytes(shown)) return std::nullopt;
  String raw;
  for (size_t i = 0; i < shown.size();) {
    const char32_t c = nextscalar(shown, i);
    if (c > 0xFF) return std::nullopt;
    raw += static_cast<char>(c);
  }
  if (isvalidutf8(raw)) return std::nullopt;
  return raw;
}

// The entry's name in the folder as the host spells it: the name itself, or
// the host name it shows when only that exists.
String spelledName(int folder, const String& name) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return name;
  if (const std::optional<String> raw = hostNameOf(name))
    if (fstatat(folder, raw->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return *raw;
  return name;
}

// The text of the link at (folder, name); empty name: the link fd itself.
int readLink(int folder, const char* name, String& target) {
  String buffer(4096, '\0');
  for (;;) {
    const ssize_t n = readlinkat(folder, name, buffer.data(), buffer.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      break;
    }
    if (buffer.size() >= 65536) return ENAMETOOLONG;
    buffer.resize(buffer.size() * 2);
  }
  if (buffer.empty()) return ENOENT;
  target = std::move(buffer);
  return 0;
}

// An absolute link target as a path beneath the folder, when it points
// inside it (by the folder's physical path or the path it was opened with).
std::optional<String> beneathFolder(const HostFolder& folder, const String& target) {
  const String full = withtrailingslash(target);
  for (const String* base : {&folder.physical(), &folder.path()})
    if (!base->empty() && full.compare(0, base->size(), *base) == 0)
      return target.substr(std::min(target.size(), base->size()));
  return std::nullopt;
}

// One resolution, a component at a time. chain_ holds the folders walked
// through, outermost (the base) first, so ".." is the previous one and can
// never leave the base of a path beneath a folder.
class Walk {
 public:
  explicit Walk(const HostFile& file) : file_(file) {}

  // 0 or an errno value; the file opened with the flags goes to opened.
  int run(int flags, HostFd& opened) {
    std::deque<String> todo = components(file_.Path);
    const bool folderOnly = file_.Path.empty() || file_.Path.back() == '/';
    if (const int err = start(!file_.beneath() && !file_.Path.empty() && file_.Path[0] == '/')) return err;
    while (!todo.empty()) {
      const String part = std::move(todo.front());
      todo.pop_front();
      if (part == ".") continue;
      if (part == "..") {
        if (const int err = up()) return err;
        continue;
      }
      const bool isLast = todo.empty() && !folderOnly;
      const String name = spelledName(current(), part);
      HostFd fd(openat(current(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      if (!fd.valid()) return errno;
      struct stat st;
      if (fstat(fd.get(), &st) != 0) return errno;
      if (S_ISLNK(st.st_mode)) {
        if (const int err = follow(fd.get(), todo)) return err;
        continue;
      }
      if (!isLast) {
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
        chain_.push_back(std::move(fd));
        continue;
      }
      if ((flags & O_DIRECTORY) != 0 && !S_ISDIR(st.st_mode)) return ENOTDIR;
      if ((flags & O_PATH) != 0) {
        opened = std::move(fd);
        return 0;
      }
      // Swapped for a link since the look: O_NOFOLLOW refuses it.
      opened = HostFd(openat(current(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
      return opened.valid() ? 0 : errno;
    }
    opened = HostFd(openat(current(), ".", flags | O_CLOEXEC));
    return opened.valid() ? 0 : errno;
  }

 private:
  int current() const { return chain_.back().get(); }

  int start(bool atRoot) {
    chain_.clear();
    if (file_.beneath())
      chain_.emplace_back(fcntl(file_.Folder.fd(), F_DUPFD_CLOEXEC, 0));
    else
      chain_.emplace_back(open(atRoot ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    return chain_.back().valid() ? 0 : errno;
  }

  int up() {
    if (chain_.size() > 1) {
      chain_.pop_back();
      return 0;
    }
    if (file_.beneath()) return EXDEV;
    HostFd parent(openat(current(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return errno;
    chain_.back() = std::move(parent);
    return 0;
  }

  // Puts the link's target in front of what is left to walk.
  int follow(int link, std::deque<String>& todo) {
    if (++links_ > kMaxLinks) return ELOOP;
    String target;
    if (const int err = readLink(link, "", target)) return err;
    if (target[0] == '/') {
      if (file_.beneath()) {
        const std::optional<String> inside = beneathFolder(file_.Folder, target);
        if (!inside) return EXDEV;
        target = *inside;
        chain_.resize(1);
      } else if (const int err = start(true)) {
        return err;
      }
    }
    std::deque<String> parts = components(target);
    // A link written "dir/" must lead to a folder.
    if (!target.empty() && target.back() == '/' && todo.empty()) parts.push_back(".");
    todo.insert(todo.begin(), parts.begin(), parts.end());
    return 0;
  }

  const HostFile& file_;
  std::vector<HostFd> chain_;
  int links_ = 0;
};

int walkOpen(const HostFile& file, int flags) {
  HostFd opened;
  if (const int err = Walk(file).run(flags, opened)) {
    errno = err;
    return -1;
  }
  return opened.release();
}

// openat2 beneath the folder; nothing when the walk has to answer instead.
std::optional<int> openBeneath(const HostFile& file, int flags) {
  if (!gUseOpenat2.load(std::memory_order_relaxed) || gOpenat2Missing.load(std::memory_order_relaxed))
    return std::nullopt;
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const char* path = file.Path.empty() ? "." : file.Path.c_str();
  int fd = -1;
  // EAGAIN: a rename elsewhere raced the lookup; the kernel asks to retry.
  for (int tries = 0; tries < 4; ++tries) {
    fd = static_cast<int>(syscall(SYS_openat2, file.Folder.fd(), path, &how, sizeof how));
    if (fd >= 0 || errno != EAGAIN) break;
  }
  if (fd >= 0) return fd;
  const int err = errno;
  if (err == ENOSYS) gOpenat2Missing.store(true, std::memory_order_relaxed);
  // EXDEV also stands for an absolute link, which may point back inside;
  // EINVAL for flags openat2 is stricter about than open.
  const bool walkAnswers = err == ENOSYS || err == EXDEV || err == EAGAIN || err == EINVAL ||
                           (err == ENOENT && hasHighBytes(file.Path));
  if (walkAnswers) return std::nullopt;
  errno = err;
  return -1;
}

// The folder part of a path (through its last "/") and the last component.
std::pair<String, String> splitLast(const String& path) {
  const size_t slash = path.rfind('/');
  if (slash == String::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

// ---- HostFd, HostFolder, HostFile --------------------------------------------------

HostFd& HostFd::operator=(HostFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

HostFd::~HostFd() {
  if (fd_ >= 0) close(fd_);
}

struct HostFolder::Handle {
  HostFd Fd;
  String Path;
  String Physical;
};

HostFolder HostFolder::open(const String& path) {
  if (path.empty()) return {};
  HostFd fd(hostopen(HostFile(path), O_PATH | O_DIRECTORY));
  if (!fd.valid()) return {};
  auto handle = std::make_shared<Handle>();
  String physical = hostfolderpath(fd.get());
  if (physical.empty()) {
    char* resolved = realpath(path.c_str(), nullptr);
    physical = resolved ? resolved : path;
    free(resolved);
  }
  handle->Fd = std::move(fd);
  handle->Path = withtrailingslash(path);
  handle->Physical = withtrailingslash(physical);
  HostFolder folder;
  folder.handle_ = std::move(handle);
  return folder;
}

int HostFolder::fd() const { return handle_ ? handle_->Fd.get() : AT_FDCWD; }

const String& HostFolder::path() const {
  // Never destroyed, as any thread may still ask while exit() runs.
  static const NeverDestroyed<String> none;
  return handle_ ? handle_->Path : *none;
}

const String& HostFolder::physical() const {
  static const NeverDestroyed<String> none;
  return handle_ ? handle_->Physical : *none;
}

HostFile::HostFile(HostFolder folder, const String& path) : Folder(std::move(folder)), Path(path) {
  if (Folder.valid()) Path.erase(0, std::min(Path.find_first_not_of('/'), Path.size()));
}

String HostFile::text() const { return beneath() ? Folder.path() + Path : Path; }

// ---- Resolution -------------------------------------------------------------------

int hostopen(const HostFile& file, int flags) {
  flags |= O_CLOEXEC;
  if (!file.beneath()) {
    const int fd = open(file.Path.c_str(), flags);
    if (fd >= 0 || errno != ENOENT || !hasHighBytes(file.Path)) return fd;
    return walkOpen(file, flags);
  }
  if (const std::optional<int> fd = openBeneath(file, flags)) return *fd;
  return walkOpen(file, flags);
}

int hostlocate(const HostFile& file, HostEntry& entry) {
  auto [folder, name] = splitLast(file.Path);
  if (name.empty() || name == "." || name == "..") return EISDIR;
  if (!file.beneath() && folder.empty()) folder = ".";
  HostFd fd(hostopen(HostFile(file.Folder, folder), O_PATH | O_DIRECTORY));
  if (!fd.valid()) return errno;
  entry.Name = spelledName(fd.get(), name);
  entry.Folder = std::move(fd);
  return 0;
}

int hostlocatetarget(const HostFile& file, HostEntry& entry) {
  HostFile current = file;
  for (int links = 0;; ++links) {
    if (const int err = hostlocate(current, entry)) return err;
    struct stat st;
    if (fstatat(entry.Folder.get(), entry.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT && links == 0 ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (links == kMaxLinks) return ELOOP;
    String target;
    if (const int err = readLink(entry.Folder.get(), entry.Name.c_str(), target)) return err;
    if (target[0] != '/') {
      current = HostFile(current.Folder, splitLast(current.Path).first + target);
    } else if (!current.beneath()) {
      current = HostFile(target);
    } else if (const std::optional<String> inside = beneathFolder(current.Folder, target)) {
      current = HostFile(current.Folder, *inside);
    } else {
      return EXDEV;
    }
  }
}

String hostfdpath(int fd) {
  const String link = "/proc/self/fd/" + std::to_string(fd);
  String path;
  if (readLink(AT_FDCWD, link.c_str(), path) != 0 || path[0] != '/') return "";
  return path;
}

String hostfolderpath(int fd) {
  const String path = hostfdpath(fd);
  return path.empty() ? path : withtrailingslash(path);
}

String hostdisplayname(const String& hostname) {
  if (isvalidutf8(hostname)) return hostname;
  String shown;
  for (char c : hostname) appendscalar(shown, static_cast<uint8_t>(c));
  return shown;
}

String hostdisplaypath(const String& hostpath) {
  if (isvalidutf8(hostpath)) return hostpath;
  String shown;
  size_t start = 0;
  for (;;) {
    const size_t slash = hostpath.find('/', start);
    shown += hostdisplayname(hostpath.substr(start, slash - start));
    if (slash == String::npos) return shown;
    shown += '/';
    start = slash + 1;
  }
}

void hostuseopenat2(bool use) { gUseOpenat2.store(use, std::memory_order_relaxed); }

#include "asmtool/object_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tools/host_folder.h"
#include "tools/log.h"

namespace {

using Quitting = std::function<bool()>;

// How long one wait lasts before the quit is looked at again.
constexpr int kWaitSliceMs = 5;

void SleepSlice() {
  const timespec slice{0, kWaitSliceMs * 1'000'000L};
  nanosleep(&slice, nullptr);
}

// The piece through the descriptor, which may be non-blocking: a full pipe
// is waited on in slices. 0 or an errno value (ECANCELED for a quit).
int WriteSliced(int fd, std::string_view piece, const Quitting& quitting) {
  while (!piece.empty()) {
    if (quitting()) return ECANCELED;
    const ssize_t n = write(fd, piece.data(), piece.size());
    if (n >= 0) {
      piece.remove_prefix(static_cast<size_t>(n));
    } else if (errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      (void)poll(&ready, 1, kWaitSliceMs);  // whatever it says, the write tells
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int WriteContent(int fd, const HostContent& content, const Quitting& quitting) {
  int err = 0;
  const bool whole = content([&](std::string_view piece) {
    err = WriteSliced(fd, piece, quitting);
    return err == 0;
  });
  return err != 0 ? err : whole ? 0 : EIO;
}

// A device or a FIFO has no old content to keep: the text goes straight
// through. A FIFO without a reader is opened again every few milliseconds
// until one comes (as any writer waits for it) or a quit is asked for.
int WriteThrough(const std::string& path, bool fifo, const HostContent& content, const Quitting& quitting) {
  for (;;) {
    const HostFd fd(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.valid()) return WriteContent(fd.get(), content, quitting);
    if (errno != EINTR && !(fifo && errno == ENXIO)) return errno;
    if (quitting()) return ECANCELED;
    SleepSlice();
  }
}

// The file that standard output or standard error already writes to
// ("/dev/stdout" of a run whose output goes to a log): the text goes through
// that descriptor, after what it holds, instead of replacing the log.
int StandardDescriptorOf(const struct stat& file) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) return fd;
  }
  return -1;
}

bool IsSource(const struct stat& file, std::span<const asm_FileId> sourceFiles) {
  return std::ranges::find(sourceFiles, asm_FileId{file.st_dev, file.st_ino, true}) != sourceFiles.end();
}

// A regular file, new or replacing the old one: the name is looked at in
// the folder it will be written in, through that folder's handle, so what
// the check sees is what the write replaces, whatever ".." or a link on the
// path leads to. Like a compiler's output it is a new file: the folder's
// permissions decide, not the old file's (a read-only output is replaced),
// and the umask sets its mode. A link leads to the file it names, which is
// replaced in its own folder: the link stays a link.
int WriteFile(const std::string& path, const HostContent& content, std::span<const asm_FileId> sourceFiles,
              const Quitting& quitting, bool& isSource) {
  HostEntry entry;
  if (const int err = hostlocatetarget(HostFile(path), entry)) return err;
  struct stat old;
  if (fstatat(entry.Folder.get(), entry.Name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && IsSource(old, sourceFiles)) {
    isSource = true;
    return 0;
  }
  const HostContent stoppable = [&](const HostPiece& put) {
    return content([&](std::string_view piece) { return !quitting() && put(piece); });
  };
  return writecontentat(entry.Folder.get(), entry.Name, stoppable, {.NewFile = true, .Cancelled = quitting});
}

// 0 or an errno value; isSource set instead when the output is one of the
// source files.
int Write(const std::string& path, const HostContent& content, std::span<const asm_FileId> sourceFiles,
          const Quitting& quitting, bool& isSource) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    // A name that ends as a folder ("new/", "sub/..") with nothing there.
    const int err = WriteFile(path, content, sourceFiles, quitting, isSource);
    return err == EISDIR ? ENOENT : err;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return WriteThrough(path, S_ISFIFO(st.st_mode), content, quitting);
  if (const int fd = StandardDescriptorOf(st); fd >= 0) {
    isSource = IsSource(st, sourceFiles);
    return isSource ? 0 : WriteContent(fd, content, quitting);
  }
  return WriteFile(path, content, sourceFiles, quitting, isSource);
}

}  // namespace

std::string asmtool_WriteOutput(const std::string& path, const HostContent& content,
                                std::span<const asm_FileId> sourceFiles, const std::function<bool()>& quitting) {
  bool isSource = false;
  const int err = Write(path, content, sourceFiles, quitting, isSource);
  // The source would be lost, and with it what the object was made from.
  if (isSource) return "Objectfile would replace a source file: " + path;
  return err == 0 ? "" : "cannot write " + path + ": " + errortext(err);
}

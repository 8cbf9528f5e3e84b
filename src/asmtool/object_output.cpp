#include "asmtool/object_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "assembler/source_reader.h"
#include "tools/host_folder.h"
#include "tools/log.h"

namespace {

namespace fs = std::filesystem;

// The whole content through the descriptor; 0 or an errno value.
int WriteContent(int fd, const HostContent& content) {
  int err = 0;
  const bool whole = content([&](std::string_view piece) {
    while (!piece.empty()) {
      const ssize_t n = write(fd, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        return false;
      }
      piece.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  });
  return err != 0 ? err : whole ? 0 : EIO;
}

// A device or a FIFO has no old content to keep: the text goes straight
// through (a FIFO waits for its reader, as for any writer).
int WriteThrough(const std::string& path, const HostContent& content) {
  const HostFd fd(open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  return fd.valid() ? WriteContent(fd.get(), content) : errno;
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

// A new file, complete and on disk in the target's folder before it takes
// the target's name, so a failed write leaves the old output whole. Like a
// compiler's output it is a new file: the folder's permissions decide, not
// the old file's (a read-only output is replaced), and the umask sets its
// mode.
int WriteReplacing(const fs::path& target, const HostContent& content) {
  std::string temp;
  HostFd fd;
  for (int tries = 0; tries < 100 && !fd.valid(); ++tries) {
    temp = target.parent_path() / (".korvel_asm-" + std::to_string(getpid()) + "-" + std::to_string(tries));
    fd = HostFd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid() && errno != EEXIST) return errno;
  }
  if (!fd.valid()) return EEXIST;
  int err = WriteContent(fd.get(), content);
  if (err == 0 && fsync(fd.get()) != 0) err = errno;
  if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) unlink(temp.c_str());
  return err;
}

// Nothing there yet: a new file, in new folders when they are missing. A
// link to nothing is not written through, as cp does not.
int WriteNew(const std::string& path, const HostContent& content) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return ENOENT;
  std::error_code ec;
  const fs::path file = fs::absolute(path, ec);
  if (!ec) fs::create_directories(file.parent_path(), ec);
  return ec ? ec.value() : WriteReplacing(file, content);
}

// 0 or an errno value. A link leads to the file it names, which is
// replaced in its own folder: the link stays a link.
int Write(const std::string& path, const HostContent& content) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? WriteNew(path, content) : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return WriteThrough(path, content);
  if (const int fd = StandardDescriptorOf(st); fd >= 0) return WriteContent(fd, content);
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  return ec ? ec.value() : WriteReplacing(target, content);
}

}  // namespace

std::string asmtool_WriteOutput(const std::string& path, const HostContent& content,
                                std::span<const asm_FileId> sourceFiles) {
  // The source would be lost, and with it what the object was made from.
  if (std::ranges::find(sourceFiles, asm_FileIdOf(path)) != sourceFiles.end())
    return "Objectfile would replace a source file: " + path;
  const int err = Write(path, content);
  return err == 0 ? "" : "cannot write " + path + ": " + errortext(err);
}

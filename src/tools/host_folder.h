// Host files named relative to an open handle of a folder.
//
// A HostFile is either a plain host path (no folder: the path is taken as the
// host takes it) or a path beneath a HostFolder, an open handle of a folder
// that emulated programs may reach. A path beneath a folder is resolved by
// the kernel relative to the handle at the moment of each use (openat2 with
// RESOLVE_BENEATH, or, where the kernel lacks it, a component-by-component
// openat walk with O_NOFOLLOW): "..", absolute names and links can never lead
// out of the folder, whatever is swapped in between two calls, because no
// checked path string is ever walked again.
//
// How a caller works with files under an allowed folder:
//   - Get the HostFile of a name: FSResolvePath (filesystem/root_folder.h)
//     for a name an emulated program gives, FSConfinePath for a full path;
//     or build one from a folder handle: HostFile(folder, "sub/name.txt").
//   - Read: getbinaryfromfile, gettextfromfile, getstringfromfile and
//     filesize (tools/hostfile.h) take the HostFile. They read regular files
//     only, open them without blocking and fail on a pipe, socket or device.
//   - Create or replace: setbinarytofile / setstringtofile write a temporary
//     file in the target's folder and move it over the old one; a target that
//     is not a regular file is refused and keeps its kind. Links are followed
//     only to an existing regular file beneath the folder; nothing is created
//     through a link.
//   - Test, delete, rename, lock: pathkind, hostkind, deletefile, renamefile
//     (a plain new name, tested inside the file's folder), lockfile.
//   - Anything else: hostopen gives a descriptor of the file itself, and
//     hostlocate the folder that holds an entry plus the entry's name, for
//     the *at system calls. Never rebuild a path string from either.
// A String converts to a plain HostFile, so host paths the user chose (the
// resources, panels, the assembler's source) go through the same tools.
#pragma once

#include <sys/types.h>

#include <memory>

#include "tools/bytes.h"

// An open file descriptor, closed when the owner goes.
class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  HostFd(HostFd&& other) noexcept : fd_(other.release()) {}
  HostFd& operator=(HostFd&& other) noexcept;
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;
  ~HostFd();

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// A shared handle of an open folder (O_PATH). Copies share the handle; it is
// closed when the last copy goes.
class HostFolder {
 public:
  HostFolder() = default;
  // Opens the folder at the path (links followed); an empty handle when it is
  // not a folder that can be opened.
  static HostFolder open(const String& path);

  bool valid() const { return handle_ != nullptr; }
  // The descriptor; AT_FDCWD for an empty handle.
  int fd() const;
  // The path it was opened with and its physical path at that moment, each
  // ending in "/" ("" for an empty handle).
  const String& path() const;
  const String& physical() const;

 private:
  struct Handle;
  std::shared_ptr<const Handle> handle_;
};

// A host file: a plain host path, or a path beneath a folder handle.
struct HostFile {
  HostFolder Folder;  // empty: Path is a plain host path
  String Path;        // beneath Folder: relative to it ("" is the folder)

  HostFile() = default;
  HostFile(const String& path) : Path(path) {}
  HostFile(const char* path) : Path(path) {}
  // Leading "/" of a path beneath a folder are dropped: a name is appended
  // to the folder as "folder//name" would be.
  HostFile(HostFolder folder, const String& path);

  bool beneath() const { return Folder.valid(); }
  // The file's path as text, for log lines and tests: the folder's path
  // followed by the relative path.
  String text() const;
};

// Opens the file with the open flags (O_CLOEXEC is added), following links;
// beneath a folder nothing outside it is ever opened. A descriptor, or -1
// with errno set: EXDEV when the path leads out of the folder.
int hostopen(const HostFile& file, int flags);

// The folder that holds the file's entry (links in the folder part followed,
// beneath the folder) and the entry's name as the host spells it; the last
// component is taken as it stands, so a link stays a link. 0, or an errno
// value: EISDIR when the path names a folder itself ("", "x/", "..").
struct HostEntry {
  HostFd Folder;
  String Name;
};
int hostlocate(const HostFile& file, HostEntry& entry);

// The same, but a link in the last place is followed (beneath the folder)
// until an entry that is no link, or a missing name, is reached. A link
// whose target is missing gives ENOENT: nothing is created through a link.
int hostlocatetarget(const HostFile& file, HostEntry& entry);

// The physical path of an open file or folder ("" when the host does not
// tell); hostfolderpath adds the "/" of a folder.
String hostfdpath(int fd);
String hostfolderpath(int fd);

// The name under which a host entry is shown: the name itself when it is
// UTF-8, else each byte read as the character of that code (U+0000 + b), so
// that an emulated program, whose names are such byte strings, is given the
// host's own bytes. hostopen and hostlocate find an entry by this name too.
String hostdisplayname(const String& hostname);
// The same for each component of a path.
String hostdisplaypath(const String& hostpath);

// Tests: false resolves beneath folders by the openat walk alone, as on a
// kernel without openat2; true (the default) uses openat2 where it works.
void hostuseopenat2(bool use);

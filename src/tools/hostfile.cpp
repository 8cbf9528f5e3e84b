#include "tools/hostfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/log.h"
#include "tools/paths.h"
#include "tools/unicode_text.h"

namespace {

String errorText(int code) { return std::system_category().message(code); }

void logError(std::string_view prefix, int code) { printlog(String(prefix) + errorText(code)); }

// A locked file has all write bits cleared; our tools refuse to change it,
// whoever runs them (root would be let through by the kernel).
bool isLocked(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// The item itself (a link is never locked).
bool itemIsLocked(const String& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && isLocked(st);
}

// A plain file name: no folder part, no NUL, not "." or "..".
bool isPlainName(const String& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == String::npos &&
         name.find('\0') == String::npos;
}

bool sameFile(const String& a, const String& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Moves from to to, never replacing an existing item; 0 or an errno value.
int moveNoReplace(const String& from, const String& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system without the no-replace move: a hard link is made only when
  // the name is free.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) != 0) {
    err = errno;
    unlink(to.c_str());
    return err;
  }
  return 0;
}

// Reads the whole file; 0 or an errno value.
int readWholeFile(const String& path, Bytes& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      out.clear();
      return err;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  close(fd);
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

// Writes the bytes to a new file in the target's folder and moves it over the
// target, so a failed write never destroys the old file. 0 or an errno value.
int writeWholeFile(const String& path, const uint8_t* data, size_t size) {
  // Write through a link to the file it names, keeping the link.
  String target = path;
  struct stat lst;
  if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved) {
      target = resolved;
      free(resolved);
    }
  }
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists) {
    if (S_ISDIR(old.st_mode)) return EISDIR;
    if (isLocked(old)) return EPERM;
  }
  const String folder = parentpath(target);
  String temp = (folder.empty() ? String("./") : folder) + ".korvel-save-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int err = writeAll(fd, data, size);
  if (err == 0) {
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (fchmod(fd, mode) != 0) err = errno;
    if (exists && geteuid() == 0) (void)!fchown(fd, old.st_uid, old.st_gid);
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) unlink(temp.c_str());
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

// The home folder from the password database, else $HOME, else "/".
String homeFolder() {
  std::vector<char> buffer(16384);
  struct passwd pw, *found = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0])
    return found->pw_dir;
  if (const char* home = getenv("HOME"); home && home[0]) return home;
  return "/";
}

const char* xdgKey(HostUserFolder which) {
  switch (which) {
    case HostUserFolder::Desktop: return "XDG_DESKTOP_DIR";
    case HostUserFolder::Documents: return "XDG_DOCUMENTS_DIR";
    case HostUserFolder::Downloads: return "XDG_DOWNLOAD_DIR";
    case HostUserFolder::Pictures: return "XDG_PICTURES_DIR";
    case HostUserFolder::Music: return "XDG_MUSIC_DIR";
    case HostUserFolder::Movies: return "XDG_VIDEOS_DIR";
    case HostUserFolder::Home: break;
  }
  return nullptr;
}

// The folder configured in <home>/.config/user-dirs.dirs; "" when none is.
// Lines read KEY="$HOME/name" or KEY="/absolute/path".
String xdgFolder(const String& home, HostUserFolder which) {
  const char* key = xdgKey(which);
  if (!key) return "";
  std::ifstream file(home + "/.config/user-dirs.dirs");
  std::string line;
  const String lead = String(key) + "=\"";
  while (std::getline(file, line)) {
    if (line.rfind(lead, 0) != 0) continue;
    const size_t close = line.find('"', lead.size());
    if (close == std::string::npos) continue;
    String value = line.substr(lead.size(), close - lead.size());
    if (value.rfind("$HOME", 0) == 0)
      value = home + value.substr(5);
    else if (value.empty() || value.front() != '/')
      continue;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
  }
  return "";
}

}  // namespace

int64_t pathkind(const String& path) {
  if (path.empty()) return -1;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

int64_t deletefile(const String& path) {
  if (pathkind(path) != 1) return -1;
  if (itemIsLocked(path)) {
    logError("deletefile: Error #", EPERM);
    return 0;
  }
  if (unlink(path.c_str()) != 0) {
    logError("deletefile: Error #", errno);
    return 0;
  }
  return 1;
}

int64_t renamefile(const String& path, const String& newname) {
  if (pathkind(path) != 1) return -1;
  if (!isPlainName(newname)) {
    logError("renamefile: Error #", EINVAL);
    return 0;
  }
  const String target = parentpath(path) + newname;
  if (target == path) return 1;
  // Another name for the same file (a case-insensitive file system) is no
  // obstacle; any other item is.
  const bool sameItem = pathkind(target) != 0 && sameFile(path, target);
  if (pathkind(target) != 0 && !sameItem) return -2;
  if (itemIsLocked(path)) {
    logError("renamefile: Error #", EPERM);
    return 0;
  }
  int err = 0;
  if (!sameItem) {
    err = moveNoReplace(path, target);
  } else {
    // The target name finds the file itself: step over a free temporary name.
    err = EEXIST;
    for (int i = 0; i < 10 && err == EEXIST; ++i) {
      const String temp = parentpath(path) + ".korvel-rename-" + std::to_string(getpid()) + "-" +
                          std::to_string(i);
      err = moveNoReplace(path, temp);
      if (err != 0) continue;
      err = moveNoReplace(temp, target);
      if (err != 0) {
        rename(temp.c_str(), path.c_str());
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

int64_t lockfile(const String& path, bool lock) {
  if (pathkind(path) != 1) return -1;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    logError("lockfile: Error #", errno);
    return 0;
  }
  const mode_t mode = lock ? (st.st_mode & 07777 & ~0222) : ((st.st_mode & 07777) | S_IWUSR);
  if (chmod(path.c_str(), mode) != 0) {
    logError("lockfile: Error #", errno);
    return 0;
  }
  return 1;
}

int64_t filesize(const String& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    logError("filesize: Error #", errno);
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

String getstringfromfile(const String& path) {
  Bytes bytes;
  const int err = readWholeFile(path, bytes);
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

Bytes readfilebytes(const String& path, const String& prefix) {
  Bytes bytes;
  if (const int err = readWholeFile(path, bytes); err != 0) {
    logError(prefix, err);
    return {};
  }
  return bytes;
}

Bytes getbinaryfromfile(const String& path) { return readfilebytes(path, "getbinaryfromfile: Error #"); }

Bytes gettextfromfile(const String& path) { return readfilebytes(path, "gettextfromfile: Error #"); }

int64_t setstringtofile(const String& path, const String& text) {
  const int err = writeWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (err != 0) logError("setstringtofile: Error #", err);
  return err;
}

int64_t setbinarytofile(const String& path, const Bytes& bytes) {
  const int err = writeWholeFile(path, bytes.data(), bytes.size());
  if (err != 0) logError("setbinarytofile: Error #", err);
  return err;
}

String hostuserfolderin(const String& home, HostUserFolder which) {
  const String configured = xdgFolder(home, which);
  return configured.empty() ? home : configured;
}

String hostuserfolder(HostUserFolder which) { return hostuserfolderin(homeFolder(), which); }

String downloadsfolderin(const String& home) {
  const String configured = xdgFolder(home, HostUserFolder::Downloads);
  // Without a configured Downloads folder it is taken to be in the home folder.
  if (configured.empty()) return home.back() == '/' ? home : home + "/";
  return parentpath(configured);
}

String downloadsfolder() { return downloadsfolderin(homeFolder()); }

// The catalogue model: entry records of host paths and folder listings.
#include "filesystem/catalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unordered_map>

#include "tools/byte_strings.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/paths.h"

namespace {

// Used once, to start f_DefaultFolder; the trailing slash lets names be appended directly.
String desktopFolder() { return hostuserfolder(HostUserFolder::Desktop) + "/"; }

f_Time timeOf(int64_t seconds, int64_t nanoseconds) {
  // duration_cast truncates the nanoseconds to f_Time's resolution.
  return f_Time(std::chrono::duration_cast<f_Time::duration>(std::chrono::seconds(seconds) +
                                                             std::chrono::nanoseconds(nanoseconds)));
}

struct KindRow {
  const char* Kind;
  int64_t KindNum;
  const char* FileType;
};

// By the file system's type of the entry; regular files get their code from
// the extension instead.
KindRow kindOf(mode_t mode) {
  if (S_ISREG(mode)) return {"NSFileTypeRegular", 1, ""};
  if (S_ISDIR(mode)) return {"NSFileTypeDirectory", 2, "DIR "};
  if (S_ISLNK(mode)) return {"NSFileTypeSymbolicLink", 3, "SYM "};
  if (S_ISSOCK(mode)) return {"NSFileTypeSocket", 4, "SOC "};
  if (S_ISCHR(mode)) return {"NSFileTypeCharacterSpecial", 5, "CHR "};
  if (S_ISBLK(mode)) return {"NSFileTypeBlockSpecial", 6, "BLK "};
  // Any other type, a FIFO among them, gets KindNum 0 and "ILL ".
  return {"NSFileTypeUnknown", 0, "ILL "};
}

// Folders of the recursive load in progress, outermost first, so a link
// back into its own chain is not followed again.
std::vector<std::pair<dev_t, ino_t>>& gLoadChain = *new std::vector<std::pair<dev_t, ino_t>>();

bool inLoadChain(const HostFile& folder) {
  // O_PATH needs no read permission on the folder. A folder that cannot be opened or stat'ed
  // counts as outside the chain, so the load goes on into it.
  const HostFd fd(hostopen(folder, O_PATH | O_DIRECTORY));
  struct stat st;
  if (!fd.valid() || fstat(fd.get(), &st) != 0) return false;
  return std::find(gLoadChain.begin(), gLoadChain.end(), std::pair{st.st_dev, st.st_ino}) != gLoadChain.end();
}

// An empty path stays empty rather than becoming "/".
String withSlash(const String& path) { return path.empty() || path.back() == '/' ? path : path + "/"; }

// The names in an open folder, "." and ".." left out; 0 or an errno value.
int listNames(int folder, std::vector<String>& names) {
  // A duplicate goes to fdopendir because closedir closes the descriptor it was given; the
  // caller's HostFd keeps the original. If fcntl fails, fdopendir fails too and its errno is
  // returned.
  DIR* dir = fdopendir(fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!dir) return errno;
  // Cleared so that readdir's end of listing, which leaves errno alone, is told apart from a
  // readdir error, which sets it.
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const String name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int err = errno;
  closedir(dir);
  return err;
}

struct ListedName {
  String Shown;  // the name the program is given
  String Host;   // the host's own spelling
};

// The names sorted by their shown form, lower-cased, with the catalogue's
// quicksort.
std::vector<ListedName> sortedNames(const std::vector<String>& names) {
  std::vector<String> shown;
  // A multimap, since two host names may have the same shown form; each lookup below erases its
  // match, so such names each get their own host spelling.
  std::unordered_multimap<String, String> hostOf;
  for (const String& name : names) {
    shown.push_back(hostdisplayname(name));
    hostOf.emplace(shown.back(), name);
  }
  // sortstringpairs takes inclusive bounds, and lists under two names need no sorting.
  if (shown.size() >= 2) sortstringpairs(0, static_cast<int64_t>(shown.size()) - 1, shown);
  std::vector<ListedName> sorted;
  for (String& name : shown) {
    const auto host = hostOf.find(name);
    // find always succeeds: each shown name was put in once and is taken out once.
    sorted.push_back({std::move(name), host->second});
    hostOf.erase(host);
  }
  return sorted;
}

}  // namespace

// Never destroyed, as the program thread and the dialogs may still use them
// while exit() runs.
std::vector<f_CatItem>& f_CatList = *new std::vector<f_CatItem>();
// 0 empty, 1 loaded, -1 a listing error, -2 a missing path, as set by f_CatEmpty and
// f_CatLoadFolder.
int64_t f_CatState = 0;
int64_t f_CatCount = 0;
String& f_CatPath = *new String();
String& f_CatFilter = *new String();
// f_CatEmpty sets -1, which selectedItem treats as no selection.
int64_t f_CatSelected = 0;
int64_t f_CatScroll = 0;
String& f_DefaultFolder = *new String(desktopFolder());
int64_t f_CatWidth = 0, f_CatLeft = 0, f_CatTop = 0, f_CatBottom = 0, f_CatLines = 0;
bool f_CatDirAccept = false;
int64_t f_CatClickIndex = 0, f_CatClickTime = 0;

// Day, month and year, then the 24-hour time, in the local time zone.
String f_DateString(f_Time time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

f_CatItem f_FileAttributes(const String& path) {
  if (path.empty()) {
    printlog("f_FileAttributes: Error #" + errortext(ENOENT));
    return {};
  }
  // Paths are taken relative to the working folder; the item shows the last component's display
  // name and gets the parent as its Path.
  return f_EntryAttributes(AT_FDCWD, path, hostdisplayname(lastpathcomponent(path)), parentpath(path));
}

f_CatItem f_EntryAttributes(int folder, const String& hostName, const String& name, const String& path) {
  f_CatItem item;
  struct statx sx;
  // A symbolic link is described itself, so it gets KindNum 3; with an empty hostName,
  // AT_EMPTY_PATH describes the folder descriptor itself.
  const int flags = AT_SYMLINK_NOFOLLOW | (hostName.empty() ? AT_EMPTY_PATH : 0);
  if (statx(folder, hostName.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    printlog("f_FileAttributes: Error #" + errortext(errno));
    // On failure the item keeps its defaults, Name and Path left unset.
    return item;
  }
  item.Name = name;
  item.Path = path;
  const KindRow kind = kindOf(sx.stx_mode);
  item.Kind = kind.Kind;
  item.KindNum = kind.KindNum;
  if (kind.KindNum == 1) {
    // No HFS codes here: the type comes from the extension.
    item.FileType = filetypeofextension(fileextension(item.Name));
    item.FileCreator = fourcharstring(0);
  } else {
    item.FileType = kind.FileType;
    item.FileCreator = "----";
  }
  item.Size = static_cast<int64_t>(sx.stx_size);
  item.Modified = timeOf(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  // The creation time is used only when the file system reports it; otherwise it equals the
  // modification time.
  item.Created = (sx.stx_mask & STATX_BTIME) ? timeOf(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                             : item.Modified;
  item.CreatedStr = f_DateString(item.Created);
  item.ModifiedStr = f_DateString(item.Modified);
  // Locked means the owner may not write (links carry no lock of their own).
  item.ReadOnly = kind.KindNum != 3 && (sx.stx_mode & S_IWUSR) == 0;
  item.Invisible = ishiddenfilename(item.Name);
  // Aliases are either files whose extension maps to "fdrp" or symbolic links.
  item.Alias = item.FileType == "fdrp" || item.FileType == "SYM ";
  return item;
}

void f_CatEmpty() {
  f_CatList.clear();
  f_CatState = 0;
  f_CatCount = 0;
  f_CatScroll = 0;
  f_CatSelected = -1;
}

void f_CatLoad(const String& path, bool recurse, bool showInvisible, bool showAliases,
               const String& filter) {
  // Items are appended to f_CatList, which is not cleared here; f_CatEmpty does that.
  f_CatLoadFolder(HostFile(path), path, recurse, showInvisible, showAliases, filter);
}

void f_CatLoadFolder(const HostFile& folder, const String& path, bool recurse, bool showInvisible,
                     bool showAliases, const String& filter) {
  HostFd fd(hostopen(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK));
  if (!fd.valid()) {
    // These errors count as a missing path (-2); all others as a general error (-1).
    if (errno == ENOENT || errno == ENOTDIR || errno == EXDEV || errno == ELOOP) {
      printlog("f_CatLoad: Path '" + path + "' does not exist.");
      f_CatState = -2;
    } else {
      printlog("f_CatLoad: Error #" + errortext(errno));
      f_CatState = -1;
    }
    return;
  }
  std::vector<String> names;
  if (const int err = listNames(fd.get(), names)) {
    printlog("f_CatLoad: Error #" + errortext(err));
    f_CatState = -1;
    return;
  }
  struct stat self;
  const bool known = fstat(fd.get(), &self) == 0;
  // Pushed only when fstat succeeded and popped under the same test, so the chain stays balanced;
  // the early returns above come before the push.
  if (known) gLoadChain.push_back({self.st_dev, self.st_ino});
  for (const ListedName& name : sortedNames(names)) {
    // Entries the process cannot read are skipped without a report; for a link, its own access is
    // checked, not its target's.
    if (faccessat(fd.get(), name.Host.c_str(), R_OK, AT_SYMLINK_NOFOLLOW) != 0) continue;
    f_CatItem item = f_EntryAttributes(fd.get(), name.Host, name.Shown, path);
    // Inside the volumes folder only folders and links are listed, and the alias, invisible and
    // type filters do not apply.
    if (item.Path == f_VolumesFolder) {
      const bool listed = item.KindNum == 2 || item.KindNum == 3;
      printlog("f_CatLoad: Volume „" + item.Name + "“ of type „" + item.FileType + "“ " +
               (listed ? "added to list" : "ignored"));
      if (listed) f_CatList.push_back(item);
    } else if ((showAliases || !item.Alias) && (showInvisible || !item.Invisible) &&
               namefiltermatch(item.FileType, filter)) {
      f_CatList.push_back(item);
    }
    if (recurse && (item.KindNum == 2 || item.KindNum == 3)) {
      // The descent follows folders and links even when they were filtered out. The host path uses
      // the host spelling, while the item Path passed down uses the shown name.
      const HostFile child(folder.Folder, withSlash(folder.Path) + name.Host + "/");
      // Only a link back into the current chain is refused; a folder reached along two different
      // chains is loaded twice.
      if (!inLoadChain(child))
        f_CatLoadFolder(child, item.Path + item.Name + "/", true, showInvisible, showAliases, filter);
    }
  }
  if (known) gLoadChain.pop_back();
  // Nested calls set these as well, but the outermost call finishes last, so its path and filter
  // remain, and the count covers every item appended.
  f_CatFilter = filter;
  f_CatPath = path;
  f_CatCount = static_cast<int64_t>(f_CatList.size());
  f_CatState = 1;
}

int64_t f_CatFind(const String& name) {
  // The first item whose shown Name matches exactly, or -1.
  for (size_t i = 0; i < f_CatList.size(); ++i)
    if (f_CatList[i].Name == name) return static_cast<int64_t>(i);
  return -1;
}

namespace {

const f_CatItem* selectedItem() {
  // Nothing is selected unless a load succeeded and the index lies within the list.
  if (f_CatState != 1 || f_CatSelected < 0 || f_CatSelected >= static_cast<int64_t>(f_CatList.size()))
    return nullptr;
  return &f_CatList[static_cast<size_t>(f_CatSelected)];
}

}  // namespace

std::optional<String> f_CatSelectedPath() {
  if (const f_CatItem* item = selectedItem()) return item->Path;
  return std::nullopt;
}

std::optional<String> f_CatSelectedName() {
  if (const f_CatItem* item = selectedItem()) return item->Name;
  return std::nullopt;
}

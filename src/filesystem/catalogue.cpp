// The catalogue model: entry records of host paths and folder listings.
#include "filesystem/catalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "tools/byte_strings.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/paths.h"

namespace {

String desktopFolder() { return hostuserfolder(HostUserFolder::Desktop) + "/"; }

String errorDescription(int code) { return std::strerror(code); }

f_Time timeOf(int64_t seconds, int64_t nanoseconds) {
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
  return {"NSFileTypeUnknown", 0, "ILL "};
}

// Physical folders of the recursive load in progress, outermost first, so a
// link back into its own chain is not followed again.
std::vector<String> gLoadChain;

}  // namespace

std::vector<f_CatItem> f_CatList;
int64_t f_CatState = 0;
int64_t f_CatCount = 0;
String f_CatPath;
String f_CatFilter;
int64_t f_CatSelected = 0;
int64_t f_CatScroll = 0;
String f_DefaultFolder = desktopFolder();
int64_t f_CatWidth = 0, f_CatLeft = 0, f_CatTop = 0, f_CatBottom = 0, f_CatLines = 0;
bool f_CatDirAccept = false;
int64_t f_CatClickIndex = 0, f_CatClickTime = 0;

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
  f_CatItem item;
  struct statx sx;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    printlog("f_FileAttributes: Error #" + errorDescription(errno));
    return item;
  }
  item.Name = lastpathcomponent(path);
  item.Path = parentpath(path);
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
  item.Created = (sx.stx_mask & STATX_BTIME) ? timeOf(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec)
                                             : item.Modified;
  item.CreatedStr = f_DateString(item.Created);
  item.ModifiedStr = f_DateString(item.Modified);
  // Locked means the owner may not write (links carry no lock of their own).
  item.ReadOnly = kind.KindNum != 3 && (sx.stx_mode & S_IWUSR) == 0;
  item.Invisible = ishiddenfilename(item.Name);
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
  if (pathkind(path) != 2) {
    printlog("f_CatLoad: Path '" + path + "' does not exist.");
    f_CatState = -2;
    return;
  }
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    printlog("f_CatLoad: Error #" + errorDescription(errno));
    f_CatState = -1;
    return;
  }
  std::vector<String> names;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const String name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int readError = errno;
  closedir(dir);
  if (readError != 0) {
    printlog("f_CatLoad: Error #" + errorDescription(readError));
    f_CatState = -1;
    return;
  }
  if (names.size() >= 2) sortstringpairs(0, static_cast<int64_t>(names.size()) - 1, names);

  char* physical = realpath(path.c_str(), nullptr);
  gLoadChain.push_back(physical ? physical : path);
  free(physical);
  for (const String& name : names) {
    const String entryPath = path + name;
    if (access(entryPath.c_str(), R_OK) != 0) continue;
    f_CatItem item = f_FileAttributes(entryPath);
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
      const String folder = item.Path + item.Name + "/";
      char* target = realpath(folder.c_str(), nullptr);
      const bool loops = target && std::find(gLoadChain.begin(), gLoadChain.end(), String(target)) !=
                                       gLoadChain.end();
      free(target);
      if (!loops) f_CatLoad(folder, true, showInvisible, showAliases, filter);
    }
  }
  gLoadChain.pop_back();
  f_CatFilter = filter;
  f_CatPath = path;
  f_CatCount = static_cast<int64_t>(f_CatList.size());
  f_CatState = 1;
}

int64_t f_CatFind(const String& name) {
  for (size_t i = 0; i < f_CatList.size(); ++i)
    if (f_CatList[i].Name == name) return static_cast<int64_t>(i);
  return -1;
}

namespace {

const f_CatItem* selectedItem() {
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

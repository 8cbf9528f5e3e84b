// Root folder choice, FSPrefix and the path resolver.
#include "filesystem/root_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "filesystem/catalogue.h"
#include "filesystem/file_table.h"
#include "tools/host.h"
#include "tools/hostfile.h"
#include "tools/log.h"

String FSPrefix;

namespace {

// The root folder of the latest initialisation and the folders the user
// picked; the dialogs may add one from another thread than the file calls.
std::mutex gAllowedLock;
String gRootFolder;
std::vector<String> gPickedFolders;

String withSlash(String folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool hasControlCharacter(const String& text) {
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 32 || b == 127) return true;
  }
  return false;
}

std::vector<String> splitComponents(const String& path) {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == String::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

String joinComponents(const std::vector<String>& parts) {
  if (parts.empty()) return "/";
  String path;
  for (const String& part : parts) path += "/" + part;
  return path;
}

// The absolute path with every link resolved, "." and ".." applied and
// doubled slashes removed; parts that do not exist are taken as written.
// Nothing for a relative path or a chain of links that does not end.
std::optional<String> physicalPath(const String& path) {
  if (path.empty() || path[0] != '/') return std::nullopt;
  std::vector<String> done;
  std::vector<String> todo = splitComponents(path);  // kept reversed: next at back
  std::reverse(todo.begin(), todo.end());
  int links = 0;
  while (!todo.empty()) {
    String part = std::move(todo.back());
    todo.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      if (!done.empty()) done.pop_back();
      continue;
    }
    done.push_back(part);
    const String candidate = joinComponents(done);
    struct stat st;
    if (lstat(candidate.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    if (++links > 40) return std::nullopt;
    String target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = readlink(candidate.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<size_t>(n));
    done.pop_back();
    if (!target.empty() && target[0] == '/') done.clear();
    std::vector<String> targetParts = splitComponents(target);
    for (auto it = targetParts.rbegin(); it != targetParts.rend(); ++it) todo.push_back(*it);
  }
  return joinComponents(done);
}

bool isInside(const String& path, const String& folder) {
  if (folder == "/") return true;
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

std::vector<String> allowedFolders() {
  std::lock_guard lock(gAllowedLock);
  std::vector<String> folders = gPickedFolders;
  if (!gRootFolder.empty()) folders.push_back(gRootFolder);
  return folders;
}

}  // namespace

String FSChooseRootFolder(const FSRootFolderPlaces& places, uint8_t cpuType,
                          const std::function<bool(const String&)>& isFolder) {
  const String application = withSlash(places.ApplicationFolder);
  if (isFolder(application + "KorBasicLibrary/")) return application + "KorBasicLibrary/";
  // A build tree is the development build: its tools folder lies in the source tree.
  if (isFolder(application + "CMakeFiles/")) {
    String folder = withSlash(places.SourceFolder) + "QV-Tools/";
    if (cpuType < 7) folder += cpuType < 6 ? "65x/" : "68x/";
    return folder;
  }
  return withSlash(places.ResourcesFolder) + "KorBasicLibrary/";
}

void FSInitRootFolder(uint8_t cpuType) {
  const FSRootFolderPlaces places{host_ApplicationFolder(), host_ResourcesFolder(), KORVEL_SOURCE_DIR};
  FSSetRootFolder(FSChooseRootFolder(places, cpuType,
                                     [](const String& path) { return pathkind(path) == 2; }));
}

void FSSetRootFolder(const String& folder) {
  {
    std::lock_guard lock(gAllowedLock);
    gRootFolder = folder;
  }
  FSPrefix = folder;
  f_DefaultFolder = folder;
}

String FSRootFolder() {
  std::lock_guard lock(gAllowedLock);
  return gRootFolder;
}

void FSAllowFolder(const String& folder) {
  if (folder.empty() || hasControlCharacter(folder)) return;
  std::lock_guard lock(gAllowedLock);
  gPickedFolders.push_back(withSlash(folder));
}

std::optional<String> FSConfinePath(const String& path) {
  if (hasControlCharacter(path)) return std::nullopt;
  const std::optional<String> physical = physicalPath(path);
  if (!physical) return std::nullopt;
  for (const String& folder : allowedFolders()) {
    const std::optional<String> allowed = physicalPath(folder);
    if (!allowed || !isInside(*physical, *allowed)) continue;
    if (path.back() == '/' && physical->back() != '/') return *physical + "/";
    return physical;
  }
  return std::nullopt;
}

std::optional<String> FSResolvePath(const String& name) {
  if (hasControlCharacter(name)) return std::nullopt;
  return FSConfinePath(FSPrefix + name);
}

bool FSChangePrefix(const String& prefix, const String& caller) {
  if (const auto folder = FSConfinePath(prefix); folder && pathkind(*folder) == 2) {
    FSPrefix = prefix;
    FSErrorNumber = FSErrNone;
    return true;
  }
  FSErrorNumber = FSErrNotFound;
  printlog(caller + ": Folder „" + prefix + "“ does not exist.");
  return false;
}

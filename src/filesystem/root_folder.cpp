// Root folder choice, FSPrefix and the path resolver.
#include "filesystem/root_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "filesystem/catalogue.h"
#include "filesystem/file_table.h"
#include "tools/data_folder.h"
#include "tools/host.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/paths.h"
#include "tools/unicode_text.h"

// The folders are made once and never destroyed: the program thread and the
// dialogs may still use them while exit() runs.
String& FSPrefix = *new String();

namespace {

// A folder emulated programs may reach: its open handle, the paths it is
// known by (the paths it was given as, and its physical path, each ending in
// "/") and which folder it is.
struct AllowedFolder {
  HostFolder Folder;
  std::vector<String> Names;
  dev_t Device = 0;
  ino_t Inode = 0;
  uint64_t LastUse = 0;
};

// The root folder of the latest initialisation and the folders the user
// picked; the dialogs may add one from another thread than the file calls.
std::mutex gAllowedLock;
String& gRootPath = *new String();
AllowedFolder& gRoot = *new AllowedFolder();
std::vector<AllowedFolder>& gPicked = *new std::vector<AllowedFolder>();
uint64_t gUses = 0;
// The library folder the latest initialisation could not use ("" when it
// chose a root), and the folder the user picked first for each such library
// folder: it stands in for it until the process ends.
String& gMissingLibrary = *new String();
std::map<String, String>& gStandIns = *new std::map<String, String>();

// Library folders already reported unusable on standard error: the machine
// initialisations try again at every run, the user needs to read it once.
std::mutex gReportedLock;
std::set<String>& gReported = *new std::set<String>();

// Handles kept open for picked folders; beyond them the least recently used
// is closed and opened again by its path when a name needs it, so a long
// session of picks never runs out of descriptors.
constexpr size_t kHeldPicked = 64;

AllowedFolder allowedFolder(const String& path) {
  AllowedFolder allowed{HostFolder::open(path), {}};
  struct stat st;
  if (!allowed.Folder.valid() || fstat(allowed.Folder.fd(), &st) != 0) return {};
  allowed.Names.push_back(allowed.Folder.path());
  if (allowed.Folder.physical() != allowed.Folder.path()) allowed.Names.push_back(allowed.Folder.physical());
  allowed.Device = st.st_dev;
  allowed.Inode = st.st_ino;
  return allowed;
}

// Marks a picked folder used and makes sure its handle is open.
void usePicked(AllowedFolder& allowed) {
  allowed.LastUse = ++gUses;
  if (!allowed.Folder.valid()) allowed.Folder = HostFolder::open(allowed.Names.front());
  size_t held = 0;
  AllowedFolder* oldest = nullptr;
  for (AllowedFolder& picked : gPicked) {
    if (!picked.Folder.valid()) continue;
    ++held;
    if (oldest == nullptr || picked.LastUse < oldest->LastUse) oldest = &picked;
  }
  if (held > kHeldPicked) oldest->Folder = HostFolder();
}

void addName(AllowedFolder& allowed, const String& name) {
  if (std::find(allowed.Names.begin(), allowed.Names.end(), name) == allowed.Names.end())
    allowed.Names.push_back(name);
}

// Whether the folder is reachable as a picked folder afterwards.
bool addPicked(const String& name) {
  {
    // The same folder picked again, by the same name: nothing to open.
    std::lock_guard lock(gAllowedLock);
    for (const AllowedFolder& picked : gPicked)
      if (std::find(picked.Names.begin(), picked.Names.end(), name) != picked.Names.end()) return true;
  }
  AllowedFolder allowed = allowedFolder(name);
  if (!allowed.Folder.valid()) return false;
  std::lock_guard lock(gAllowedLock);
  for (AllowedFolder& picked : gPicked)
    if (picked.Device == allowed.Device && picked.Inode == allowed.Inode) {
      for (const String& known : allowed.Names) addName(picked, known);
      return true;
    }
  gPicked.push_back(std::move(allowed));
  usePicked(gPicked.back());
  return true;
}

// The path beneath the widest allowed folder that holds it, by the names the
// folders are known by.
std::optional<HostFile> beneathAllowed(const String& path) {
  std::lock_guard lock(gAllowedLock);
  // A root folder that did not exist at initialisation may have appeared.
  if (!gRoot.Folder.valid() && !gRootPath.empty()) gRoot = allowedFolder(gRootPath);
  AllowedFolder* best = nullptr;
  size_t bestLength = 0;
  const auto consider = [&](AllowedFolder& allowed) {
    for (const String& name : allowed.Names) {
      const bool holds = path.compare(0, name.size(), name) == 0 || path + "/" == name;
      if (holds && (best == nullptr || name.size() < bestLength)) {
        best = &allowed;
        bestLength = name.size();
      }
    }
  };
  if (gRoot.Folder.valid()) consider(gRoot);
  for (AllowedFolder& picked : gPicked) consider(picked);
  if (best == nullptr) return std::nullopt;
  if (best != &gRoot) usePicked(*best);
  if (!best->Folder.valid()) return std::nullopt;
  return HostFile(best->Folder, path.substr(std::min(bestLength, path.size())));
}

// One line on standard error, where a user who started the program from a
// terminal reads it, in the form of the other start-up complaints.
void reportUnusable(const String& folder, const String& problem, std::ostream& errors) {
  {
    std::lock_guard lock(gReportedLock);
    if (!gReported.insert(folder).second) return;
  }
  errors << ("korvel: " + shownlogtext(folder) + ": " + problem + "\n") << std::flush;
}

// Where the library folder would be without a home folder, for the user to read.
constexpr const char* kLibraryWithoutHome = "~/.local/share/korvel/KorBasicLibrary/";

// Without a root only the folders the user picks are reachable, so the
// dialogs start where the user can pick one.
void setNoRootFolder(const String& library) {
  {
    std::lock_guard lock(gAllowedLock);
    gRootPath.clear();
    gRoot = {};
    gMissingLibrary = library;
  }
  FSPrefix = FSDialogStartFolder();
  f_DefaultFolder = FSPrefix;
}

String standInFor(const String& library) {
  std::lock_guard lock(gAllowedLock);
  const auto found = gStandIns.find(library);
  return found == gStandIns.end() ? "" : found->second;
}

// The folder picked first without a usable library folder becomes the root:
// the program the user picked there names the files beside it without a
// folder, as it would in the library folder.
void standInForMissingLibrary(const String& picked) {
  {
    std::lock_guard lock(gAllowedLock);
    if (gMissingLibrary.empty() || !gStandIns.emplace(gMissingLibrary, picked).second) return;
  }
  FSSetRootFolder(picked);
}

// A name in one of the places; "" when the place is not known, since the name
// alone would be looked for in the working folder.
String inPlace(const String& place, const char* name) {
  return place.empty() ? "" : withtrailingslash(place) + name;
}

String cannotUse(const String& folder, const String& problem) {
  printlog("FSMakeLibraryFolder: Folder „" + folder + "“ cannot be used: " + problem + ".");
  return problem;
}

}  // namespace

String FSChooseRootFolder(const FSRootFolderPlaces& places, uint8_t cpuType,
                          const std::function<bool(const String&)>& isFolder) {
  const String beside = inPlace(places.ApplicationFolder, "KorBasicLibrary/");
  if (!beside.empty() && isFolder(beside)) return beside;
  // A build tree is the development build: its tools folder lies in the source tree.
  const String buildTree = inPlace(places.ApplicationFolder, "CMakeFiles/");
  const String tools = inPlace(places.SourceFolder, "QV-Tools/");
  if (!buildTree.empty() && !tools.empty() && isFolder(buildTree))
    return cpuType < 7 ? tools + (cpuType < 6 ? "65x/" : "68x/") : tools;
  return inPlace(places.DataFolder, "KorBasicLibrary/");
}

void FSInitRootFolder(uint8_t cpuType) {
  FSInitRootFolder({host_ApplicationFolder(), host_ResourcesFolder(), KORVEL_SOURCE_DIR, hostdatafolder(),
                    hostuserfolder(HostUserFolder::Home)},
                   cpuType, std::cerr);
}

void FSInitRootFolder(const FSRootFolderPlaces& places, uint8_t cpuType, std::ostream& errors) {
  const String folder =
      FSChooseRootFolder(places, cpuType, [](const String& path) { return pathkind(path) == 2; });
  if (folder.empty() || folder == inPlace(places.DataFolder, "KorBasicLibrary/")) {
    const String library = folder.empty() ? kLibraryWithoutHome : folder;
    if (const String standIn = standInFor(library); !standIn.empty()) {
      FSSetRootFolder(standIn);
      return;
    }
    const String problem =
        folder.empty() ? cannotUse(library, "No home folder")
                       : FSMakeLibraryFolder(folder, inPlace(places.ResourcesFolder, "KorBasicLibrary/"),
                                             places.HomeFolder);
    if (!problem.empty()) {
      reportUnusable(library, problem, errors);
      setNoRootFolder(library);
      return;
    }
  }
  FSSetRootFolder(folder);
}

String FSMakeLibraryFolder(const String& folder, const String& examples, const String& home) {
  const bool existed = pathkind(folder) == 2;
  if (String problem = makedatafolder(folder, home); !problem.empty()) return cannotUse(folder, problem);
  if (existed) return "";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(examples, error)) {
    const String name = entry.path().filename().string();
    if (pathkind(examples + name) == 1) setbinarytofile(folder + name, getbinaryfromfile(examples + name));
  }
  printlog("FSMakeLibraryFolder: Folder „" + folder + "“ created.");
  return "";
}

String FSDialogStartFolder() {
  for (const String& folder : {hostuserfolder(HostUserFolder::Desktop), hostuserfolder(HostUserFolder::Home)})
    if (pathkind(folder) == 2) return withtrailingslash(folder);
  return "/";
}

void FSSetRootFolder(const String& folder) {
  AllowedFolder root = allowedFolder(folder);
  {
    std::lock_guard lock(gAllowedLock);
    gRootPath = folder;
    gRoot = std::move(root);
    gMissingLibrary.clear();
  }
  FSPrefix = folder;
  f_DefaultFolder = folder;
}

String FSRootFolder() {
  std::lock_guard lock(gAllowedLock);
  return gRootPath;
}

void FSAllowFolder(const String& folder) {
  if (folder.empty() || hascontrolcharacter(folder)) return;
  const String name = withtrailingslash(folder);
  if (addPicked(name)) standInForMissingLibrary(name);
}

std::vector<String> FSPickedFolders() {
  std::lock_guard lock(gAllowedLock);
  std::vector<String> folders;
  for (const AllowedFolder& picked : gPicked) folders.push_back(picked.Names.front());
  return folders;
}

bool FSIsPlainName(const String& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == String::npos &&
         !hascontrolcharacter(name);
}

std::optional<HostFile> FSConfinePath(const String& path) {
  if (path.empty() || hascontrolcharacter(path)) return std::nullopt;
  return beneathAllowed(path);
}

std::optional<HostFile> FSResolvePath(const String& name) {
  if (hascontrolcharacter(name)) return std::nullopt;
  return FSConfinePath(FSPrefix + name);
}

bool FSChangePrefix(const String& prefix, const String& caller) {
  if (const auto folder = FSConfinePath(prefix); folder && hostkind(*folder) == HostKind::Folder) {
    FSPrefix = prefix;
    FSErrorNumber = FSErrNone;
    return true;
  }
  FSErrorNumber = FSErrNotFound;
  printlog(caller + ": Folder „" + prefix + "“ does not exist.");
  return false;
}

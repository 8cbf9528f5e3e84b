#include "tools/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "tools/log.h"

namespace {

// The folders on the way to folder, outermost first: "/a/b/" gives "/a" and
// "/a/b".
std::vector<String> foldersOnTheWay(const String& folder) {
  std::vector<String> folders;
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    String step = folder.substr(0, slash);
    if (!step.empty() && step.back() != '/') folders.push_back(std::move(step));
    if (slash == String::npos) return folders;
  }
}

bool isHomeOrAbove(const String& folder, const String& home) {
  return home == folder || home.rfind(folder + "/", 0) == 0;
}

String withoutTrailingSlashes(String folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Why step cannot be a folder on the way ("" when it is one), made when it
// is missing.
String makeStep(const String& step, const String& home) {
  struct stat info;
  if (stat(step.c_str(), &info) != 0) {
    if (errno != ENOENT) return errortext(errno);
    if (lstat(step.c_str(), &info) == 0) return "Dangling symbolic link";
    if (isHomeOrAbove(step, home)) return "No home folder";
    if (mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return errortext(errno);
    if (stat(step.c_str(), &info) != 0) return errortext(errno);
  }
  return S_ISDIR(info.st_mode) ? "" : errortext(ENOTDIR);
}

}  // namespace

String makedatafolder(const String& folder, const String& home) {
  const String homeFolder = withoutTrailingSlashes(home);
  for (const String& step : foldersOnTheWay(folder))
    if (String problem = makeStep(step, homeFolder); !problem.empty()) return problem;
  // Asked of the kernel, not read from the mode bits: it knows the process's
  // rights, read-only mounts and access lists.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errortext(errno);
  return "";
}

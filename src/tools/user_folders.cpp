// The user's folders: home from $HOME, else the password database, the XDG
// user folders from ~/.config/user-dirs.dirs, and the folder that keeps
// recovered data.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "tools/hostfile.h"
#include "tools/paths.h"

namespace {

String environment(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// The home folder of the password database's entry; "" without one.
String passwordEntryHome() {
  std::vector<char> buffer(16384);
  struct passwd pw, *found = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "";
}

bool isAbsolute(const String& path) { return !path.empty() && path.front() == '/'; }

// The home folder; "" when there is none. The password database is asked
// only without an absolute $HOME: it may be a network service.
String homeFolder() {
  const String home = environment("HOME");
  return hosthomefolderin(home, isAbsolute(home) ? "" : passwordEntryHome());
}

// The folders that fall back to home start at "/" without one.
String homeOrTop() {
  const String home = homeFolder();
  return home.empty() ? "/" : home;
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

String hostuserfolderin(const String& home, HostUserFolder which) {
  const String configured = xdgFolder(home, which);
  return configured.empty() ? home : configured;
}

String hostuserfolder(HostUserFolder which) { return hostuserfolderin(homeOrTop(), which); }

String downloadsfolderin(const String& home) {
  const String configured = xdgFolder(home, HostUserFolder::Downloads);
  // Without a configured Downloads folder it is taken to be in the home folder.
  if (configured.empty()) return withtrailingslash(home);
  return parentpath(configured);
}

String downloadsfolder() { return downloadsfolderin(homeOrTop()); }

// A relative home would put every folder of the user where the working folder
// happens to be.
String hosthomefolderin(const String& homeVariable, const String& passwordHome) {
  if (isAbsolute(homeVariable)) return homeVariable;
  return isAbsolute(passwordHome) ? passwordHome : "";
}

String hostdatafolderin(const String& dataHomeVariable, const String& home) {
  // A relative $XDG_DATA_HOME is no data folder: it would depend on the working folder.
  if (isAbsolute(dataHomeVariable)) return withtrailingslash(dataHomeVariable) + "korvel/";
  return home.empty() ? "" : withtrailingslash(home) + ".local/share/korvel/";
}

String hostdatafolder() { return hostdatafolderin(environment("XDG_DATA_HOME"), homeFolder()); }

// Data the program could not write where it belonged must outlive a reboot,
// so not the temporary folder: the user's data folder.
String hostrecoveryfolder() {
  const String data = hostdatafolder();
  return data.empty() ? "" : data + "Recovered/";
}

// The file-system root folder, the current folder FSPrefix, and the one
// resolver through which every path an emulated program names is built.
//
// Emulated programs reach host files only below the root folder chosen at
// the latest machine initialisation or below a folder the user picked in a
// file dialog. FSResolvePath is the only way from FSPrefix and a name to a
// host path; every call that builds a path from FSPrefix goes through it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tools/bytes.h"

// The current folder of the file calls: a host path ending in "/", to which a
// file name is appended as it stands. Empty before the first machine
// initialisation.
extern String FSPrefix;

// Where the root-folder choice looks.
struct FSRootFolderPlaces {
  String ApplicationFolder;  // folder of the running program, ending in "/"
  String ResourcesFolder;    // the resources folder, ending in "/"
  String SourceFolder;       // the source tree of a development build, ending in "/"
};

// The root folder for a processor type (5 the 65xx family, 6 the 68QV64):
// "KorBasicLibrary/" beside the application when isFolder says it is a
// folder; else, in a build tree (the application folder holds "CMakeFiles/"),
// the source tree's "QV-Tools/65x/" or "QV-Tools/68x/"; else
// "KorBasicLibrary/" in the resources folder.
String FSChooseRootFolder(const FSRootFolderPlaces& places, uint8_t cpuType,
                          const std::function<bool(const String&)>& isFolder);

// Chooses the root folder for this process (called by the machine
// initialisations: 5 from the 65xx, 6 from the 68QV64) and makes it the root,
// FSPrefix and f_DefaultFolder.
void FSInitRootFolder(uint8_t cpuType);

// Makes folder (ending in "/") the root folder, FSPrefix and f_DefaultFolder.
void FSSetRootFolder(const String& folder);
// The root folder of the latest initialisation ("" before).
String FSRootFolder();

// Adds a folder the user picked in a file dialog to the folders emulated
// programs may reach (for the rest of the process).
void FSAllowFolder(const String& folder);

// The host path of FSPrefix followed by name, with links resolved, when it
// lies inside an allowed folder; nothing when the name holds NUL or another
// control character, or the path (through "..", an absolute form or a link)
// leaves the allowed folders. Callers report nothing as "not found" (error 6).
std::optional<String> FSResolvePath(const String& name);
// The same check for a full host path.
std::optional<String> FSConfinePath(const String& path);

// Replaces FSPrefix with prefix when it names an existing folder inside the
// allowed folders; otherwise leaves it, sets FSErrorNumber 6, logs
// "<caller>: Folder „<prefix>“ does not exist." and returns false.
bool FSChangePrefix(const String& prefix, const String& caller = "FSSetPrefix");

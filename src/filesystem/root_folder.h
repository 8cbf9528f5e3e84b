// The file-system root folder, the current folder FSPrefix, and the one
// resolver through which every path an emulated program names is built.
//
// Emulated programs reach host files only below the root folder chosen at
// the latest machine initialisation or below a folder the user picked in a
// file dialog. FSResolvePath is the only way from FSPrefix and a name to a
// host file; it gives a path beneath an open handle of the allowed folder, so
// confinement holds by construction, not by a check made before the use.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "tools/bytes.h"
#include "tools/host_folder.h"

// The current folder of the file calls: a host path ending in "/", to which a
// file name is appended as it stands. Empty before the first machine
// initialisation.
extern String& FSPrefix;

// Where the root-folder choice looks.
struct FSRootFolderPlaces {
  String ApplicationFolder;  // folder of the running program, ending in "/"
  String ResourcesFolder;    // the resources folder, ending in "/"
  String SourceFolder;       // the source tree of a development build, ending in "/"
  String DataFolder;         // Korvel's folder in the user's data folder, ending in "/"
  String HomeFolder;         // the user's home folder, never made for the data folder
};

// The root folder for a processor type (5 the 65xx family, 6 the 68QV64):
// "KorBasicLibrary/" beside the application when isFolder says it is a
// folder; else, in a build tree (the application folder holds "CMakeFiles/"),
// the source tree's "QV-Tools/65x/" or "QV-Tools/68x/"; else, installed,
// "KorBasicLibrary/" in the user's data folder: the installed resources are
// not the user's to write; "" when the user has no data folder (DataFolder
// "").
String FSChooseRootFolder(const FSRootFolderPlaces& places, uint8_t cpuType,
                          const std::function<bool(const String&)>& isFolder);

// Chooses the root folder for this process (called by the machine
// initialisations: 5 from the 65xx, 6 from the 68QV64) and makes it the root,
// FSPrefix and f_DefaultFolder. A library folder in the user's data folder
// that does not exist yet is made first (FSMakeLibraryFolder, with the
// examples of the resources' "KorBasicLibrary/").
// A library folder that cannot be made or written is no root: the process
// has none (only folders the user picks are reachable), FSPrefix and
// f_DefaultFolder are the folder the dialogs start in (FSDialogStartFolder),
// so that the first file dialog lets the user choose a folder, and errors
// gets one line, once per process and folder:
// "korvel: <folder>: <reason>". Without a data folder that line reads
// "korvel: ~/.local/share/korvel/KorBasicLibrary/: No home folder".
// The first folder the user then picks (FSAllowFolder) stands in for the
// library folder until the process ends: it becomes the root, FSPrefix and
// f_DefaultFolder at once and at every later initialisation, so that a
// program picked there reaches the files beside it by their names. Nothing
// becomes reachable that the pick did not make reachable already.
void FSInitRootFolder(uint8_t cpuType);
// The same for the places given.
void FSInitRootFolder(const FSRootFolderPlaces& places, uint8_t cpuType, std::ostream& errors);

// Makes the folder (ending in "/") with its parents when it is missing, each
// with mode 0700 and never the home folder (tools/data_folder.h), and copies
// the regular files of examples (a folder ending in "/") into it, so that a
// new user's first file dialog shows something to assemble. An existing
// folder is left as it is. "" when the folder can be used afterwards, else
// why not (also logged).
String FSMakeLibraryFolder(const String& folder, const String& examples, const String& home);

// Where the file dialogs start without a root folder: the user's Desktop
// folder, else the home folder, else "/"; ending in "/".
String FSDialogStartFolder();

// Makes folder (ending in "/") the root folder, FSPrefix and f_DefaultFolder.
void FSSetRootFolder(const String& folder);
// The root folder of the latest initialisation ("" before, and while the
// library folder cannot be used and no picked folder stands in for it).
String FSRootFolder();

// Adds a folder the user picked in a file dialog to the folders emulated
// programs may reach (for the rest of the process). A folder is kept once,
// however often it is picked. Picked while the library folder cannot be used,
// it may become the root (FSInitRootFolder).
void FSAllowFolder(const String& folder);
// The picked folders, in the order they were first picked.
std::vector<String> FSPickedFolders();

// The host file of FSPrefix followed by name, beneath the allowed folder
// (the root folder or a picked one) that holds FSPrefix. Nothing when the
// name holds NUL or another control character (C0, DEL, C1) or FSPrefix lies
// in no allowed folder. Whether "..", an absolute form or a link leads out
// is decided by the kernel at each use of the HostFile (tools/host_folder.h),
// which then finds nothing there. Callers report nothing as "not found"
// (error 6), and so do the host file tools for a path that would leave.
//
// Every file call of an emulated program opens, reads, creates and replaces
// its files through the HostFile it gets here, with the host file tools of
// tools/hostfile.h (pathkind, getbinaryfromfile, setbinarytofile, ...), never
// through a path string built from FSPrefix.
std::optional<HostFile> FSResolvePath(const String& name);
// The same for a full host path.
std::optional<HostFile> FSConfinePath(const String& path);

// A plain name: not empty, not "." or "..", no "/" and no control character.
// New names of FSRename and names typed in a save dialog must be plain.
bool FSIsPlainName(const String& name);

// Replaces FSPrefix with prefix when it names an existing folder inside the
// allowed folders; otherwise leaves it, sets FSErrorNumber 6, logs
// "<caller>: Folder „<prefix>“ does not exist." and returns false.
bool FSChangePrefix(const String& prefix, const String& caller = "FSSetPrefix");

// The catalogue: the system's view of one host folder as a list of entries,
// shared by the file calls, the coprocessor services and the text-mode
// dialogs (one of them works with it at a time; no lock).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/bytes.h"
#include "tools/host_folder.h"

using f_Time = std::chrono::system_clock::time_point;

// One catalogue entry. The default record has every text empty, the numbers
// 0, every flag false and both dates set to the moment it is built.
struct f_CatItem {
  String Name;         // last path component
  String Path;         // folder holding the entry, ending in "/"
  String Kind;         // "NSFileTypeRegular", "NSFileTypeDirectory", ...
  int64_t KindNum = 0; // 1 file, 2 folder, 3 link, 4 socket, 5 char, 6 block, 0 other
  int64_t Size = 0;
  String FileType;     // four-character kind code: "DIR ", "SYM ", "TEXT", ...
  String FileCreator;  // "????" for regular files here, "----" for the rest
  bool ExtHidden = false;
  f_Time Created = std::chrono::system_clock::now();
  String CreatedStr;   // "dd.MM.yyyy HH:mm:ss", local time
  f_Time Modified = std::chrono::system_clock::now();
  String ModifiedStr;
  bool ReadOnly = false;   // locked (for an open file: opened read-only)
  bool Invisible = false;  // a hidden name
  bool Alias = false;      // FileType "fdrp" or "SYM "
};

// Catalogue state, alive for the whole process.
extern std::vector<f_CatItem>& f_CatList;  // the loaded catalogue, in load order
extern int64_t f_CatState;   // 1 loaded, 0 empty, -1 listing failed, -2 not a folder
extern int64_t f_CatCount;   // entries after the last completed load
extern String& f_CatPath;    // folder of the last completed load, ending in "/"
extern String& f_CatFilter;  // kind filter of the last completed load
extern int64_t f_CatSelected;  // selected entry, -1 none
extern int64_t f_CatScroll;    // first entry a dialog shows
// Start folder of the catalogue dialogs: the user's Desktop folder followed by
// "/" until the first machine initialisation makes it the root folder.
extern String& f_DefaultFolder;
// Geometry, mode and double-click memory of the running dialog.
extern int64_t f_CatWidth, f_CatLeft, f_CatTop, f_CatBottom, f_CatLines;
extern bool f_CatDirAccept;
extern int64_t f_CatClickIndex, f_CatClickTime;

// The folder whose entries are the mounted volumes.
inline constexpr const char* f_VolumesFolder = "/media/";

// "dd.MM.yyyy HH:mm:ss" in local time.
String f_DateString(f_Time time);

// The record of the entry at a full host path (no trailing "/"). A failure to
// read the attributes logs "f_FileAttributes: Error #..." and gives the
// default record.
f_CatItem f_FileAttributes(const String& path);
// The same for the entry named hostName in an open folder (an empty hostName:
// the open file itself), shown as name in the folder path (ending in "/").
f_CatItem f_EntryAttributes(int folder, const String& hostName, const String& name, const String& path);

// Appends the entries of a folder (path ending in "/") to f_CatList, sorted
// by lower-cased name; the outcome is f_CatState. The filter is a kind filter
// ("DIR,txt,asm"; empty passes everything) tested against each FileType.
// Names the host does not spell in UTF-8 are listed as hostdisplayname shows
// them, which opens them again.
void f_CatLoad(const String& path, bool recurse, bool showInvisible, bool showAliases,
               const String& filter);
// The same for a folder given as a host file (a folder beneath an allowed
// folder, for the file calls), shown as path.
void f_CatLoadFolder(const HostFile& folder, const String& path, bool recurse, bool showInvisible,
                     bool showAliases, const String& filter);

// The five assignments that empty the catalogue.
void f_CatEmpty();

// Index of the first entry whose Name equals name exactly; -1 when none.
int64_t f_CatFind(const String& name);
// Path and Name of entry f_CatSelected; nothing when no catalogue is loaded
// or the selection lies outside the list.
std::optional<String> f_CatSelectedPath();
std::optional<String> f_CatSelectedName();

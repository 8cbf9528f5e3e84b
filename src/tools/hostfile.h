// Host file tools: the system's operations on whole host files.
//
// Each tool takes a HostFile (tools/host_folder.h): a plain host path, or a
// path beneath an open folder handle that it can never leave. Nothing
// throws: each reports through its result and, when the host refuses,
// through one "<name>: Error #<description>" log line. A locked file (all
// write bits cleared) is refused for delete, rename and write even when the
// process runs as root. Only regular files are read or replaced: a pipe,
// socket or device is refused, never waited on.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "tools/bytes.h"
#include "tools/host_folder.h"

// -1 empty path, 0 nothing there (also a path that would leave its folder),
// 1 a file (anything but a folder), 2 a folder. Follows links.
int64_t pathkind(const HostFile& file);

// What is there, links followed: Outside for a path that would leave its
// folder; Missing also for one that cannot be looked at; Other for a pipe,
// socket or device.
enum class HostKind { Missing, Outside, Regular, Folder, Other };
HostKind hostkind(const HostFile& file);

// -1 not a file, 1 deleted, 0 refused.
int64_t deletefile(const HostFile& file);
// Renames the file within its folder; newname is a plain name, looked for in
// that folder only (a link there counts, wherever it leads). -1 not a file,
// -2 another item has the new name, 1 renamed, 0 refused (also for a name
// that is not a plain name).
int64_t renamefile(const HostFile& file, const String& newname);
// Locks (clears all write bits) or unlocks (gives the owner write access back)
// a file. -1 not a file, 1 done, 0 refused.
int64_t lockfile(const HostFile& file, bool lock);
// Size in bytes; -1 when it cannot be read.
int64_t filesize(const HostFile& file);

// The whole file as text: UTF-8, else Mac OS Roman; "" when unreadable.
String getstringfromfile(const HostFile& file);
// The whole file as bytes; empty when unreadable.
Bytes getbinaryfromfile(const HostFile& file);
Bytes gettextfromfile(const HostFile& file);
// Common body of the two above; prefix is the log line's beginning.
Bytes readfilebytes(const HostFile& file, const String& prefix);
// The same with the outcome: 0, or an errno value (EISDIR for a folder,
// EINVAL for anything else that is not a regular file).
int readwholefile(const HostFile& file, Bytes& out);
// The same from an open descriptor (opened without blocking).
int readwholefd(int fd, Bytes& out);

// A piece of a file's content on its way; false stops the reading or writing.
using HostPiece = std::function<bool(std::string_view piece)>;

// The whole file a piece at a time, for files too large to hold at once:
// take gets each piece in order until it returns false. 0, or an errno value
// as readwholefile gives it, after a line prefix + the host's description
// (none when prefix is empty).
int readfilepieces(const HostFile& file, const HostPiece& take, const String& prefix);

// Write a whole file; 0 on success, else the host's error code. The new
// content is made complete in the target's folder before it gets a name
// (an unnamed file where the file system has them, else a hidden
// ".korvel-save-XXXXXXXX") and then replaces the old file, so a failed or
// killed write leaves the old file as it was and no other file. A target
// that is not a regular file is refused (EISDIR, EINVAL) and keeps its kind.
// A file with several names (hard links) keeps them: its new content is
// written into the file itself, with a copy of the old content beside it
// meanwhile as "<name>.bak" (or ".bak2", ".bak3" and on, the first free name;
// a long name is cut and given a hash), which stays only when the writing is
// cut short (the log line names it when a failure leaves it). Writers of such
// a file take turns, in this process and in others, so that one rewrite
// never mixes with another: each save that reports success wrote the whole
// file, and it holds what the last of them wrote. A save that does not get
// the turn within a few seconds (another process holds the file's lock), or
// waits for it when the end of the process begins, writes nothing and fails
// (EBUSY, ECANCELED). A backup left by a killed save goes once a later save
// has written the file whole; the user's own files under such names are
// never touched.
int64_t setstringtofile(const HostFile& file, const String& text);
int64_t setbinarytofile(const HostFile& file, const Bytes& bytes);

// Content too large to hold at once, made a piece at a time: a call hands
// the whole content to put, in order, and gives up (returns false) once put
// returns false. Each attempt of the writer calls it afresh.
using HostContent = std::function<bool(const HostPiece& put)>;
// setstringtofile for such content.
int64_t setstringtofile(const HostFile& file, const HostContent& content);

// How writecontentat treats the file it replaces.
struct HostWriteStyle {
  // false: as the system saves (a locked file refused, the old file's
  // permissions kept, a file with several names rewritten in itself). true:
  // as a command-line tool writes its output: a new file takes the name,
  // with the mode the umask gives, whatever the old file's mode; the old
  // file's other names keep the old content.
  bool NewFile = false;
  // Looked at once the new content is complete, just before it takes the
  // name: true drops it, and the write gives ECANCELED.
  std::function<bool()> Cancelled;
};
// setstringtofile for the entry name in the open folder, which the caller
// has already located (hostlocatetarget) and may have looked at there: a
// link in its place is refused (EINVAL), never followed. 0 or an errno
// value, which the caller reports; a backup that a failed rewrite of a file
// with several names keeps is named in a log line.
int writecontentat(int folder, const String& name, const HostContent& content, const HostWriteStyle& style);

// Tests: false makes the new content under a hidden name, as on a file
// system without unnamed files; true (the default) uses unnamed files where
// the file system has them.
void hostuseunnamedfiles(bool use);

// Text of Mac OS Roman bytes (every byte has a character).
String macromantostring(const Bytes& bytes);

// The user folders, without a trailing "/": the XDG user folders, each
// falling back to the home folder ("/" when the user has none).
enum class HostUserFolder { Home, Desktop, Documents, Downloads, Pictures, Music, Movies };
String hostuserfolder(HostUserFolder which);
// The same for the given home folder (tests).
String hostuserfolderin(const String& home, HostUserFolder which);

// The folder that holds the Downloads folder, ending in "/".
String downloadsfolder();
String downloadsfolderin(const String& home);

// The home folder for the value of $HOME and the home folder of the
// password database's entry ("" for unset, empty or no entry): $HOME first,
// as desktop programs take it, else the entry; "" when neither names one.
String hosthomefolderin(const String& homeVariable, const String& passwordHome);

// Korvel's folder in the user's data folder ($XDG_DATA_HOME when it is
// absolute, else ~/.local/share), ending in "/": "…/korvel/". It may not
// exist yet. "" when the user has none: no such $XDG_DATA_HOME and no home
// folder.
String hostdatafolder();
// The same for the value of $XDG_DATA_HOME and the home folder ("" for none).
String hostdatafolderin(const String& dataHomeVariable, const String& home);
// Where data that could not be written to its own file is kept, ending in
// "/": "Recovered/" in hostdatafolder; "" without a data folder. It may not
// exist yet.
String hostrecoveryfolder();

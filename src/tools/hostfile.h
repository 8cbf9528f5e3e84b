// Host file tools: the system's operations on whole host files.
//
// Paths are full host paths. Nothing throws: each reports through its result
// and, when the host refuses, through one "<name>: Error #<description>" log
// line. A locked file (all write bits cleared) is refused for delete, rename
// and write even when the process runs as root.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

// -1 empty path, 0 nothing there, 1 a file (anything but a folder), 2 a folder.
// Follows symbolic links.
int64_t pathkind(const String& path);

// -1 not a file, 1 deleted, 0 refused.
int64_t deletefile(const String& path);
// Renames the file within its folder; newname is a plain name. -1 not a file,
// -2 another file has the new name, 1 renamed, 0 refused (also for a name
// that is not a plain name).
int64_t renamefile(const String& path, const String& newname);
// Locks (clears all write bits) or unlocks (gives the owner write access back)
// a file. -1 not a file, 1 done, 0 refused.
int64_t lockfile(const String& path, bool lock);
// Size in bytes; -1 when it cannot be read.
int64_t filesize(const String& path);

// The whole file as text: UTF-8, else Mac OS Roman; "" when unreadable.
String getstringfromfile(const String& path);
// The whole file as bytes; empty when unreadable.
Bytes getbinaryfromfile(const String& path);
Bytes gettextfromfile(const String& path);
// Common body of the two above; prefix is the log line's beginning.
Bytes readfilebytes(const String& path, const String& prefix);

// Write a whole file; 0 on success, else the host's error code. The old file
// stays as it was when the write fails.
int64_t setstringtofile(const String& path, const String& text);
int64_t setbinarytofile(const String& path, const Bytes& bytes);

// Text of Mac OS Roman bytes (every byte has a character).
String macromantostring(const Bytes& bytes);

// The user folders, without a trailing "/": the XDG user folders, each
// falling back to the home folder.
enum class HostUserFolder { Home, Desktop, Documents, Downloads, Pictures, Music, Movies };
String hostuserfolder(HostUserFolder which);
// The same for the given home folder (tests).
String hostuserfolderin(const String& home, HostUserFolder which);

// The folder that holds the Downloads folder, ending in "/".
String downloadsfolder();
String downloadsfolderin(const String& home);

// A folder of a test's own for many saves: in memory where the host has such
// a folder (/dev/shm), so that the saves take no disk time.
#pragma once

#include <stdlib.h>

#include <filesystem>

#include "tools/bytes.h"

// The new folder's path ending in "/"; "" when it could not be made.
inline String MakeScratchFolder(const char* name) {
  String path = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/") + String(name) + "-XXXXXX";
  return mkdtemp(path.data()) != nullptr ? path + "/" : "";
}

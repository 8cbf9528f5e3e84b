// Folders Korvel makes in the user's data folder (hostdatafolder).
#pragma once

#include "tools/bytes.h"

// Makes folder (a path ending in "/") with every folder missing on its way,
// each with mode 0700 as the XDG base-directory rules ask: what the user
// keeps there is the user's alone. Files made in them keep the usual umask.
// Folders that exist are left as they are, and neither home (the home
// folder) nor a folder above it is ever made: a data folder in a missing home
// has nowhere to go.
// "" when the folder is there afterwards and this process may make files in
// it; else why not: the system's text for the error that stopped it,
// "Dangling symbolic link" or "No home folder".
String makedatafolder(const String& folder, const String& home);

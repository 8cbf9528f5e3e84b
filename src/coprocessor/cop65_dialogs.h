// The catalogue dialogs of the 65xx services: they run in the standard
// window, start in the current folder and leave the screen and the cursor as
// they found them. Each returns the chosen full path, or "" when cancelled.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

// A file (or, with folderMode, a folder) of the kinds in filter.
String cpu65_OpenDialog(const String& title, const String& filter, bool folderMode = false);
// The shown folder and a typed file name.
String cpu65_SaveDialog(const String& title);
// A line of text typed in a framed box, starting with preset; "" after Esc.
String cpu65_InputBox(const String& prompt, const String& preset);

// The extension rule of the file services (cpu65_WithExtension) on the last
// component of a path: "" when the name is only the extension.
String cpu65_PathWithExtension(const String& path, const String& extension);

// The host's open and save panels.
#pragma once

#include <vector>

#include "tools/bytes.h"

// Modal panels, main thread. types: extensions separated by ",", "" for all.
// Paths come back as the chooser gives them, a chosen folder ending in "/";
// empty when cancelled.
std::vector<String> openfilepanel(const String& title, const String& message,
                                  const String& types, bool multiple, bool files,
                                  bool folders);
String savefilepanel(const String& defaultname, const String& title,
                     const String& message, const String& types);

// The same from any thread: off the main thread the caller waits until the
// user has closed the panel. openfilepanelonmain gives the first path or "".
String openfilepanelonmain(const String& title, const String& message,
                           const String& types, bool files, bool folders);
String savefilepanelonmain(const String& defaultname, const String& title,
                           const String& message, const String& types);

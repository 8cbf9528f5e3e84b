// The application on the Qt desktop: installs the Qt backends of the host
// layer, connects the application's callbacks and runs the event loop.
#pragma once

#include <vector>

#include "tools/bytes.h"

// Installs the Qt backends (host, windows, menus, pasteboard) and the
// application's handlers. A QApplication must exist; main thread, once.
void app_InstallDesktop();
// Lets Qt's own widgets (file panels, standard buttons) speak German with
// the catalogue of Qt's texts in folder; false, and Qt's English, when it is
// missing there.
bool app_InstallQtTranslations(const String& folder);
// Launches as the desktop does: will-finish now, did-finish and the files to
// open once the event loop runs.
void app_LaunchDesktop(const std::vector<String>& documents);
class app_Session;
// The application on an existing QApplication, owned by session: install,
// launch with the documents named on the command line, run the event loop
// until a quit is asked for; returns the status to end with.
int app_RunDesktop(app_Session& session);

// Korvel on the desktop.
#include <QApplication>

#include "app/app_qt.h"
#include "app/command_line_qt.h"
#include "app/session.h"

int main(int argc, char** argv) {
  // --help, --version and a bad option are answered here, without a display.
  if (const std::optional<int> status = app_CommandLineEnd(argc, argv)) return *status;
  QApplication application(argc, argv);
  // Made after the application, so that it goes before it: its end stops
  // the run, joins every thread and destroys the windows and menus while Qt
  // still stands. Qt's own end then hands the clipboard to the desktop.
  app_Session session;
  return session.End(app_RunDesktop(session));
}

#include "app/app_qt.h"

#include <QAction>
#include <QApplication>
#include <QFileOpenEvent>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/app_delegate.h"
#include "app/program_main.h"
#include "tools/host_qt.h"
#include "windows/host_menus_qt.h"
#include "windows/host_pasteboard_qt.h"
#include "windows/host_windows_qt.h"
#include "windows/text_dialogs.h"

namespace {

const QtWindowHooks g_WindowHooks{
    [](HostWindow* window) { app_WindowDidResize(window); },
    [](const String& path) { app_OpenDocument(path); },
};

// Files the desktop hands over while the application runs.
class OpenFileFilter final : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::FileOpen) return QObject::eventFilter(object, event);
    app_OpenDocument(host_String(static_cast<QFileOpenEvent*>(event)->file()));
    return true;
  }
};

void app_ConnectApplicationItems() {
  if (QAction* quit = host_QtMenuAction("Korvel", "Korvel beenden")) {
    quit->disconnect();
    // Exit without closing the windows first: their close boxes only hide them.
    QObject::connect(quit, &QAction::triggered, qApp, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
  }
  if (QAction* about = host_QtMenuAction("Korvel", "Über Korvel")) {
    about->disconnect();
    QObject::connect(about, &QAction::triggered, qApp, [] {
      QMessageBox::about(QApplication::activeWindow(), "Über Korvel",
                         host_QString(g_ProgramTag + " " + g_ProgramName + "\n" + g_ProgramInfo));
    });
  }
}

}  // namespace

void app_InstallDesktop() {
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("Korvel");
  QGuiApplication::setDesktopFileName("korvel");
  const QIcon icon(host_QString(host_ResourcesFolder() + "korvel.svg"));
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
  host_Install(host_MakeQtBackend());
  host_InstallWindows(host_MakeQtWindows(g_WindowHooks));
  host_InstallMenus(host_MakeQtMenus());
  host_InstallPasteboard(host_MakeQtPasteboard());
  app_ConnectApplicationItems();
  qApp->installEventFilter(new OpenFileFilter);
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState s) {
    s == Qt::ApplicationActive ? app_DidBecomeActive() : app_WillResignActive();
  });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { app_WillTerminate(); });
}

void app_LaunchDesktop(const std::vector<String>& documents) {
  app_WillFinishLaunching();
  QTimer::singleShot(0, qApp, [documents] {
    app_DidFinishLaunching();
    for (const String& path : documents) app_OpenDocument(path);
  });
}

void app_RunDesktop(int argc, char** argv) {
  QApplication application(argc, argv);
  app_InstallDesktop();
  std::vector<String> documents;
  for (const QString& argument : QApplication::arguments().mid(1))
    if (!argument.startsWith('-')) documents.push_back(host_String(argument));
  app_LaunchDesktop(documents);
  const int code = QApplication::exec();
  // The main program thread and the background tasks may still run: the
  // process ends without tearing down what they use.
  std::fflush(stdout);
  std::_Exit(code);
}

#include "app/app_qt.h"

#include <QAction>
#include <QApplication>
#include <QFileOpenEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <iostream>
#include <sstream>

#include "app/app_delegate.h"
#include "app/command_line_qt.h"
#include "app/program_main.h"
#include "app/session.h"
#include "tools/host_qt.h"
#include "windows/host_menus_qt.h"
#include "windows/host_pasteboard_qt.h"
#include "windows/host_windows_qt.h"
#include "windows/text_dialogs.h"
#include "windows/window_table.h"

namespace {

// The quit menu and the last window closed: the session asks the event loop
// to end (see app_RunDesktop).
void app_Quit() { app_RequestQuit(0); }

// The console takes the keyboard, so that Return picks the file dropped on
// any window in its file dialog.
void app_FocusConsole() {
  const uint8_t console = t_StandardWindow.load() == 0xFF ? 0 : t_StandardWindow.load();
  auto* view = dynamic_cast<QtView*>(appDelegate().View(console));
  if (!view || !view->Window()) return;
  view->Window()->MakeKeyAndOrderFront();
  view->setFocus(Qt::OtherFocusReason);
}

const QtWindowHooks g_WindowHooks{
    [](HostWindow* window) { app_WindowDidResize(window); },
    [](const String& path) {
      if (app_OpenDocument(path)) app_FocusConsole();
    },
};

// Files the desktop hands over while the application runs.
class OpenFileFilter final : public QObject {
 public:
  using QObject::QObject;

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
    QObject::connect(quit, &QAction::triggered, qApp, [] { app_Quit(); });
  }
  if (QAction* about = host_QtMenuAction("Korvel", "Über Korvel")) {
    about->disconnect();
    QObject::connect(about, &QAction::triggered, qApp, [] {
      QMessageBox::about(QApplication::activeWindow(), "Über Korvel", host_QString(app_AboutText()));
    });
  }
}

}  // namespace

bool app_InstallQtTranslations(const String& folder) {
  auto* translator = new QTranslator(qApp);
  if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_", host_QString(folder))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void app_InstallDesktop() {
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("Korvel");
  QGuiApplication::setDesktopFileName("korvel");
  // The program speaks German whatever the desktop's language: so do the
  // texts, dates and numbers of Qt's own panels and buttons.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  app_InstallQtTranslations(host_String(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  const QIcon icon(host_QString(host_ResourcesFolder() + "korvel.svg"));
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
  host_Install(host_MakeQtBackend());
  host_InstallWindows(host_MakeQtWindows(g_WindowHooks));
  host_InstallMenus(host_MakeQtMenus());
  host_InstallPasteboard(host_MakeQtPasteboard());
  app_ConnectApplicationItems();
  // installEventFilter does not take the filter: the application owns it.
  qApp->installEventFilter(new OpenFileFilter(qApp));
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

int app_RunDesktop(app_Session& session) {
  // Leaves the event loop without closing the windows first: their close
  // boxes only hide them. Queued, so the menu or close event that asked for
  // it finishes first; from any thread (a signal's watcher).
  session.SetQuitAction([](int status) {
    QMetaObject::invokeMethod(qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
  });
  app_InstallDesktop();
  // main has answered the options already: what counts here is the names.
  std::ostringstream answered;
  const app_CommandLine line = app_ReadCommandLine(QApplication::arguments(), answered, answered);
  app_LaunchDesktop(app_CommandLineDocuments(line.Names, std::cerr));
  return QApplication::exec();
}

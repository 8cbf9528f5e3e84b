// Korvel on the headless backend, with a script in place of the user, for
// the tests of the end of the process:
//   headless_korvel MOMENT WAY FOLDER
// main owns the session and launches the application as a program's main
// does; a script thread drives the program thread to the moment (with the
// source FOLDER/program.asm, see process_end_moments.h), logs "READY" and
// ends the program the way asked:
//   return      main returns 0; only the session's destructor ends it
//   quit        "Korvel beenden" in the menu "Korvel"
//   lastwindow  the close box of every visible window
//   sigterm, sigint, sigtermtwice, siginttwice
//               nothing: the parent sends the signal (or two) after READY
//   exitthread  exit(kExitStatus) on the script's thread, a plain
//               std::thread the system did not start
//   exitmain    main calls exit(kExitStatus) without the session's End
// Every quit logs "applicationWillTerminate: Called." on the main thread, as
// the desktop does when its event loop ends, and ends with
// session.End(session.WaitForQuit()).
// A script that cannot reach the moment says why on standard error, and the
// program ends with kScriptFailed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "app/app_test_support.h"
#include "app/session.h"
#include "support/process_end_moments.h"
#include "tools/host.h"
#include "tools/log.h"
#include "windows/host_input.h"
#include "windows/host_menus.h"
#include "windows/host_windows.h"
#include "windows/window_management.h"

namespace {

using process_end::Moment;
using process_end::Stage;

constexpr int kScriptFailed = 70;
// The status of the exit() ways, as Qt's when the display goes away.
constexpr int kExitStatus = 1;
// Far beyond any case; a hang must not hold the test run.
constexpr unsigned kAlarmSeconds = 120;

enum class Way { Return, Quit, LastWindow, Signal, ExitThread, ExitMain };

struct WayName {
  const char* name;
  Way way;
};
constexpr WayName kWays[] = {
    {"return", Way::Return},         {"quit", Way::Quit},           {"lastwindow", Way::LastWindow},
    {"sigterm", Way::Signal},        {"sigint", Way::Signal},       {"sigtermtwice", Way::Signal},
    {"siginttwice", Way::Signal},    {"exitthread", Way::ExitThread}, {"exitmain", Way::ExitMain}};

// Every log line still goes to standard output; the script also looks at them.
class LogTee {
 public:
  LogTee() {
    setlogsink([this](std::string_view line) {
      std::string text(line);
      text += '\n';
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
      const std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LogTee() { setlogsink(nullptr); }
  LogTee(const LogTee&) = delete;
  LogTee& operator=(const LogTee&) = delete;

  bool Contains(const std::string& line) const {
    const std::lock_guard lock(mutex_);
    for (const std::string& l : lines_)
      if (l == line) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The script's steps; each false with a line on standard error when the
// program thread does not get there.
bool Failed(const std::string& what) {
  std::fprintf(stderr, "headless_korvel: %s; the console shows:\n%s\n", what.c_str(), t_GetScreen(0, "\n").c_str());
  return false;
}

bool Answer(const std::string& question, int64_t key) {
  if (!WaitForKeysTaken() || !WaitForConsole(question)) return Failed("no question " + question);
  TypeKey(key);
  return true;
}

bool AtFileDialog() {
  return WaitForKeysTaken() && WaitFor([] { return !ConsoleShows("beenden") && ConsoleShows("Assemblerdatei"); });
}

// A file opened from the desktop while the dialog waits, then Return.
bool Choose(const std::string& path) {
  if (!AtFileDialog()) return Failed("no file dialog");
  host_DispatchSync([&] { app_OpenDocument(path); });
  TypeKey('\r');
  return true;
}

bool ShowsWhenRunning(const Moment& moment, const LogTee& log) {
  if (!WaitFor([&] { return ConsoleShows(moment.shown) || ConsoleShows(process_end::kProgramFailed); }) ||
      !ConsoleShows(moment.shown))
    return Failed(std::string("the program did not show ") + moment.shown);
  for (const char* line : moment.logged)
    if (!WaitFor([&] { return log.Contains(line); })) return Failed(std::string("no log line ") + line);
  return true;
}

bool Reach(const Moment& moment, const std::string& folder, const LogTee& log) {
  if (moment.stage == Stage::FileDialog) return AtFileDialog() || Failed("no file dialog");
  if (!Choose(folder + process_end::kSourceName)) return false;
  if (moment.stage == Stage::Question)
    return (WaitForKeysTaken() && WaitForConsole("Default CPU 65QV24")) || Failed("no first question");
  if (!Answer("Default CPU 65QV24", 'N') || !Answer("Default CPU 68QV64", moment.cpu68 ? 'J' : 'N')) return false;
  for (const char* question :
       {"Virtuellen Drucker", "Unbenutzte Module", "Assembler Quellcode", "Assembler Symbole", "Bin"})
    if (!Answer(question, 'N')) return false;
  if (moment.stage == Stage::Assembling) return true;
  if (!Answer("Assembliertes Programm starten", 'J')) return false;
  if (moment.stage == Stage::Starting) return WaitForKeysTaken() || Failed("the run's key was not taken");
  return ShowsWhenRunning(moment, log);
}

std::vector<uint8_t> VisibleWindows() {
  std::vector<uint8_t> visible;
  host_DispatchSync([&] {
    for (uint8_t w = 0; w <= 12; ++w)
      if (const HostWindow* window = t_GetNSWindow(w); window && window->IsVisible()) visible.push_back(w);
  });
  return visible;
}

// Clicks the close box of every visible window until none is left; the
// click that hides the last one quits. The program thread may show a window
// again meanwhile, as a user would see.
bool CloseEveryWindow() {
  for (int round = 0; round < 100; ++round) {
    const std::vector<uint8_t> visible = VisibleWindows();
    if (visible.empty()) break;
    for (const uint8_t w : visible) host_ClickCloseBox(w);
  }
  return app_CurrentSession()->QuitRequested().has_value() || Failed("closing every window did not quit");
}

bool Perform(Way way) {
  switch (way) {
    case Way::Quit: return host_ChooseMenuItem("Korvel", "Korvel beenden") || Failed("no quit item");
    case Way::LastWindow: return CloseEveryWindow();
    case Way::ExitThread:
      std::fflush(nullptr);
      std::exit(kExitStatus);
    case Way::ExitMain: app_RequestQuit(kExitStatus); return true;
    case Way::Return:
    case Way::Signal: return true;
  }
  return true;
}

void Script(const Moment& moment, Way way, const std::string& folder, const LogTee& log, bool& ok) {
  ok = Reach(moment, folder, log);
  if (ok) {
    printlog("READY");
    ok = Perform(way);
  }
  // A main that waits for the quit must not wait for ever.
  if (!ok) app_RequestQuit(kScriptFailed);
}

}  // namespace

int main(int argc, char** argv) {
  app_Session session;
  alarm(kAlarmSeconds);
  const Moment* moment = argc == 4 ? process_end::FindMoment(argv[1]) : nullptr;
  const WayName* way = nullptr;
  for (const WayName& w : kWays)
    if (argc == 4 && std::string(argv[2]) == w.name) way = &w;
  if (!moment || !way) {
    std::fprintf(stderr, "usage: headless_korvel MOMENT WAY FOLDER\n");
    return 2;
  }
  std::string folder = argv[3];
  if (folder.empty() || folder.back() != '/') folder += '/';

  LogTee log;
  UseBuiltResources();
  host_DispatchSync([] { app_DidFinishLaunching(); });
  bool ok = false;
  std::thread script([&] { Script(*moment, way->way, folder, log, ok); });
  if (way->way == Way::Return) {
    script.join();
    return ok ? 0 : kScriptFailed;
  }
  const int status = session.WaitForQuit();
  script.join();
  if (way->way == Way::ExitMain) {
    std::fflush(nullptr);
    std::exit(status);
  }
  host_DispatchSync([] { app_WillTerminate(); });
  return session.End(status);
}

// Korvel on the headless backend under a main that makes no session:
//   sessionless_korvel MOMENT FOLDER
// main launches the application, keeps the printer task busy, drives the
// program thread to the moment (with the source FOLDER/program.asm, see
// process_end_moments.h), logs "READY" and returns while every thread
// still runs. No one owns the end, so exit() meets the running threads: the
// process must end at once all the same, with main's status and without a
// sanitizer's report. A script that cannot reach the moment says why on
// standard error, and the program ends with kScriptFailed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_delegate.h"
#include "app/app_test_support.h"
#include "support/process_end_moments.h"
#include "tools/host.h"
#include "tools/log.h"
#include "tools/threads.h"
#include "windows/cursor_screen.h"
#include "windows/printer.h"

namespace {

using process_end::Moment;
using process_end::Stage;

constexpr int kScriptFailed = 70;
// Far beyond any case; a hang must not hold the test run.
constexpr unsigned kAlarmSeconds = 120;

// Every log line still goes to standard output; the script also looks at
// them. Never destroyed, as the threads log on while exit() runs.
struct LogLines {
  std::mutex mutex;
  std::vector<std::string> lines;
};
LogLines& logLines = *new LogLines();

void StartLogTee() {
  setlogsink([](std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    const std::lock_guard lock(logLines.mutex);
    logLines.lines.emplace_back(line);
  });
}

bool LogShows(const std::string& line) {
  const std::lock_guard lock(logLines.mutex);
  for (const std::string& l : logLines.lines)
    if (l == line) return true;
  return false;
}

bool Failed(const std::string& what) {
  std::fprintf(stderr, "sessionless_korvel: %s; the console shows:\n%s\n", what.c_str(),
               t_GetScreen(0, "\n").c_str());
  return false;
}

bool Answer(const std::string& question, int64_t key) {
  if (!WaitForKeysTaken() || !WaitForConsole(question)) return Failed("no question " + question);
  TypeKey(key);
  return true;
}

// The assembler loop from its file dialog to the running program, as a user
// answers it: the moment's source, no printer, no listings, run.
bool Reach(const Moment& moment, const std::string& folder) {
  if (!WaitForKeysTaken() || !WaitFor([] { return ConsoleShows("Assemblerdatei"); }))
    return Failed("no file dialog");
  if (moment.stage == Stage::FileDialog) return true;
  host_DispatchSync([&] { app_OpenDocument(folder + process_end::kSourceName); });
  TypeKey('\r');
  if (!Answer("Default CPU 65QV24", 'N') || !Answer("Default CPU 68QV64", moment.cpu68 ? 'J' : 'N')) return false;
  for (const char* question :
       {"Virtuellen Drucker", "Unbenutzte Module", "Assembler Quellcode", "Assembler Symbole", "Bin"})
    if (!Answer(question, 'N')) return false;
  if (!Answer("Assembliertes Programm starten", 'J')) return false;
  if (!WaitFor([&] { return ConsoleShows(moment.shown) || ConsoleShows(process_end::kProgramFailed); }) ||
      !ConsoleShows(moment.shown))
    return Failed(std::string("the program did not show ") + moment.shown);
  for (const char* line : moment.logged)
    if (!WaitFor([&] { return LogShows(line); })) return Failed(std::string("no log line ") + line);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  alarm(kAlarmSeconds);
  const Moment* moment = argc == 3 ? process_end::FindMoment(argv[1]) : nullptr;
  if (!moment || (moment->stage != Stage::FileDialog && moment->stage != Stage::Running)) {
    std::fprintf(stderr, "usage: sessionless_korvel MOMENT FOLDER (a moment at the dialog or running)\n");
    return 2;
  }
  std::string folder = argv[2];
  if (folder.empty() || folder.back() != '/') folder += '/';

  StartLogTee();
  UseBuiltResources();
  host_DispatchSync([] { app_DidFinishLaunching(); });
  // The printer task copies what a task of the system prints, for ever.
  p_StartPrinterTask();
  starttask(
      [] {
        for (int n = 1; !taskstopping(); ++n) {
          p_PrinterBuffer.Append(std::string_view("Zeile\r"));
          if (n % 1000 == 0) p_PrinterBuffer.Clear();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      },
      nullptr);
  if (!Reach(*moment, folder)) return kScriptFailed;
  printlog("READY");
  return 0;
}

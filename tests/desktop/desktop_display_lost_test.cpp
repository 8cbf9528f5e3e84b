// The display goes away under a running Korvel (the X server killed: a
// logout, a lost remote session): the toolkit calls exit(), and Korvel must
// still end, within the bound of its end, with a status that is not 0, and
// write back the file a program holds open; a SIGTERM sent after the
// display went ends it too. The real application runs against a private X
// server of the test's own (Xvfb), is driven to the moment with xdotool as a
// user would drive it, and then the server is killed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/process_end_moments.h"
#include "support/wait_for.h"
#include "tools/host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace process_end;
using Clock = std::chrono::steady_clock;

// The end's own bound (the tasks' join) and a margin for a loaded machine.
constexpr auto kEndBound = std::chrono::seconds(10 + 10);

const std::string kConsoleTitle = "Korvel für 65xx und 68QV64";

std::string Built(const std::string& name) { return host_ApplicationFolder() + name; }

// This process's environment with the "NAME=value" entries of extra
// replacing or adding to it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

// The signals act as the system's default in the children, whatever this
// process made of them.
const std::vector<int> kDefaultSignals = {SIGTERM, SIGINT, SIGHUP, SIGPIPE};

// An X server of the test's own, on a display it picks itself.
class PrivateDisplay {
 public:
  PrivateDisplay() : ends_(Pipe()) {
    if (ends_[0] < 0) return;
    server_.emplace(ChildSpawn{
        .arguments = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        .out = "/dev/null",
        .err = "/dev/null",
        .defaultSignals = kDefaultSignals,
        .inherit = ends_[1]});
    close(ends_[1]);
    // Xvfb writes the display's number once it serves.
    std::string number;
    pollfd ready{ends_[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    char c = 0;
    while (Clock::now() < deadline && poll(&ready, 1, 100) >= 0) {
      if (!(ready.revents & (POLLIN | POLLHUP))) continue;
      if (read(ends_[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(ends_[0]);
    if (!number.empty()) name_ = ":" + number;
  }

  // ":n", or "" when the server did not start.
  const std::string& Name() const { return name_; }

  // The server goes as a killed one goes: without a word to its clients.
  void Kill() {
    if (server_) server_->Kill();
  }

  // Runs an X client's command line against this display; its output.
  std::string Run(const std::string& command, int* status = nullptr) const {
    std::string out;
    FILE* pipe = popen(("DISPLAY=" + name_ + " " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int result = pclose(pipe);
    if (status) *status = result;
    return out;
  }

  bool XDo(const std::string& arguments) const {
    int status = -1;
    Run("xdotool " + arguments, &status);
    return status == 0;
  }

 private:
  static std::array<int, 2> Pipe() {
    std::array<int, 2> ends{-1, -1};
    if (pipe(ends.data()) != 0) ends = {-1, -1};
    return ends;
  }

  std::array<int, 2> ends_;
  std::optional<ChildProcess> server_;
  std::string name_;
};

// How the test ends Korvel once the display has gone.
enum class After { Nothing, Sigterm };

struct Case {
  const char* moment;  // a moment of process_end_moments.h
  After after;
};

std::string CaseName(const Case& c) {
  return std::string(c.moment) + (c.after == After::Sigterm ? "_ThenSigterm" : "");
}
void PrintTo(const Case& c, std::ostream* out) { *out << CaseName(c); }

const Case kCases[] = {
    {"FileDialog", After::Nothing},          {"Question", After::Nothing},
    {"Run65", After::Nothing},               {"Run68FourCores", After::Nothing},
    {"FileHeldOpenWritten", After::Nothing}, {"FileDialog", After::Sigterm},
    {"Run68FourCores", After::Sigterm},      {"FileHeldOpenWritten", After::Sigterm},
};

class DisplayLost : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
      GTEST_SKIP() << "Xvfb or xdotool is missing";
    char pattern[] = "/tmp/korvel-lost-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    moment_ = FindMoment(GetParam().moment);
    ASSERT_NE(moment_, nullptr);
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
  }
  void TearDown() override {
    korvel_.reset();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  // Korvel against the private display, with the moment's source on its
  // command line (the file dialog's choice) and its output in the log.
  void StartKorvel() {
    std::vector<std::string> arguments{Built("korvel")};
    const std::string source = SourceFor(*moment_, folder_);
    if (!source.empty()) {
      std::ofstream(folder_ + kSourceName, std::ios::binary) << source;
      arguments.push_back(folder_ + kSourceName);
    }
    std::ofstream(folder_ + kHeldName, std::ios::binary) << kOldHeld;
    korvel_.emplace(ChildSpawn{
        .arguments = arguments,
        .out = Log(),
        .err = Log(),
        .environment = EnvironmentWith({"DISPLAY=" + display_.Name(), "QT_QPA_PLATFORM=xcb"}),
        .defaultSignals = kDefaultSignals});
  }

  std::string Log() const { return folder_ + "korvel.log"; }

  // The console, found by its title while the assembler loop has it (a run
  // names the window for its program) and kept.
  std::string Console() const {
    if (!console_.empty()) return console_;
    std::istringstream ids(display_.Run("xdotool search --all --onlyvisible --pid " +
                                        std::to_string(korvel_->pid()) + " --name '^" + kConsoleTitle + "$'"));
    std::getline(ids, console_);
    return console_;
  }

  // Whether the console showed every word within the bound: its text is
  // copied ("Text kopieren") and read back from the clipboard. Without a
  // window manager nothing gives the console the keyboard: it is handed
  // over here.
  bool ConsoleShows(const std::vector<std::string>& words) const {
    return WaitFor([&] {
      const std::string console = Console();
      if (console.empty() || !display_.XDo("windowfocus --sync " + console + " key super+c")) return false;
      int status = -1;
      const std::string text = display_.Run("'" + Built("korvel_clipboard_manager") + "' --read", &status);
      if (status != 0) return false;
      for (const std::string& word : words)
        if (text.find(word) == std::string::npos) return false;
      return true;
    });
  }

  void Answer(const std::string& question, const std::string& key) {
    ASSERT_TRUE(ConsoleShows({question})) << "the console never asked " << question;
    ASSERT_TRUE(display_.XDo("key " + key));
  }

  bool Logged(const std::string& line) const {
    return WaitFor([&] { return ReadFile(Log()).find(line + "\n") != std::string::npos; });
  }

  // Drives the assembler loop to the moment as a user would.
  void Reach() {
    ASSERT_TRUE(ConsoleShows({"Assemblerdatei"})) << "no file dialog\n" << ReadFile(Log());
    if (moment_->stage == Stage::FileDialog) return;
    // The file named on the command line is the dialog's choice.
    ASSERT_TRUE(ConsoleShows({kSourceName})) << "the file dialog never showed the source";
    ASSERT_TRUE(display_.XDo("key Return"));
    if (moment_->stage == Stage::Question) {
      ASSERT_TRUE(ConsoleShows({"Default CPU 65QV24"}));
      return;
    }
    ASSERT_NO_FATAL_FAILURE(Answer("Default CPU 65QV24", "n"));
    ASSERT_NO_FATAL_FAILURE(Answer("Default CPU 68QV64", moment_->cpu68 ? "j" : "n"));
    for (const char* question :
         {"Virtuellen Drucker", "Unbenutzte Module", "Assembler Quellcode", "Assembler Symbole", "Bin"})
      ASSERT_NO_FATAL_FAILURE(Answer(question, "n"));
    ASSERT_NO_FATAL_FAILURE(Answer("Assembliertes Programm starten", "j"));
    ASSERT_TRUE(ConsoleShows({moment_->shown})) << "the program did not show " << moment_->shown << "\n"
                                                << ReadFile(Log());
    for (const char* line : moment_->logged) ASSERT_TRUE(Logged(line)) << "no log line " << line;
  }

  const std::string kOldHeld = std::string(std::string(kHeldText).size(), '-');
  std::string folder_;
  const Moment* moment_ = nullptr;
  PrivateDisplay display_;
  std::optional<ChildProcess> korvel_;
  mutable std::string console_;
};

TEST_P(DisplayLost, KorvelEndsInTimeWithAFailureAndWritesBackTheHeldFile) {
  StartKorvel();
  ASSERT_GT(korvel_->pid(), 0) << "korvel did not start";
  ASSERT_NO_FATAL_FAILURE(Reach());

  display_.Kill();
  if (GetParam().after == After::Sigterm) {
    // Once the toolkit has seen the display go, Korvel's event loop no
    // longer runs: the signal must not wait for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (korvel_->running()) {
      ASSERT_EQ(kill(korvel_->pid(), SIGTERM), 0);
    }
  }
  const std::optional<int> status = korvel_->WaitForEnd(kEndBound);
  ASSERT_TRUE(status) << "Korvel did not end within " << kEndBound.count() << " s of losing its display\n"
                      << ReadFile(Log());
  EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "Korvel ended with 0 without its display";
  const std::string held = ReadFile(folder_ + kHeldName);
  if (moment_->files == Files::HoldsOpen)
    EXPECT_EQ(held, kHeldText) << "the held-open file was not written back\n" << ReadFile(Log());
  else
    EXPECT_EQ(held, kOldHeld);
}

INSTANTIATE_TEST_SUITE_P(MomentsAndSignals, DisplayLost, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

}  // namespace

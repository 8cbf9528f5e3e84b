// Text copied in Korvel stays on the clipboard after Korvel has quit, where
// the desktop runs a clipboard manager: the application hands what it owns
// over to the manager as it ends. The real application runs as a child
// process beside the tests' own manager (korvel_clipboard_manager, built
// beside this program), and xdotool types into it as a user would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/wait_for.h"
#include "tools/host.h"
#include "windows/host_menus.h"

extern char** environ;

namespace {

// The console's title once the assembler loop runs in it.
const std::string kConsoleTitle = "Korvel für 65xx und 68QV64";

std::string Built(const std::string& name) { return host_ApplicationFolder() + name; }

// Standard output of a shell command, and its status.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int result = pclose(pipe);
  if (status) *status = result;
  return out;
}

bool XDo(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// A program this test started, its standard output and error going to out.
// One still running at the end is ended by its process id.
class Child {
 public:
  Child(const std::vector<std::string>& arguments, int out) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ <= 0 || Ended()) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  pid_t Pid() const { return pid_; }

  // Its wait status once it has ended.
  std::optional<int> Ended() {
    int status = 0;
    if (!status_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The test's clipboard manager, owning CLIPBOARD_MANAGER once started.
class ClipboardManager {
 public:
  ClipboardManager() : out_(Pipe()), child_({Built("korvel_clipboard_manager")}, out_[1]) {
    close(out_[1]);
    std::string line;
    char c;
    while (read(out_[0], &c, 1) == 1 && c != '\n') line += c;
    ready_ = line == "ready";
    if (!ready_) error_ = line;
  }
  ~ClipboardManager() { close(out_[0]); }

  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }

 private:
  static std::array<int, 2> Pipe() {
    std::array<int, 2> ends{-1, -1};
    if (pipe(ends.data()) != 0) ends = {-1, -1};
    return ends;
  }

  std::array<int, 2> out_;
  Child child_;
  bool ready_ = false;
  std::string error_;
};

// What CLIPBOARD serves as UTF8_STRING now, or nothing when nobody serves it.
std::optional<std::string> ClipboardText() {
  int status = -1;
  std::string text = Shell("'" + Built("korvel_clipboard_manager") + "' --read", &status);
  if (status != 0) return std::nullopt;
  return text;
}

// The visible X windows of a process, optionally only those of a title.
std::vector<std::string> VisibleWindows(pid_t pid, const std::string& title = "") {
  std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid);
  if (!title.empty()) command += " --name '^" + title + "$'";
  std::istringstream ids(Shell(command + " 2>/dev/null"));
  std::vector<std::string> windows;
  for (std::string id; std::getline(ids, id);) windows.push_back(id);
  return windows;
}

std::string WindowTitled(pid_t pid, const std::string& title) {
  const std::vector<std::string> windows = VisibleWindows(pid, title);
  return windows.empty() ? std::string() : windows.front();
}

// Copies the window's text with "Text kopieren" (Meta+C) until the clipboard
// serves text with every word, and returns that text. Without a window
// manager nothing gives a window the keyboard: it is handed over here.
std::optional<std::string> CopiedFrom(const std::string& window, const std::vector<std::string>& words) {
  std::optional<std::string> text;
  const auto holdsWords = [&] {
    for (const std::string& word : words)
      if (!text || text->find(word) == std::string::npos) return false;
    return true;
  };
  WaitFor([&] {
    XDo("windowfocus --sync " + window + " key super+c");
    text = ClipboardText();
    return holdsWords();
  });
  return holdsWords() ? text : std::nullopt;
}

// Korvel running from the build folder, with arguments on its command line
// and its output in log.
class Korvel {
 public:
  Korvel(const std::vector<std::string>& arguments, const std::string& log)
      : log_(log), out_(Open(log_)), child_(Command(arguments), out_) {
    close(out_);
  }

  Child& Process() { return child_; }
  const std::string& Log() const { return log_; }

  std::string Console() const { return WindowTitled(child_.Pid(), kConsoleTitle); }

  // Answers a question of the assembler loop with a key once the console
  // asks it.
  void Answer(const std::string& question, const std::string& key) {
    ASSERT_TRUE(CopiedFrom(Console(), {question})) << "the console never asked " << question;
    ASSERT_TRUE(XDo("key " + key));
  }

  // Chooses an item of the console's menu bar: a click opens the first
  // menu, and the keys go from there to the menu and the item.
  void ChooseMenuItem(const String& menu, const String& item) {
    const std::string console = Console();
    const std::string geometry = Shell("xdotool getwindowgeometry --shell " + console);
    int x = -1, y = -1;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
    }
    ASSERT_GE(x, 0) << geometry;
    // The bar lies along the window's top; its first title starts a few
    // points in.
    ASSERT_TRUE(XDo("mousemove --sync " + std::to_string(x + 12) + " " + std::to_string(y + 8) + " click 1"));
    ASSERT_TRUE(WaitFor([&] { return VisibleWindows(child_.Pid()).size() > 1; })) << "the menu did not open";
    const std::string keys = MenuKeys(menu, item);
    ASSERT_FALSE(keys.empty()) << "no item " << item << " in menu " << menu;
    ASSERT_TRUE(XDo("key --delay 30 " + keys));
  }

 private:
  static int Open(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); }

  static std::vector<std::string> Command(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{Built("korvel")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }

  // The keys from the open first menu of the bar to the item: Right to its
  // menu, whose first item is then the current one, Down past the items
  // before it (separators are skipped), Return.
  static std::string MenuKeys(const String& menu, const String& item) {
    std::string keys;
    for (const HostMenu& m : host_DefaultMainMenu()) {
      if (m.Title != menu) {
        keys += "Right ";
        continue;
      }
      for (const HostMenuItem& i : m.Items) {
        if (i.Title == item) return keys + "Return";
        if (!i.Separator) keys += "Down ";
      }
      return "";
    }
    return "";
  }

  std::string log_;
  int out_;
  Child child_;
};

// Where the copied text comes from: the console's screen, or the virtual
// printer's listing of an assembled source.
struct CopiedText {
  const char* Name;
  const char* Source;  // the source named on the command line, or nullptr
  std::function<void(Korvel&, std::string& window)> Show;
  std::vector<std::string> Words;
};

void PrintTo(const CopiedText& text, std::ostream* out) { *out << text.Name; }

void ConsoleWithItsDialog(Korvel& korvel, std::string& window) {
  ASSERT_TRUE(WaitFor([&] { return !korvel.Console().empty(); })) << "the console never showed";
  window = korvel.Console();
}

// The source is assembled with its listing on the printer, which is then
// shown from the window menu.
void PrinterWithAListing(Korvel& korvel, std::string& window) {
  ASSERT_NO_FATAL_FAILURE(ConsoleWithItsDialog(korvel, window));
  // The file named on the command line is the dialog's choice.
  ASSERT_TRUE(CopiedFrom(window, {"ablage.asm"})) << "the file dialog never showed the source";
  ASSERT_TRUE(XDo("key Return"));
  const struct {
    const char* Question;
    const char* Key;
  } answers[] = {
      {"Default CPU 65QV24             <J/N>", "n"}, {"Default CPU 68QV64             <J/N>", "n"},
      {"Virtuellen Drucker löschen     <J/N>", "j"}, {"Unbenutzte Module assemblieren <J/N>", "n"},
      {"Assembler Quellcode auflisten  <J/N>", "j"}, {"Assembler Symbole auflisten    <J/N>", "n"},
      {"Binärdaten auflisten           <J/N>", "n"}, {"Assembliertes Programm starten   <J/N>", "n"},
  };
  for (const auto& answer : answers) ASSERT_NO_FATAL_FAILURE(korvel.Answer(answer.Question, answer.Key));
  ASSERT_TRUE(CopiedFrom(window, {"Korvel Assembler beenden"}));
  ASSERT_NO_FATAL_FAILURE(korvel.ChooseMenuItem("Fenster", "Virtueller Drucker zeigen"));
  ASSERT_TRUE(WaitFor([&] { return !(window = WindowTitled(korvel.Process().Pid(), "Virtueller Drucker")).empty(); }))
      << "the printer window never showed";
}

const CopiedText kCopiedTexts[] = {
    {"ConsoleScreen", nullptr, ConsoleWithItsDialog, {"K o r v e l", "Assemblerdatei öffnen"}},
    {"PrinterListing",
     "; Zwischenablage nach dem Beenden\r\tcpu\t65QV24\r\torg\t$1000\r\tobj\tablage\r\trts\r",
     PrinterWithAListing,
     {"; Zwischenablage nach dem Beenden", "Korvel Listing"}},
};

class ClipboardAfterQuit : public testing::TestWithParam<CopiedText> {};

TEST_P(ClipboardAfterQuit, TheManagerServesTheCopiedText) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server: DISPLAY is not set";
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  ClipboardManager manager;
  ASSERT_TRUE(manager.Ready()) << "the clipboard manager did not start: " << manager.Error();

  // A folder of its own, where the file dialog shows the source alone.
  const std::string folder = testing::TempDir() + "korvel-clipboard-" + GetParam().Name + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  std::vector<std::string> arguments;
  if (GetParam().Source) {
    arguments.push_back(folder + "ablage.asm");
    std::ofstream(arguments.back(), std::ios::binary) << GetParam().Source;
  }
  Korvel korvel(arguments, folder + "korvel.log");
  ASSERT_GT(korvel.Process().Pid(), 0) << "korvel did not start";
  std::string window;
  ASSERT_NO_FATAL_FAILURE(GetParam().Show(korvel, window));

  // While Korvel runs, it serves the text itself.
  const std::optional<std::string> copied = CopiedFrom(window, GetParam().Words);
  ASSERT_TRUE(copied) << "the clipboard never served the copied text; it serves "
                      << ClipboardText().value_or("nothing");
  EXPECT_EQ(copied->find('\0'), std::string::npos);

  ASSERT_TRUE(XDo("windowfocus --sync " + window + " key super+q"));
  ASSERT_TRUE(WaitFor([&] { return korvel.Process().Ended().has_value(); })) << "Korvel did not quit";
  const int status = *korvel.Process().Ended();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << ", log " << korvel.Log();

  const std::optional<std::string> kept = ClipboardText();
  ASSERT_TRUE(kept) << "the clipboard lost the text copied in Korvel when Korvel quit";
  EXPECT_EQ(*kept, *copied);
}

INSTANTIATE_TEST_SUITE_P(Windows, ClipboardAfterQuit, testing::ValuesIn(kCopiedTexts),
                         [](const testing::TestParamInfo<CopiedText>& info) { return info.param.Name; });

}  // namespace

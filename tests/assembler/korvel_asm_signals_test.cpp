// korvel_asm asked to quit by a signal (a terminal's Ctrl-C, a build that is
// cancelled) wherever it waits, and killed while it writes: it ends at once,
// by that signal, and leaves no output and nothing beside it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "assembler_fixture.h"

namespace {

using asmtest::TempFolder;
using namespace std::chrono_literals;

// The tool ends well within a second of the signal; the bound only keeps a
// loaded machine (a sanitizer build on two cores) from failing a sound end,
// while a tool that never ends still fails.
constexpr auto kEndBound = 5s;
// Far beyond what a run takes to reach the point a test waits for.
constexpr auto kReachBound = 30s;

std::string ToolPath() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvel_asm"; }

// How a child is started.
struct Start {
  std::vector<std::string> Arguments;  // the program first
  std::string WorkingFolder;
  int StandardOutput = -1;  // -1: /dev/null
  bool OwnGroup = false;    // a process group of its own, as a shell's job
};

// Starts the child; its standard error goes to the file errors. Between
// fork and exec only async-signal-safe calls.
pid_t StartChild(const Start& start, const std::string& errors) {
  std::vector<std::string> args = start.Arguments;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (start.OwnGroup) setpgid(0, 0);
  // As a terminal's job has them, whatever the test was started with (a
  // background job ignores SIGINT, and its children keep that).
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigaction(SIGINT, &standard, nullptr);
  sigaction(SIGTERM, &standard, nullptr);
  const int in = open("/dev/null", O_RDONLY);
  const int out = start.StandardOutput >= 0 ? start.StandardOutput : open("/dev/null", O_WRONLY);
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
  if (!start.WorkingFolder.empty() && chdir(start.WorkingFolder.c_str()) != 0) _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

// The wait status of the child once it ended within the bound; otherwise it
// (and its group, when it has one) is killed and reaped, and nullopt.
std::optional<int> AwaitEnd(pid_t pid, std::chrono::milliseconds bound, bool group = false) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(2ms);
  }
  kill(group ? -pid : pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return std::nullopt;
}

std::string Describe(const std::optional<int>& status) {
  if (!status) return "still running after the bound";
  if (WIFSIGNALED(*status)) return std::string("ended by ") + strsignal(WTERMSIG(*status));
  return "exited with status " + std::to_string(WEXITSTATUS(*status));
}

// Waits until the condition holds, within kReachBound; false if it never did.
template <typename Condition>
bool Reach(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kReachBound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Whether the process has a handler of its own for the signal: korvel_asm
// once its session has set up, a moment before it assembles.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// The korvel_asm that the shell started, once it has set up; 0 before.
pid_t ToolStartedBy(pid_t shell) {
  const std::string base = "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children";
  std::ifstream children(base);
  for (pid_t child = 0; children >> child;) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ec);
    if (!ec && exe == ToolPath() && Catches(child, SIGINT)) return child;
  }
  return 0;
}

// A 65QV24 source of lines "LDA #$12": ten bytes of source and two of code
// each.
std::string LoadLines(size_t lines) {
  std::string text = "\tCPU\t65QV24\n\tORG\t$1000\n";
  text.reserve(text.size() + lines * 10);
  for (size_t i = 0; i < lines; ++i) text += "\tLDA\t#$12\n";
  return text;
}

// Long enough to take seconds to assemble: 10 MB.
const std::string& LongSource() {
  static const std::string text = LoadLines(1'000'000);
  return text;
}
// Assembled in a moment, with an object text of 700 kB, far beyond what a
// pipe holds.
const std::string& MediumSource() {
  static const std::string text = LoadLines(100'000);
  return text;
}

// Every entry beneath the folder, links not followed.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    entries.push_back(std::filesystem::relative(e.path(), folder).string());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A pipe; each end is closed when it goes.
struct Pipe {
  int Read = -1;
  int Write = -1;
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) Read = ends[0], Write = ends[1];
  }
  ~Pipe() {
    if (Read >= 0) close(Read);
    if (Write >= 0) close(Write);
  }
  void CloseWrite() {
    close(Write);
    Write = -1;
  }
};

// Reads a FIFO slowly (4 kB every 20 ms) until the writer is gone or Stop.
class SlowReader {
 public:
  explicit SlowReader(const std::string& fifo) : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~SlowReader() {
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool GotData() const { return got_.load() > 0; }

 private:
  void Run() {
    char buffer[4096];
    while (!stop_) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) got_ += n;
      if (n == 0 && got_ > 0) return;  // the writer has gone
      std::this_thread::sleep_for(20ms);
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::atomic<long> got_{0};
  std::thread thread_;
};

// Where the tool waits when the signal comes.
enum class Waiting {
  FifoWithoutReader,  // opening a FIFO that nobody reads
  StalledPipe,        // writing standard output, a pipe nobody reads
  LongAssembly,       // assembling a 10 MB source into a new file
  SlowReader,         // writing a FIFO whose reader takes 4 kB every 20 ms
};

struct WaitCase {
  const char* Name;
  Waiting Where;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.Name; }

// What the tool assembles in the case: seconds of work for the long
// assembly, an output that fills any pipe for the writes, else at once.
std::string SourceOf(Waiting where) {
  switch (where) {
    case Waiting::FifoWithoutReader: return "\tCPU\t6502\n\tORG\t$1000\n\tNOP\n";
    case Waiting::LongAssembly: return LongSource();
    default: return MediumSource();
  }
}

constexpr WaitCase kWaits[] = {
    {"FifoWithoutReader", Waiting::FifoWithoutReader},
    {"StalledPipe", Waiting::StalledPipe},
    {"LongAssembly", Waiting::LongAssembly},
    {"DuringTheOutputsWrite", Waiting::SlowReader},
};

class KorvelAsmSignal : public testing::TestWithParam<std::tuple<WaitCase, int>> {};

TEST_P(KorvelAsmSignal, EndsAtOnceByTheSignalWithoutOutput) {
  const auto& [wait, signal] = GetParam();
  TempFolder folder;
  const std::string src = folder.Path() + "src/";
  const std::string source = SourceOf(wait.Where);
  folder.Write("src/a.asm", source);
  std::string object = "out.obj";
  if (wait.Where == Waiting::FifoWithoutReader || wait.Where == Waiting::SlowReader) {
    ASSERT_EQ(mkfifo((src + object).c_str(), 0644), 0);
  }
  if (wait.Where == Waiting::StalledPipe) object = "/dev/stdout";
  const std::vector<std::string> before = Entries(folder.Path());
  Pipe output;
  std::optional<SlowReader> reader;
  if (wait.Where == Waiting::SlowReader) reader.emplace(src + object);

  Start start{{ToolPath(), "a.asm", object}, src};
  if (wait.Where == Waiting::StalledPipe) start.StandardOutput = output.Write;
  const pid_t pid = StartChild(start, folder.Path() + "stderr.txt");
  ASSERT_GT(pid, 0);
  output.CloseWrite();
  // Let it come to its wait; wherever the signal finds it, the outcome is
  // the same.
  bool reached = true;
  if (wait.Where == Waiting::StalledPipe)
    reached = Reach([&] {
      pollfd ready{output.Read, POLLIN, 0};
      return poll(&ready, 1, 0) == 1;
    });
  else if (wait.Where == Waiting::SlowReader)
    reached = Reach([&] { return reader->GotData(); });
  else
    reached = Reach([&] { return Catches(pid, signal); });
  // Into the long assembly, or on to the open of the FIFO.
  if (wait.Where == Waiting::LongAssembly || wait.Where == Waiting::FifoWithoutReader)
    std::this_thread::sleep_for(200ms);
  kill(pid, signal);
  const std::optional<int> status = AwaitEnd(pid, kEndBound);

  EXPECT_TRUE(reached);
  ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal)
      << Describe(status) << "\n" << folder.Read("stderr.txt");
  reader.reset();
  std::vector<std::string> after = Entries(folder.Path());
  std::erase(after, "stderr.txt");
  EXPECT_EQ(after, before);
  EXPECT_EQ(folder.Read("src/a.asm"), source);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, KorvelAsmSignal, testing::Combine(testing::ValuesIn(kWaits), testing::Values(SIGINT, SIGTERM)),
    [](const testing::TestParamInfo<std::tuple<WaitCase, int>>& info) {
      return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) == SIGINT ? "_SIGINT" : "_SIGTERM");
    });

// Ctrl-C in a terminal goes to the whole foreground job: the shell loop
// around the tool stops with it, as it stops with any tool that a signal
// ended, and the later calls write nothing.
TEST(KorvelAsmShellLoop, StopsAtCtrlC) {
  TempFolder folder;
  folder.Write("big.asm", LongSource());
  const std::vector<std::string> before = Entries(folder.Path());
  const Start start{{"/bin/bash", "-c", "for f in 1 2 3; do \"$0\" big.asm out$f.obj; done", ToolPath()},
                    folder.Path(),
                    -1,
                    true};
  const pid_t pid = StartChild(start, folder.Path() + "stderr.txt");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(Reach([&] { return ToolStartedBy(pid) != 0; }));
  std::this_thread::sleep_for(200ms);  // into the first call's assembly
  kill(-pid, SIGINT);
  const std::optional<int> status = AwaitEnd(pid, kEndBound, true);
  EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT)
      << Describe(status) << "\n" << folder.Read("stderr.txt");
  std::vector<std::string> after = Entries(folder.Path());
  std::erase(after, "stderr.txt");
  EXPECT_EQ(after, before);
}

// Whether the process has a file open in the folder other than the
// source: what it writes the object into. Cheap, so that it is looked at
// often: readlink of the first descriptors.
bool WritesIn(pid_t pid, const std::string& folder, const std::string& source) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
  char target[4096];
  for (int fd = 3; fd < 32; ++fd) {
    const ssize_t n = readlink((fds + std::to_string(fd)).c_str(), target, sizeof target);
    if (n <= 0) continue;
    const std::string_view path(target, static_cast<size_t>(n));
    if (path.starts_with(folder) && path != folder + source) return true;
  }
  return false;
}

// Runs the tool on a.asm in the folder and kills it (SIGKILL) once it is
// seen writing; false when it never was (it ended first).
bool KillWhileWriting(const std::string& folder, const std::string& errors) {
  const pid_t pid = StartChild({{ToolPath(), "a.asm", "out.obj"}, folder}, errors);
  if (pid <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + kReachBound;
  bool caught = false;
  while (!caught && std::chrono::steady_clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0)
    caught = WritesIn(pid, folder + "/", "a.asm");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return caught;
}

// The tool killed (SIGKILL) while it writes its object: what it wrote was
// an unnamed file, which goes with it. An old output stays as it was.
TEST(KorvelAsmKill, KilledWhileWritingLeavesNothingBesideTheOutput) {
  const struct {
    const char* name;
    const char* old;  // the old output's content; nullptr for none
  } cases[] = {{"new output", nullptr}, {"old output", "old"}};
  // A 2 MB object text: long enough to be caught in its writing, mostly at
  // the first try.
  const std::string source = LoadLines(300'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string src = folder.Path() + "src";
    folder.Write("src/a.asm", source);
    if (c.old) folder.Write("src/out.obj", c.old);
    const std::vector<std::string> before = Entries(folder.Path());
    bool caught = false;
    for (int run = 0; run < 5 && !caught; ++run) {
      caught = KillWhileWriting(src, folder.Path() + "stderr.txt");
      if (!caught && c.old) folder.Write("src/out.obj", c.old);  // written whole: again
      if (!caught && !c.old) std::filesystem::remove(src + "/out.obj");
    }
    ASSERT_TRUE(caught) << "never seen writing";
    std::vector<std::string> after = Entries(folder.Path());
    std::erase(after, "stderr.txt");
    EXPECT_EQ(after, before);
    if (c.old) {
      EXPECT_EQ(folder.Read("src/out.obj"), c.old);
    }
  }
}

}  // namespace

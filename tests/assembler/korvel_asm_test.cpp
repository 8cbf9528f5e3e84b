// korvel_asm, the build's command-line assembler, run as the build runs it:
// where it finds includes, and which output it writes or refuses.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler_fixture.h"

extern char** environ;

namespace {

using asmtest::TempFolder;

struct ToolRun {
  int Status = -1;  // the exit status, -1 when it did not exit
  std::string Errors;
  std::string Output;  // standard output, when it was a pipe
};

// Where the tool's standard output goes: a pipe the test reads, or a file it
// is appended to (the file's path).
struct StandardOutput {
  std::string AppendTo;
};

// Runs korvel_asm (built beside the test program) with the arguments, in the
// working folder (empty: the test's own). Standard error is kept apart, so
// the folders the tool works in hold only what it made.
ToolRun RunToolWith(const std::vector<std::string>& arguments, const std::string& workingFolder = "",
                    const StandardOutput& standardOutput = {}) {
  const std::string tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvel_asm";
  const TempFolder own;
  const std::string errors = own.Path() + "stderr.txt";
  int output[2] = {-1, -1};
  if (standardOutput.AppendTo.empty() && pipe2(output, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (standardOutput.AppendTo.empty())
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, standardOutput.AppendTo.c_str(), O_WRONLY | O_APPEND, 0);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  // The tool ends in order (its tasks joined, its objects gone): a sanitizer
  // build reports any leak it would leave.
  std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=1"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).substr(0, 13) != "ASAN_OPTIONS=") environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {tool};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ToolRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (output[1] >= 0) close(output[1]);
  if (spawned == 0 && output[0] >= 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0)
        run.Output.append(buffer, static_cast<size_t>(n));
      else if (errno != EINTR)
        break;
    }
  }
  if (output[0] >= 0) close(output[0]);
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.Status = WEXITSTATUS(status);
  run.Errors = own.Read("stderr.txt");
  return run;
}

// The source and object paths in the folder.
ToolRun RunTool(const TempFolder& folder, const std::string& source, const std::string& object) {
  return RunToolWith({folder.Path() + source, folder.Path() + object});
}

// The source, its include and the place of the object: the object must be
// refused wherever it is one of the source files under any name.
TEST(KorvelAsm, RefusesAnObjectThatWouldReplaceASourceFile) {
  const char* const kSource = "CPU 6502\nORG $1000\nNOP\nINS inc.asm\n";
  const char* const kInclude = "DCB $11\n";
  const struct {
    const char* object;
    bool refused;
  } cases[] = {
      {"a.asm", true},
      {"inc.asm", true},
      {"./sub/../a.asm", true},
      {"link.obj", true},  // a link to the source
      {"hard.obj", true},  // a second name of the include
      {"a.obj", false},
      {"out/a.obj", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    TempFolder folder;
    folder.Write("a.asm", kSource);
    folder.Write("inc.asm", kInclude);
    std::filesystem::create_directory(folder.Path() + "sub");
    std::filesystem::create_directory(folder.Path() + "out");
    std::filesystem::create_symlink(folder.Path() + "a.asm", folder.Path() + "link.obj");
    std::filesystem::create_hard_link(folder.Path() + "inc.asm", folder.Path() + "hard.obj");
    const ToolRun run = RunTool(folder, "a.asm", c.object);
    EXPECT_EQ(run.Status, c.refused ? 1 : 0) << run.Errors;
    EXPECT_EQ(run.Errors.find("Objectfile would replace a source file") != std::string::npos, c.refused)
        << run.Errors;
    // Nothing of the sources is lost, not even for a moment's truncation.
    EXPECT_EQ(folder.Read("a.asm"), kSource);
    EXPECT_EQ(folder.Read("inc.asm"), kInclude);
    if (!c.refused) {
      EXPECT_NE(folder.Read(c.object).find("00001000: EA 11"), std::string::npos);
    }
  }
}

// Includes are found beside the source, as in the application, never in the
// folder that receives the object, even when that holds a file of the name.
TEST(KorvelAsm, FindsIncludesBesideTheSource) {
  const struct {
    const char* source;
    const char* object;
  } cases[] = {
      {"a.asm", "out/a.obj"},
      {"src/a.asm", "a.obj"},
      {"src/a.asm", "out/a.obj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " to " + c.object);
    TempFolder folder;
    const std::string beside = std::filesystem::path(c.source).parent_path().string();
    const std::string there = std::filesystem::path(c.object).parent_path().string();
    folder.Write(c.source, "CPU 6502\nORG $1000\nINS inc.asm\nINS \"lib.asm\"\n");
    folder.Write((beside.empty() ? "" : beside + "/") + "inc.asm", "DCB $11\n");
    folder.Write((beside.empty() ? "" : beside + "/") + "lib.asm", "DCB $33\n");
    folder.Write((there.empty() ? "" : there + "/") + "inc.asm", "DCB $22\n");
    const ToolRun run = RunTool(folder, c.source, c.object);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_NE(folder.Read(c.object).find("00001000: 11 33"), std::string::npos) << folder.Read(c.object);
  }
}

// What is in the folder before the tool runs, besides the sources.
enum class Before { Nothing, OldOutput, ReadOnlyOutput, Fifo, LinkElsewhere, LinkToNothing, Folder };

// Every form of output a command line may name. The tool runs in src/ of the
// folder, beside elsewhere/; it writes the output it is given, the way
// command-line tools write theirs, and nothing else.
struct OutputCase {
  const char* Name;
  const char* Object;  // as given on the command line
  Before Setup;
  int Status;
  const char* Message;  // part of standard error; "" for none at all
  // Where the object text must be: a path from src/, "<stdout>", "<fifo>",
  // or "" for nowhere.
  const char* Holds;
  std::vector<std::string> Created;  // new entries in the folder, "name:kind"
  const char* Source = "a.asm";
  bool OutputToLog = false;  // standard output appended to src/log.txt
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.Name; }

class KorvelAsmOutput : public testing::TestWithParam<OutputCase> {};

constexpr const char* kSource = "CPU 6502\nORG $1000\nNOP\nINS inc.asm\n";
constexpr const char* kBinarySaveSource = "@BINARYSAVE\nCPU 6502\nORG $1000\nNOP\nINS inc.asm\n";
constexpr const char* kInclude = "DCB $11\n";
constexpr const char* kObjectLine = "00001000: EA 11";

// Every entry of the folder as "path:kind" (f file, d folder, l link, p FIFO),
// links not followed.
std::vector<std::string> Entries(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const fs::file_type type = e.symlink_status().type();
    const char kind = type == fs::file_type::regular     ? 'f'
                      : type == fs::file_type::directory ? 'd'
                      : type == fs::file_type::symlink   ? 'l'
                      : type == fs::file_type::fifo      ? 'p'
                                                         : '?';
    entries.push_back(fs::relative(e.path(), folder).string() + ":" + kind);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

void Prepare(const TempFolder& folder, Before setup) {
  namespace fs = std::filesystem;
  const std::string src = folder.Path() + "src/";
  switch (setup) {
    case Before::Nothing: break;
    case Before::OldOutput: folder.Write("src/a.obj", "old"); break;
    case Before::ReadOnlyOutput:
      folder.Write("src/a.obj", "old");
      fs::permissions(src + "a.obj", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      break;
    case Before::Fifo: mkfifo((src + "pipe.obj").c_str(), 0644); break;
    case Before::LinkElsewhere:
      folder.Write("elsewhere/target.obj", "old");
      fs::create_symlink("../elsewhere/target.obj", src + "link.obj");
      break;
    case Before::LinkToNothing: fs::create_symlink("../elsewhere/missing.obj", src + "link.obj"); break;
    case Before::Folder: fs::create_directory(src + "sub"); break;
  }
}

TEST_P(KorvelAsmOutput, WritesTheGivenOutputAndNothingElse) {
  const OutputCase& c = GetParam();
  TempFolder folder;
  const std::string src = folder.Path() + "src/";
  folder.Write("src/a.asm", kSource);
  folder.Write("src/b.asm", kBinarySaveSource);
  folder.Write("src/inc.asm", kInclude);
  folder.Write("src/log.txt", "log\n");
  std::filesystem::create_directory(folder.Path() + "elsewhere");
  Prepare(folder, c.Setup);
  const std::vector<std::string> before = Entries(folder.Path());
  // A reader is there before the tool opens the FIFO; the text waits in the
  // pipe's buffer until the test reads it.
  const int reader = c.Setup == Before::Fifo ? open((src + "pipe.obj").c_str(), O_RDONLY | O_NONBLOCK) : -1;

  const ToolRun run = RunToolWith({c.Source, c.Object}, src, {c.OutputToLog ? src + "log.txt" : ""});

  EXPECT_EQ(run.Status, c.Status) << run.Errors;
  if (*c.Message == '\0')
    EXPECT_EQ(run.Errors, "");
  else
    EXPECT_NE(run.Errors.find(c.Message), std::string::npos) << run.Errors;
  std::string fifo;
  if (reader >= 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) fifo.append(buffer, static_cast<size_t>(n));
    close(reader);
  }
  const std::string holds = c.Holds;
  EXPECT_EQ(run.Output.find(kObjectLine) != std::string::npos, holds == "<stdout>") << run.Output;
  EXPECT_EQ(fifo.find(kObjectLine) != std::string::npos, holds == "<fifo>") << fifo;
  if (!holds.empty() && holds[0] != '<') {
    EXPECT_NE(folder.Read("src/" + holds).find(kObjectLine), std::string::npos) << folder.Read("src/" + holds);
  }
  if (c.OutputToLog) {
    EXPECT_EQ(folder.Read("src/log.txt").substr(0, 4), "log\n");
  }
  // Nothing else is made, and what was there keeps its kind: a link stays a
  // link, a FIFO a FIFO.
  std::vector<std::string> expected = before;
  expected.insert(expected.end(), c.Created.begin(), c.Created.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(folder.Path()), expected);
  EXPECT_EQ(folder.Read("src/a.asm"), kSource);
  EXPECT_EQ(folder.Read("src/b.asm"), kBinarySaveSource);
  EXPECT_EQ(folder.Read("src/inc.asm"), kInclude);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, KorvelAsmOutput,
    testing::Values(
        OutputCase{"NewFile", "a.obj", Before::Nothing, 0, "", "a.obj", {"src/a.obj:f"}},
        OutputCase{"OldFileReplaced", "a.obj", Before::OldOutput, 0, "", "a.obj", {}},
        OutputCase{"EmptyName", "", Before::Nothing, 2, "usage", "", {}},
        // No folder is made for the output, and ".." after a missing folder
        // leads nowhere, least of all back to the source.
        OutputCase{"MissingFolders", "new/sub/a.obj", Before::Nothing, 1,
                   "cannot write new/sub/a.obj: No such file or directory", "", {}},
        OutputCase{"MissingFolderNamedAsFolder", "newdir/", Before::Nothing, 1,
                   "cannot write newdir/: No such file or directory", "", {}},
        OutputCase{"FolderNamedAsFolder", "sub/", Before::Folder, 1, "cannot write sub/: Is a directory", "", {}},
        OutputCase{"TheSourceBehindAMissingFolder", "nosub/../a.asm", Before::Nothing, 1,
                   "cannot write nosub/../a.asm: No such file or directory", "", {}},
        OutputCase{"AnIncludeBehindMissingFolders", "x/y/../../inc.asm", Before::Nothing, 1,
                   "cannot write x/y/../../inc.asm: No such file or directory", "", {}},
        OutputCase{"TheSourceBehindAFolder", "sub/../a.asm", Before::Folder, 1,
                   "Objectfile would replace a source file", "", {}},
        OutputCase{"IntoAFolder", "sub/a.obj", Before::Folder, 0, "", "sub/a.obj", {"src/sub/a.obj:f"}},
        OutputCase{"DevNull", "/dev/null", Before::Nothing, 0, "", "", {}},
        OutputCase{"StandardOutputPipe", "/dev/stdout", Before::Nothing, 0, "", "<stdout>", {}},
        // The log that standard output appends to keeps what it held.
        OutputCase{"StandardOutputLog", "/dev/stdout", Before::Nothing, 0, "", "log.txt", {}, "a.asm", true},
        OutputCase{"FifoWithReader", "pipe.obj", Before::Fifo, 0, "", "<fifo>", {}},
        OutputCase{"LinkToAFileElsewhere", "link.obj", Before::LinkElsewhere, 0, "", "../elsewhere/target.obj", {}},
        OutputCase{"LinkToNothing", "link.obj", Before::LinkToNothing, 1, "cannot write link.obj", "", {}},
        OutputCase{"ReadOnlyOutputReplaced", "a.obj", Before::ReadOnlyOutput, 0, "", "a.obj", {}},
        OutputCase{"AFolder", "sub", Before::Folder, 1, "cannot write sub", "", {}},
        OutputCase{"TheSource", "a.asm", Before::Nothing, 1, "Objectfile would replace a source file", "", {}},
        OutputCase{"AnInclude", "inc.asm", Before::Nothing, 1, "Objectfile would replace a source file", "", {}},
        // BINARYSAVE in the source writes no second object beside it.
        OutputCase{"BinarySaveSource", "out.obj", Before::Nothing, 0, "", "out.obj", {"src/out.obj:f"}, "b.asm"}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.Name); });

}  // namespace

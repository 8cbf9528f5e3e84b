// korvel_asm, the build's command-line assembler, run as the build runs it:
// where it finds includes, and which output it refuses.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
};

// Runs korvel_asm (built beside the test program) on the source and object
// paths; standard error is kept in the folder.
ToolRun RunTool(const TempFolder& folder, const std::string& source, const std::string& object) {
  const std::string tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvel_asm";
  const std::string errors = folder.Path() + "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // A sanitizer build's tool leaves the machines' tasks behind on purpose.
  std::vector<std::string> environment = {"ASAN_OPTIONS=detect_leaks=0"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).substr(0, 13) != "ASAN_OPTIONS=") environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string sourcePath = folder.Path() + source, objectPath = folder.Path() + object;
  char* argv[] = {const_cast<char*>(tool.c_str()), sourcePath.data(), objectPath.data(), nullptr};
  ToolRun run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.Status = WEXITSTATUS(status);
  run.Errors = folder.Read("stderr.txt");
  return run;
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
    std::filesystem::create_symlink(folder.Path() + "a.asm", folder.Path() + "link.obj");
    std::filesystem::create_hard_link(folder.Path() + "inc.asm", folder.Path() + "hard.obj");
    const ToolRun run = RunTool(folder, "a.asm", c.object);
    EXPECT_EQ(run.Status, c.refused ? 1 : 0) << run.Errors;
    EXPECT_EQ(run.Errors.find("*** Error: Objectfile would replace a source file") != std::string::npos, c.refused)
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

}  // namespace

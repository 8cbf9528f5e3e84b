// The desktop program's command line. The built korvel runs without a
// display: --help, --version and a bad option are answered before anything
// needs one, where a start that reached Qt's windows would abort. The names
// that remain are the files to open, Qt's own options left to Qt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line_qt.h"
#include "tools/host.h"

// Runs the built korvel as a child process with its display variables stripped, standard input
// from /dev/null and both output streams captured in temporary files. The tests then compare its
// exit status and text with a table of expected answers. A second table calls app_ReadCommandLine
// in this process instead. Those cases check that it returns no status, keeps the remaining names
// in order and writes nothing.
extern char** environ;

namespace {

struct KorvelRun {
  int Status = -1;  // the exit status, -1 when it did not exit
  std::string Output;
  std::string Errors;
};

std::string ReadAll(FILE* file) {
  std::string text;
  // The child's descriptors are dups of these files and share their offset, which its writes leave
  // at the end; without the rewind the read would return nothing.
  std::rewind(file);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

// The built program with the arguments, with no display to reach.
KorvelRun RunKorvel(const std::vector<std::string>& arguments) {
  const std::string program = host_ApplicationFolder() + "korvel";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // Drops DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM so the child finds no display even when the
  // tests themselves run under one.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
        !entry.starts_with("QT_QPA_PLATFORM="))
      envp.push_back(*e);
  }
  envp.push_back(nullptr);
  FILE* output = std::tmpfile();
  FILE* errors = std::tmpfile();
  KorvelRun run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null so the child can never block reading the test's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(output), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(errors), 2);
  pid_t pid = -1;
  int status = 0;
  // Status is set only when the spawn and the wait both succeed and the child exited normally; a
  // child killed by a signal keeps -1, which matches no expected status.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0 &&
      waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.Status = WEXITSTATUS(status);
  posix_spawn_file_actions_destroy(&actions);
  run.Output = ReadAll(output);
  run.Errors = ReadAll(errors);
  std::fclose(output);
  std::fclose(errors);
  return run;
}

const std::string kUsage = "Usage: korvel [options] [file...]\n";
// Appended directly after each error message, so "--bogus" must yield "korvel: Unknown option
// 'bogus'. 'korvel --help' lists the options.\n".
const std::string kHint = " 'korvel --help' lists the options.\n";

struct Answer {
  const char* Name;
  std::vector<std::string> Arguments;
  int Status;
  std::string Output;  // the whole output; only its first line for the help
  std::string Errors;
};

// Answers exit with 0 and write only to standard output; rejections exit with 2 and write only to
// standard error. In the last case the expected text holds a backslash, "x0A", so the newline must
// come out escaped on one line.
const Answer kAnswers[] = {
    {"Help", {"--help"}, 0, kUsage, ""},
    {"HelpShort", {"-h"}, 0, kUsage, ""},
    {"Version", {"--version"}, 0, "Korvel 4.11\n", ""},
    {"VersionShort", {"-v"}, 0, "Korvel 4.11\n", ""},
    {"VersionAfterANameAndQtsOptions", {"prog.asm", "-platform", "xcb", "-reverse", "--version"}, 0,
     "Korvel 4.11\n", ""},
    {"UnknownOption", {"--bogus"}, 2, "", "korvel: Unknown option 'bogus'." + kHint},
    {"UnknownOptionBeforeHelp", {"-x", "--help"}, 2, "", "korvel: Unknown option 'x'." + kHint},
    {"UnknownOptionAfterAName", {"prog.asm", "-bogus"}, 2, "", "korvel: Unknown option 'bogus'." + kHint},
    {"QtOptionWithoutItsValue", {"-style"}, 2, "", "korvel: Missing value after '-style'." + kHint},
    {"ControlCharactersShownOnOneLine", {"--a\nb"}, 2, "", "korvel: Unknown option 'a\\x0Ab'." + kHint},
};

void PrintTo(const Answer& answer, std::ostream* os) { *os << answer.Name; }

class CommandLineAnswer : public testing::TestWithParam<Answer> {};

TEST_P(CommandLineAnswer, WithoutADisplay) {
  const Answer& answer = GetParam();
  const KorvelRun run = RunKorvel(answer.Arguments);
  EXPECT_EQ(run.Status, answer.Status) << run.Errors;
  // Cuts the output after its first newline; with no newline, find gives npos, npos + 1 wraps to
  // 0, and the empty prefix fails the comparison.
  if (answer.Output == kUsage)
    EXPECT_EQ(run.Output.substr(0, run.Output.find('\n') + 1), kUsage) << run.Output;
  else
    EXPECT_EQ(run.Output, answer.Output);
  EXPECT_EQ(run.Errors, answer.Errors);
}

INSTANTIATE_TEST_SUITE_P(Korvel, CommandLineAnswer, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<Answer>& info) { return info.param.Name; });

// The help names the options a user may give, and none of Qt's.
TEST(CommandLineHelp, ListsOurOptions) {
  const KorvelRun run = RunKorvel({"--help"});
  EXPECT_NE(run.Output.find("-h, --help"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("-v, --version"), std::string::npos) << run.Output;
  // Qt's -platform option must not appear anywhere in the help text.
  EXPECT_EQ(run.Output.find("platform"), std::string::npos) << run.Output;
}

struct Names {
  const char* Name;
  // The first element stands for the program's own name, as in a real argument list.
  QStringList Arguments;
  std::vector<String> Files;
};

const Names kNames[] = {
    {"None", {"korvel"}, {}},
    {"InTheirOrder", {"korvel", "b.asm", "a.asm"}, {"b.asm", "a.asm"}},
    {"BesideQtsOptions", {"korvel", "-platform", "xcb", "a.asm", "-style=fusion", "-reverse", "b.asm"},
     {"a.asm", "b.asm"}},
    {"QtsOptionsWithTwoDashes", {"korvel", "--display", ":1", "a.asm"}, {"a.asm"}},
    {"ADashedNameAfterTheEnd", {"korvel", "--", "-a.asm"}, {"-a.asm"}},
};

void PrintTo(const Names& names, std::ostream* os) { *os << names.Name; }

class CommandLineNames : public testing::TestWithParam<Names> {};

TEST_P(CommandLineNames, AreTheFilesToOpen) {
  std::ostringstream out, errors;
  // Streams stand in for standard output and error, so any text the reader writes can be checked.
  const app_CommandLine line = app_ReadCommandLine(GetParam().Arguments, out, errors);
  EXPECT_FALSE(line.Status.has_value());
  EXPECT_EQ(line.Names, GetParam().Files);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Korvel, CommandLineNames, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<Names>& info) { return info.param.Name; });

}  // namespace

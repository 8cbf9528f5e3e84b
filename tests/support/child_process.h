// A program a test starts as its child: standard input from /dev/null,
// standard output and error in files the test reads while the child runs,
// every wait bounded, and a child still running at the end killed and
// reaped, so that no test leaves a process behind or waits for ever.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A file's whole content; "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A wait status in words, for a failure message.
inline std::string Describe(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The signals that end a program when the user or the system asks it to quit.
inline const std::vector<int> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// How a child is started.
struct ChildSpawn {
  // The program, then its arguments; a program named without a "/" is
  // looked up in PATH.
  std::vector<std::string> arguments = {};
  // The files for standard output and error, made empty; one name for both
  // shares one file, written in order; "": inherited.
  std::string out = {}, err = {};
  // "NAME=value" entries; nothing: this process's environment as it is now.
  std::optional<std::vector<std::string>> environment = std::nullopt;
  // Signals that act as the system's default in the child, with nothing
  // blocked, whatever this process (or whoever started the tests) made of
  // them; empty: the child inherits both.
  std::vector<int> defaultSignals = {};
  // A descriptor the child inherits as descriptor 3; -1: none.
  int inherit = -1;
};

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ChildProcess(ChildSpawn spawn) : out_(spawn.out), err_(spawn.err) {
    std::vector<char*> argv;
    for (std::string& argument : spawn.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (spawn.environment) {
      for (std::string& entry : *spawn.environment) envp.push_back(entry.data());
      envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    if (!out_.empty()) posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), kWrite, 0644);
    if (!err_.empty() && err_ == out_)
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else if (!err_.empty())
      posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), kWrite, 0644);
    if (spawn.inherit >= 0) posix_spawn_file_actions_adddup2(&actions, spawn.inherit, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (!spawn.defaultSignals.empty()) {
      sigset_t none, defaults;
      sigemptyset(&none);
      sigemptyset(&defaults);
      for (const int signal : spawn.defaultSignals) sigaddset(&defaults, signal);
      posix_spawnattr_setsigmask(&attributes, &none);
      posix_spawnattr_setsigdefault(&attributes, &defaults);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    if (argv[0] == nullptr ||
        posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), envp.empty() ? environ : envp.data()) != 0)
      pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() { Kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Whether it was started and has not ended (an ended child is reaped here).
  bool running() { return started() && !Reaped(); }
  // What it has written to standard output and error so far.
  std::string out() const { return ReadFile(out_); }
  std::string err() const { return ReadFile(err_); }

  // Whether the child wrote the line to standard output within the bound
  // (it may have ended since); false as soon as it ended without it.
  bool WaitForLine(const std::string& line, Clock::duration bound) {
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
      // Reaped before the read: an ended child has written all it wrote.
      const bool ended = Reaped();
      const std::string text = out();
      if (text.rfind(line + "\n", 0) == 0 || text.find("\n" + line + "\n") != std::string::npos) return true;
      if (ended) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool WaitForReady(Clock::duration bound) { return WaitForLine("READY", bound); }

  // The wait status once the child ended within the bound; nothing (and the
  // child killed and reaped) when it did not.
  std::optional<int> WaitForEnd(Clock::duration bound) {
    const auto deadline = Clock::now() + bound;
    while (!Reaped() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (Reaped()) return status_;
    Kill();
    return std::nullopt;
  }

  // Ends it at once, without a word to it, and reaps it.
  void Kill() {
    if (!running()) return;
    kill(pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) status_ = status;
  }

 private:
  // Whether it has ended; takes its wait status once it has.
  bool Reaped() {
    int status = 0;
    if (!status_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }

  std::string out_, err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

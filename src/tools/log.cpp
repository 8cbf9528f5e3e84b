#include "tools/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& logSink() {
  static LogSink sink;
  return sink;
}
}  // namespace

void printlog(std::string_view text) {
  std::lock_guard lock(logMutex());
  if (logSink()) {
    logSink()(text);
    return;
  }
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void setlogsink(LogSink sink) {
  std::lock_guard lock(logMutex());
  logSink() = std::move(sink);
}

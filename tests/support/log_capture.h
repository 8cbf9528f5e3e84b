// Captures the log lines written while it lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "tools/log.h"

// Collects log lines while alive: the constructor points the log sink at a lambda that appends
// each line under the mutex, and the destructor sets the sink to null. Copying is deleted because
// that lambda holds this. lines() returns a copy, and contains() matches whole lines.
class LogCapture {
 public:
  LogCapture() {
    setlogsink([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(line);
    });
  }
  ~LogCapture() { setlogsink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool contains(std::string_view line) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_)
      if (l == line) return true;
    return false;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

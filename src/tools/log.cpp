#include "tools/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "tools/never_destroyed.h"
#include "tools/unicode_text.h"

namespace {
// Never destroyed: a thread may still log while exit() runs.
std::mutex logMutex;
NeverDestroyed<LogSink> logSink;

// The unfinished line of this thread (printlogpiece).
thread_local std::string pendingPiece;
}  // namespace

std::string errortext(int code) { return std::system_category().message(code); }

// Names and texts from programs and host files end up in log lines; their
// control characters are shown as \xHH (C1 as \u00HH), so that one message
// stays one line and nothing reaches the terminal as a command.
std::string shownlogtext(std::string_view text) {
  if (!hascontrolcharacter(text)) return std::string(text);
  std::string line;
  line.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t control = controllength(text, i);
    if (control == 0) {
      line += text[i];
      continue;
    }
    char escape[8];
    if (control == 2)
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<uint8_t>(text[++i]));
    else
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<uint8_t>(text[i]));
    line += escape;
  }
  return line;
}

void printlog(std::string_view text) {
  std::string line;
  if (!pendingPiece.empty()) {
    line.swap(pendingPiece);
    line += shownlogtext(text);
  } else {
    line = shownlogtext(text);
  }
  std::lock_guard lock(logMutex);
  if (*logSink) {
    (*logSink)(line);
    return;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void printlogpiece(std::string_view text) { pendingPiece += shownlogtext(text); }

void setlogsink(LogSink sink) {
  std::lock_guard lock(logMutex);
  *logSink = std::move(sink);
}

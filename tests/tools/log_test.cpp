#include <gtest/gtest.h>

#include <cerrno>

#include "support/log_capture.h"
#include "tools/bytes.h"

// Names from programs and host files go into log lines: their control
// characters are shown, so one message stays one line and nothing reaches
// the terminal as a command.
TEST(Log, ControlCharactersAreShownNotWritten) {
  struct Case {
    String text;
    String line;
  };
  const Case cases[] = {
      {"FSOpen: File „a.txt“ opened as #1.", "FSOpen: File „a.txt“ opened as #1."},
      {"name: a\r\nb", "name: a\\x0D\\x0Ab"},
      {"name: \x1b[2J\x07", "name: \\x1B[2J\\x07"},
      {"name: a\tb\x7f", "name: a\\x09b\\x7F"},
      {String("name: a\0b", 9), "name: a\\x00b"},
      // C1 controls (U+0085 next line, U+009B introducer), not the letters beside them.
      {"name: \xC2\x85|\xC2\x9B" "2J|\xC2\xA0|\xC3\xA4", "name: \\u0085|\\u009B2J|\xC2\xA0|\xC3\xA4"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    printlog(c.text);
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
  }
}

// The host's text for an error number, which every "…: Error #" line and
// the data folder's refusals show.
TEST(Log, ErrorTextIsTheHostsDescription) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {ENOENT, "No such file or directory"},
      {EACCES, "Permission denied"},
      {ENOTDIR, "Not a directory"},
      {EFBIG, "File too large"},
      {0, "Success"},
      {4711, "Unknown error 4711"},
  };
  for (const Case& c : cases) EXPECT_EQ(errortext(c.code), c.text) << c.code;
}

// Diagnostic lines on standard output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Writes the text and a line feed to standard output as one whole line; lines
// from different threads never interleave. Control characters in the text
// (C0, DEL, C1) are written as \xHH and \u00HH, so one message stays one
// line. By convention the text begins with the reporting function's name and
// ": ".
void printlog(std::string_view text);

// The text as printlog writes it: control characters as \xHH and \u00HH.
std::string shownlogtext(std::string_view text);

// The host's description of an error number (errno), as the "…: Error #"
// lines show it: "No such file or directory". Safe on any thread, unlike
// strerror, whose text a call on another thread may overwrite.
std::string errortext(int code);

// Writes the beginning of a line without ending it: the thread's next
// printlog continues that line, so the whole line still goes out at once.
void printlogpiece(std::string_view text);

// Tests capture log lines through a sink: while one is set, every line goes to
// it (without the line feed) instead of standard output. Pass nullptr to reset.
using LogSink = std::function<void(std::string_view line)>;
void setlogsink(LogSink sink);

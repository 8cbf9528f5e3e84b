// The desktop program's command line, read as Qt programs read theirs
// (QCommandLineParser), but before the application object is made: that
// needs a display, and --help and --version must answer without one.
#pragma once

#include <QStringList>
#include <iosfwd>
#include <optional>
#include <vector>

#include "tools/bytes.h"

struct app_CommandLine {
  // Set when the program is to end at once with it: 0 after --help or
  // --version, 2 after an option it does not know or one without its value.
  std::optional<int> Status;
  // The files named to open, in their order.
  std::vector<String> Names;
};

// Reads the arguments, the program's name first. What --help and --version
// answer goes to out, the line of a bad option to errors. Qt's own options
// (-platform, -style, -display...) are known here and left to the
// application object, which takes them when it is made.
app_CommandLine app_ReadCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& errors);

// main's first call, before anything needs a display: the status to end
// with when the command line asks for no run (standard output and error
// have the answer), nothing when the application is to start.
std::optional<int> app_CommandLineEnd(int argc, char** argv);

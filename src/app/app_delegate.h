// The application shell: what the desktop backend calls when the application
// launches, becomes active, quits, resizes a text window or is asked to open
// a file. The backend decides when; these bodies decide what.
#pragma once

#include <atomic>
#include <functional>
#include <ostream>
#include <vector>

#include "tools/bytes.h"

class HostWindow;

// Set once, as the last step of the launch.
extern std::atomic<bool> app_LaunchFinished;
// True while the application is the active one.
extern std::atomic<bool> app_Active;
// Called when the application terminates; does nothing unless replaced.
extern std::function<void()>& app_TerminateHook;

// The stack of the main program thread: the assembler and the monitors
// recurse deeply on large sources.
inline constexpr int64_t app_ProgramStackSize = 0x40000000;

void app_WillFinishLaunching();
// Initialises the tool library, measures the title offset and starts the main
// program thread (asm_ProgramMain). Main thread, once.
void app_DidFinishLaunching();
void app_DidBecomeActive();
void app_WillResignActive();
void app_WillTerminate();

// Fits the scroll views (and rulers) of the pasteboard, printer and console
// windows to their window after it changed size; other windows stay as they
// are. Main thread.
void app_WindowDidResize(HostWindow* window);

// A file the desktop asks the application to open (command line, "open
// with", a file dropped on a window) becomes an open-file event for the file
// dialogs; false, and nothing posted, for an empty path. Main thread.
bool app_OpenDocument(const String& path);

// What "Über Korvel" shows: the program tag with its version, then the
// program's name and information.
String app_AboutText();

// The files named on the command line, as absolute paths, to be opened once
// the application runs. A name that does not exist is left out with one line
// on errors; the application starts all the same.
std::vector<String> app_CommandLineDocuments(const std::vector<String>& names, std::ostream& errors);

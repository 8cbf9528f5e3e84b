// Running an assembled program: the object file's processor decides the
// family; its run routine starts the program through the family's ROM image
// on the caller's thread and logs the speed when the program has ended.
#pragma once

#include <functional>

#include "tools/bytes.h"

// The menu callback the run loops call after they took a menu event.
using app_MenuCallback = std::function<void()>;

// Runs the object file (".obj" is added, any case of it is replaced) on the
// family its header names; messages go to the console window.
void run(const String& objectName, const app_MenuCallback& menuCallback);

void cpu65_RunProgram(const String& objectName, const app_MenuCallback& menuCallback);
void cpu68_RunProgram(const String& objectName, const app_MenuCallback& menuCallback);

// Ends the program that runs, as "Stop" does; both machines, from any thread.
void app_StopRun();

// The menu "Ausführung" during a run: "Stop", "Reset" and "NMI" reach both
// machines, whichever of them runs.
void cpu_RunMenuEvent();

// The statistics line a run logs for n instructions in us microseconds.
String app_RunStatistics(const String& prefix, int64_t n, int64_t us);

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

// Tests: called on the program thread at each step of a run's set-up with
// its name ("clear", "init", "load", "reset"), and with "clearing" every
// mmu_ClearChunk bytes of the memory clears, right after the set-up looked
// at the stop and before the step, so that a test can make the end of the
// process begin exactly there. nullptr (the application): no call. Set
// before any run starts.
extern void (*app_LaunchStepHook)(const char* step);

// The statistics line a run logs for n instructions in us microseconds.
String app_RunStatistics(const String& prefix, int64_t n, int64_t us);

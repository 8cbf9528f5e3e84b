// The main program thread: it opens the console window, sets up both
// machines and the virtual printer, then runs the assembler loop.
#pragma once

#include "assembler/assembler.h"  // the library folders it sets
#include "tools/bytes.h"

// An information text for the banner and window 0's title.
extern String& g_ProgramInfo;
// The program's tag and version (times 100): the banner and the About box
// show them once the program has started, --version before anything starts.
inline constexpr const char* app_ProgramTag = "Korvel";
inline constexpr int64_t app_ProgramVersion = 411;
// "Korvel 4.11", the first line of the About box.
String app_VersionLine();

// Gives the items of the "Ablage" menu (tags 100 and 101) their open and save
// panels; once the window system has started, before the menus are used.
void app_AddFileMenuActions();

// The body of the main program thread (started by app_DidFinishLaunching).
void asm_ProgramMain();

// The assembler loop the main program thread runs after its start-up, in
// the console window, starting its file dialog in startfolder; it returns
// when the user quits it.
void asm_AssemblerLoop(const String& startfolder);

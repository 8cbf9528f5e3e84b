// The assembler loop in the console window. The source assembler is not part
// of the system yet, so a pass shows the banner and the file dialog and keeps
// the folder of the chosen file for the next pass; nothing is assembled.
#include "app/program_main.h"

#include "filesystem/catalogue_dialogs.h"
#include "tools/log.h"
#include "tools/paths.h"
#include "windows/text_dialogs.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

void asm_AssemblerLoop(const String& startfolder) {
  // Without its console (no font, no view) the loop would only spin.
  if (!t_Ready.load() || !t_WindowTable[0].Initialized) {
    printlog("asm_AssemblerLoop: Window #0 not initialized.");
    return;
  }
  String folder = startfolder;
  for (;;) {
    t_ShowStartBanner(0);
    t_WindowTitle(0, g_ProgramTag + " " + g_ProgramInfo);
    const String path =
        f_CatDialog(0, folder, "Assemblerdatei öffnen", "DIR,txt,text,asm", 8, 14, 80, 0);
    if (!path.empty()) folder = parentpath(path);
  }
}

#include "app/program_main.h"

#include "app/assembler_hooks.h"

#include "coprocessor/coprocessor65.h"
#include "coprocessor/coprocessor68.h"
#include "cpu65/cpu65.h"
#include "cpu68/machine.h"
#include "filesystem/root_folder.h"
#include "tools/threads.h"
#include "windows/menus.h"
#include "windows/printer.h"
#include "windows/text_output.h"
#include "windows/text_dialogs.h"
#include "windows/window_management.h"
#include "windows/window_startup.h"

// Never destroyed: the program thread may still show it while exit() runs.
String& g_ProgramInfo = *new String("für 65xx und 68QV64");

namespace {

// The panels of the "Ablage" menu: its items carry the tags 100 and 101,
// which the default records leave without an action.
struct app_PanelAction {
  int64_t Tag;
  const char* Title;
};
constexpr app_PanelAction kPanelActions[] = {{100, "Datei öffnen"}, {101, "Datei sichern unter"}};

}  // namespace

String app_VersionLine() { return String(app_ProgramTag) + " " + t_VersionText(app_ProgramVersion); }

void app_AddFileMenuActions() {
  for (const app_PanelAction& panel : kPanelActions) {
    if (t_MenuActionFind(panel.Tag) >= 0) continue;
    t_MenuActionAdd(panel.Tag);
    const int64_t at = t_MenuActionFind(panel.Tag);
    std::lock_guard lock(t_MenuActionsLock);
    t_MenuActions[size_t(at)].Title = panel.Title;
  }
}

void asm_ProgramMain() {
  t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
  app_AddFileMenuActions();
  t_WindowTitle(9, "Virtueller Drucker");
  t_WindowCenter(0);
  t_WindowFront(0);
  g_Version = app_ProgramVersion;
  g_ProgramTag = app_ProgramTag;
  g_ProgramName = "Assembler";
  g_BannerNote = g_ProgramInfo;
  app_InstallAssemblerHooks();
  // The assembler looks for includes in the root folder each family chose
  // (none when the library folder cannot be used).
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  asm_LibraryFolder65 = FSRootFolder();
  cpu68_Init(false);
  cpu68_InitCoprocessor();
  asm_LibraryFolder68 = FSRootFolder();
  p_InitPrinter();
  asm_AssemblerLoop(FSPrefix);
  t_QuitProgram(0);
}

// The assembler loop in the console window: a source picked in the file
// dialog, the seven questions, the assembly with its reports on the virtual
// printer, the run of the program; until the user quits.
#include <utility>

#include "app/program_launcher.h"
#include "app/program_main.h"
#include "assembler/cpu_directive.h"
#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "coprocessor/coprocessor65.h"
#include "coprocessor/coprocessor68.h"
#include "cpu65/cpu65.h"
#include "cpu68/machine.h"
#include "filesystem/catalogue_dialogs.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "windows/cursor_screen.h"
#include "windows/printer.h"
#include "windows/text_attributes.h"
#include "windows/text_dialogs.h"
#include "windows/text_output.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

constexpr uint8_t kConsole = 0;
constexpr int64_t kListingWidth = 139;

bool Ask(const String& prompt, bool yesIsDefault) {
  return t_AskKey(kConsole, prompt, 'J', "/", 'N', yesIsDefault, "> ", true);
}

bool NamesSource(const String& path) {
  const String name = lastpathcomponent(path);
  String lower;
  for (const char c : name) lower += static_cast<char>(lowerchar(static_cast<unsigned char>(c)));
  return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".asm") == 0;
}

// Both machines as an assembly finds them: no ROM, nothing of an earlier run.
void ResetMachines() {
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  cpu68_Init(false);
  cpu68_InitCoprocessor();
  asm_ResetOptions();
}

// The questions, the assembly and the offer to run; the folder of the next
// dialog is the source's.
void AssembleSource(const String& path) {
  if (!NamesSource(path)) {
    t_Print(kConsole, String("*** File is not a Korvel source"));
    t_Cr(kConsole);
    return;
  }
  const bool cpu65 = Ask("Default CPU 65QV24             <", false);
  const bool cpu68 = !cpu65 && Ask("Default CPU 68QV64             <", false);
  const bool clearPrinter = Ask("Virtuellen Drucker löschen     <", true);
  asm_optModulesAuto = !Ask("Unbenutzte Module assemblieren <", false);
  asm_optSource = Ask("Assembler Quellcode auflisten  <", false);
  asm_optSymbols = Ask("Assembler Symbole auflisten    <", false);
  asm_optBinary = Ask("Binärdaten auflisten           <", false);
  t_Cr(kConsole);
  if (clearPrinter) {
    p_SetPrinter("");
    p_PrinterBuffer.Clear();
  }
  // A processor the source cannot use shows up in its assembly.
  if (cpu65) asm_SetCPU("65QV24");
  else if (cpu68) asm_SetCPU("68QV64");
  const asm_AssemblyResult result = asm_Assemble(bytesfromstring(getstringfromfile(path)), path, kListingWidth);
  t_Print(kConsole, result.ConsoleText);
  if (asm_errorCount != 0) return;
  t_Cr(kConsole);
  if (result.ObjectPath.empty()) return;
  if (Ask("Assembliertes Programm starten   <", true)) {
    run(result.ObjectPath, cpu_RunMenuEvent);
    t_ShowStartBanner(kConsole);
  }
}

}  // namespace

void asm_AssemblerLoop(const String& startfolder) {
  // Without its console (no font, no view) the loop would only spin.
  if (!t_Ready.load() || !t_WindowTable[kConsole].Initialized) {
    printlog("asm_AssemblerLoop: Window #0 not initialized.");
    return;
  }
  String folder = startfolder;
  do {
    t_ShowStartBanner(kConsole);
    t_WindowTitle(kConsole, g_ProgramTag + " " + g_ProgramInfo);
    ResetMachines();
    const String path =
        f_CatDialog(kConsole, folder, "Assemblerdatei öffnen", "DIR,txt,text,asm", 8, 14, 80, 0);
    t_Htab(kConsole, 1);
    t_Vtab(kConsole, 9);
    // Left without a choice, the next dialog starts from the desktop.
    folder = path;
    if (!path.empty()) {
      AssembleSource(path);
      folder = parentpath(path);
      t_Cr(kConsole);
    }
  } while (!Ask("Korvel Assembler beenden   <", false));
}

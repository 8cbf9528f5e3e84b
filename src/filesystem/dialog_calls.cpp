// The file calls that run the text-mode dialogs for an emulated program.
#include <optional>

#include "filesystem/catalogue_dialogs.h"
#include "filesystem/root_folder.h"
#include "filesystem/whole_file_calls.h"
#include "memory/mmu.h"
#include "tools/paths.h"
#include "windows/cursor_screen.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_table.h"

namespace {

constexpr int64_t kDialogWidth = 80;

// Runs a dialog in the standard window with the screen (cell for cell, with
// its colours and pixels) and the cursor saved around it, and clears the
// result string.
template <class Dialog>
String runDialog(int64_t resultAddress, Dialog dialog) {
  FSErrorNumber = FSErrNone;
  const uint8_t window = t_StandardWindow.load(std::memory_order_relaxed);
  const t_SavedScreen screen = t_SaveScreen(window);
  const Int column = t_Hpos(window);
  const Int line = t_Vpos(window);
  const String result = dialog(window);
  t_RestoreScreen(window, screen);
  t_Htab(window, column);
  t_Vtab(window, line);
  mmu_SetByte(resultAddress, 0, true);
  return result;
}

// A chosen path moves FSPrefix to its folder; its name goes to the result.
FSResult takeChosenPath(const String& chosen, int64_t resultAddress) {
  if (chosen.empty()) return FSFailure;
  FSPrefix = parentpath(chosen);
  cpu_SetPString(resultAddress, lastpathcomponent(chosen));
  return FSSuccess;
}

}  // namespace

FSResult FSOpenDialog(int64_t titlePointer, int64_t filterPointer, int64_t resultAddress, int64_t top,
                      int64_t lines) {
  const String title = cpu_GetPString(titlePointer);
  const String filter = cpu_GetPString(filterPointer);
  const String chosen = runDialog(resultAddress, [&](uint8_t window) {
    return f_CatDialog(window, FSPrefix, title, filter, top, lines, kDialogWidth, 0);
  });
  return takeChosenPath(chosen, resultAddress);
}

FSResult FSSaveDialog(int64_t titlePointer, int64_t labelPointer, int64_t presetPointer,
                      int64_t resultAddress, int64_t top, int64_t height) {
  const String title = cpu_GetPString(titlePointer);
  const String label = cpu_GetPString(labelPointer);
  const String preset = cpu_GetPString(presetPointer);
  const String chosen = runDialog(resultAddress, [&](uint8_t window) {
    return f_CatSaveDialog(window, FSPrefix, title, label, preset, top, height, kDialogWidth, 0);
  });
  return takeChosenPath(chosen, resultAddress);
}

FSResult FSFileDialog(int64_t labelPointer, int64_t presetPointer, int64_t resultAddress, int64_t top) {
  const String label = cpu_GetPString(labelPointer);
  const String preset = cpu_GetPString(presetPointer);
  const String text = runDialog(resultAddress, [&](uint8_t window) {
    return f_CatInputBox(window, label, preset, top, kDialogWidth, 0);
  });
  if (text.empty()) return FSFailure;
  cpu_SetPString(resultAddress, text);
  return FSSuccess;
}

#include "coprocessor/cop65_dialogs.h"

#include "filesystem/catalogue_dialogs.h"
#include "filesystem/root_folder.h"
#include "windows/cursor_screen.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"

namespace {

// The layout of the services' dialogs: from line 2, 20 lines, 80 columns;
// the input box on line 12.
constexpr int64_t kTop = 2, kLines = 20, kWidth = 80, kBoxLine = 12;

// The program's screen survives the dialog drawn over it.
template <class Dialog>
String withScreenSaved(Dialog dialog) {
  const uint8_t window = t_StandardWindow.load(std::memory_order_relaxed);
  const String screen = t_GetScreen(window, "");
  const int64_t column = t_Hpos(window);
  const int64_t line = t_Vpos(window);
  String result = dialog(window);
  t_SetScreen(window, screen);
  t_Htab(window, column);
  t_Vtab(window, line);
  return result;
}

}  // namespace

String cpu65_OpenDialog(const String& title, const String& filter, bool folderMode) {
  return withScreenSaved([&](uint8_t window) {
    return f_CatDialog(window, FSPrefix, title, filter, kTop, kLines, kWidth, folderMode ? f_CatFolderMode : 0);
  });
}

String cpu65_SaveDialog(const String& title) {
  return withScreenSaved([&](uint8_t window) {
    return f_CatSaveDialog(window, FSPrefix, title, "Dateiname:", "", kTop, kLines, kWidth, 0);
  });
}

String cpu65_InputBox(const String& prompt, const String& preset) {
  return withScreenSaved(
      [&](uint8_t window) { return f_CatInputBox(window, prompt, preset, kBoxLine, kWidth, 0); });
}

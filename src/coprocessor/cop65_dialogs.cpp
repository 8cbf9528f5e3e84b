/*
 * Runs the catalogue dialogs and the input box inside cpu_WithScreenSaved, all with one fixed
 * layout and the current prefix as the starting folder. It also joins a path using the file
 * services' extension rule.
 */
#include "coprocessor/cop65_dialogs.h"

#include "coprocessor/dialog_screen.h"
#include "cpu65/memory_strings.h"
#include "filesystem/catalogue_dialogs.h"
#include "filesystem/root_folder.h"

namespace {

// The layout of the services' dialogs: from line 2, 20 lines, 80 columns;
// the input box on line 12.
constexpr int64_t kTop = 2, kLines = 20, kWidth = 80, kBoxLine = 12;

}  // namespace

String cpu65_OpenDialog(const String& title, const String& filter, bool folderMode) {
  return cpu_WithScreenSaved([&](uint8_t window) {
    return f_CatDialog(window, FSPrefix, title, filter, kTop, kLines, kWidth, folderMode ? f_CatFolderMode : 0);
  });
}

String cpu65_SaveDialog(const String& title) {
  return cpu_WithScreenSaved([&](uint8_t window) {
    return f_CatSaveDialog(window, FSPrefix, title, "Dateiname:", "", kTop, kLines, kWidth, 0);
  });
}

String cpu65_InputBox(const String& prompt, const String& preset) {
  return cpu_WithScreenSaved(
      [&](uint8_t window) { return f_CatInputBox(window, prompt, preset, kBoxLine, kWidth, 0); });
}

String cpu65_PathWithExtension(const String& path, const String& extension) {
  const size_t slash = path.rfind('/');
  const String folder = slash == String::npos ? "" : path.substr(0, slash + 1);
  // Only the part after the last slash gets the extension. The folder part, slash included, is put
  // back unchanged, and an empty name yields "" rather than a bare folder.
  const String name = cpu65_WithExtension(path.substr(folder.size()), extension);
  return name.empty() ? "" : folder + name;
}

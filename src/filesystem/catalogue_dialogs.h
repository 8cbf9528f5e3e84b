// The text-mode file dialogs: an open dialog that browses host folders, a
// save dialog with a name line under the catalogue, and a framed one-line
// input box. They draw in an emulated text window, keep their state in the
// catalogue globals and run modally on the calling thread, polling the key,
// mouse and open-file queues every 10 ms.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/bytes.h"

// Flag bits.
inline constexpr int64_t f_CatFolderMode = 1;    // f_CatDialog: Return on a folder chooses it
inline constexpr int64_t f_CatDrawOnly = 256;    // f_CatDialog: draw and return at once
inline constexpr int64_t f_CatBoxDrawOnly = 1;   // f_CatSaveDialog, f_CatInputBox

// The clock of double clicks, milliseconds of absolute time (tests replace it).
extern std::function<int64_t()>& f_CatNow;

// The chosen file's path, or the chosen folder's path with "/" (folder mode);
// "" after Esc or when only drawn. The folder of a chosen path becomes
// reachable for emulated programs.
String f_CatDialog(uint8_t window, const String& path, const String& title, const String& filter,
                   int64_t top, int64_t lines, int64_t width, int64_t flags);
// The shown folder followed by the typed name; "" after Esc, for an empty
// name or when only drawn. The name is a plain name in the shown folder:
// Return on one with a folder part (or a control character) rings the bell
// and the dialog goes on.
String f_CatSaveDialog(uint8_t window, const String& path, const String& title, const String& label,
                       const String& preset, int64_t top, int64_t height, int64_t width, int64_t flags);
// The edited text after Return, "" after Esc or when only drawn.
String f_CatInputBox(uint8_t window, const String& label, const String& preset, int64_t top,
                     int64_t width, int64_t flags);

void f_CatShowFrame(uint8_t window);
void f_CatShowList(uint8_t window);
// 0 handled, 13 end with the selection, 27 Esc, otherwise the key itself.
int64_t f_CatKey(uint8_t window, int64_t key);
// 13 for a double click on a file, otherwise -1.
int64_t f_CatMouse(uint8_t window, int64_t top);
// 13 and 27 end the save dialog.
int64_t f_CatSaveKey(uint8_t window, int64_t key);
// Takes at most one open-file event and shows its folder and file.
void f_CatFileEvent(uint8_t window);

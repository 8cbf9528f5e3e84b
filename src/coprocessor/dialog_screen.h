// The file dialogs of the services and monitors draw over the program's
// text screen in the standard window; the screen, cell for cell with its
// colours and pixels, and the cursor come back as they were.
#pragma once

#include <cstdint>

#include "tools/bytes.h"
#include "windows/cursor_screen.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"

// Runs dialog(window) on the standard window and returns its result.
template <class Dialog>
String cpu_WithScreenSaved(Dialog dialog) {
  const uint8_t window = t_StandardWindow.load(std::memory_order_relaxed);
  const t_SavedScreen screen = t_SaveScreen(window);
  const int64_t column = t_Hpos(window);
  const int64_t line = t_Vpos(window);
  String result = dialog(window);
  t_RestoreScreen(window, screen);
  t_Htab(window, column);
  t_Vtab(window, line);
  return result;
}

// Key presses of the eight windows become key events.
#pragma once

#include <cstdint>
#include <optional>

#include "windows/events.h"

// Builds the key event of a key press in window (0 to 7) and queues it, or
// queues nothing for characters the program's character set lacks; stores the
// modifier flags in every case. Main thread, called by the window's view.
void t_KeyEventHandler(uint8_t window, const HostKeyEvent& event);

// The body of the views' modifier-change handler: stores the six modifier
// flags and queues nothing.
void viewFlagsChanged(const HostKeyEvent& event);

// The key value of a key press and whether it is queued at all; the table of
// t_KeyEventHandler without its side effects (the keypad redirection of
// control-7/8/9 is reported in Redirect).
struct t_KeyTranslation {
  bool Queued = false;
  int64_t Value = 0;
  bool CursorKey = false;
  bool FunctionKey = false;
  std::optional<int64_t> Redirect;  // control + keypad 7, 8, 9: the output selector 0, 2, 1
};
t_KeyTranslation t_TranslateKey(int64_t keycode, const String& characters, uint64_t modifierflags);

// Keys of a PC keyboard as the system knows them: the desktop reports the
// physical key (its Linux input code), what the user's layout typed and the
// modifiers held; programs see the virtual key codes of the key table (a
// Macintosh ISO keyboard, key by key position), the function-key characters
// from U+F704 and the modifier flag bits 16 to 23. Toolkit-neutral, so the
// whole table is tested without a display.
#pragma once

#include <cstdint>

#include "tools/bytes.h"
#include "windows/events.h"

// One key going down (or, for a modifier key, up) as the desktop reports it.
struct HostKeyPress {
  uint32_t ScanCode = 0;  // Linux input code (an X or Wayland keycode minus 8)
  String Text;            // what the layout typed; "" for a dead key
  bool Shift = false;
  bool Control = false;
  bool Alt = false;       // the option key
  bool Meta = false;      // the command key
  bool CapsLock = false;
  bool Release = false;   // the key went up (only modifier keys report that)
};

struct HostKeyTranslation {
  // A modifier key alone: only the flags change, no key is pressed.
  bool ModifierOnly = false;
  HostKeyEvent Event;
};

// Virtual key code of a key that has none in the table.
inline constexpr int64_t host_UnknownKeyCode = 255;

// The virtual key code of a physical key (host_UnknownKeyCode when unknown).
int64_t host_VirtualKeyCode(uint32_t scancode);
// The physical key of a virtual key code; 0 when no PC key has it.
uint32_t host_ScanCodeOf(int64_t keycode);

HostKeyTranslation host_TranslateKey(const HostKeyPress& press);

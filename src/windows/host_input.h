// Scripted input for the headless backend: key presses, modifier changes,
// mouse presses and close-box clicks reach the views and the window delegate
// on the main thread exactly as the desktop would deliver them. Each call
// returns once the main thread has handled the input.
#pragma once

#include <cstdint>

#include "tools/bytes.h"
#include "windows/events.h"

// A key press in window 0 to 7: the macOS virtual key code, the characters
// the key produced and the modifier flags (bits 16 to 23).
void host_PressKey(uint8_t window, int64_t keycode, const String& characters,
                   uint64_t modifierflags = 0);
// Types text in window 0 to 7: one key press per character, key code 0.
void host_TypeText(uint8_t window, const String& text);
// A change of the modifier keys alone.
void host_ChangeModifiers(uint8_t window, uint64_t modifierflags);
// A mouse press at (x, y) in window coordinates (origin at the lower left).
void host_ClickMouse(uint8_t window, double x, double y, uint64_t buttons = 1,
                     uint64_t modifierflags = 0, bool right = false);
// A click on the close box of window 0 to 12 (the delegate refuses the close
// and hides the window instead).
void host_ClickCloseBox(uint8_t window);

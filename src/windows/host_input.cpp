/*
 * Turns scripted key, text, modifier, mouse and close-box input into the calls the views and
 * window code receive. Each call runs on the main thread through host_DispatchSync and returns
 * only after it has run.
 */
#include "windows/host_input.h"

#include "tools/host.h"
#include "tools/unicode_text.h"
#include "windows/key_events.h"
#include "windows/mouse_events.h"
#include "windows/host_windows.h"
#include "windows/views.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

void host_PressKey(uint8_t window, int64_t keycode, const String& characters,
                   uint64_t modifierflags) {
  const HostKeyEvent event{keycode, characters, modifierflags};
  host_DispatchSync([&] { viewKeyDown(window, event); });
}

void host_TypeText(uint8_t window, const String& text) {
  // graphemebounds yields each cluster's start offset plus the end, so n clusters give n+1 bounds.
  // Each cluster becomes one key press with key code 0 and no modifiers.
  const std::vector<size_t> bounds = graphemebounds(text);
  for (size_t k = 0; k + 1 < bounds.size(); ++k)
    host_PressKey(window, 0, text.substr(bounds[k], bounds[k + 1] - bounds[k]));
}

void host_ChangeModifiers(uint8_t window, uint64_t modifierflags) {
  const HostKeyEvent event{0, "", modifierflags};
  host_DispatchSync([&] { viewFlagsChanged(event); });
}

void host_ClickMouse(uint8_t window, double x, double y, uint64_t buttons,
                     uint64_t modifierflags, bool right) {
  const HostMouseEvent event{x, y, buttons, modifierflags};
  host_DispatchSync([&] { viewMouseDown(window, event, right); });
}

void host_ClickCloseBox(uint8_t window) {
  // The delegate's should-close answer: hide through the window system, never close.
  bool last = false;
  host_DispatchSync([&] {
    const int64_t number = t_WindowNumber(t_GetNSWindow(window));
    t_MouseEventPostCloseBoxClick(static_cast<uint8_t>(number));
    last = !t_AnyWindowVisible();
  });
  // Runs after the dispatch returns, outside the main-thread block, and only when the click left
  // no window visible.
  if (last) host_LastWindowClosed();
}

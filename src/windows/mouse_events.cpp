/*
 * Turns host mouse clicks into queued mouse events. t_MouseEventHandler maps the click to a pixel
 * position of the window's graphic area and appends a record to t_MouseQueue. It then refreshes
 * the queue and starts t_EventMouseThread, which runs the program's t_MouseHandler if one is set.
 * A close-box click only hides the window.
 */
#include "windows/mouse_events.h"

#include <cmath>
#include <limits>

#include "tools/log.h"
#include "tools/threads.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

// trunc() of a host coordinate, bounded so that a wild value cannot overflow.
int64_t Truncate(double value) {
  // NaN gives 0; clamping to ±1e15 before trunc keeps the cast inside int64 range.
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 1e15;
  return static_cast<int64_t>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, value))));
}

// A position inside [0, size) stays; before it is -1, after it -2.
int64_t ClickValue(int64_t position, int64_t size) {
  // With size 640, position -5 gives -1, 640 gives -2, and 639 stays 639.
  if (position < 0) return -1;
  if (position >= size) return -2;
  return position;
}

bool Bit(uint64_t flags, int n) { return ((flags >> n) & 1) != 0; }

}  // namespace

void t_MouseEventHandler(uint8_t window, const HostMouseEvent& event, double x, double y) {
  const int64_t x0 = Truncate(x), y0 = Truncate(y);
  const uint64_t flags = event.ModifierFlags;
  String name;
  // -3 is what gets logged when the window is unknown or not initialized.
  int64_t clickx = -3, clicky = -3;
  if (window >= 8) {
    printlog("t_MouseEventHandler: Unknown window, AbsX = " + std::to_string(x0) +
             ", AbsY = " + std::to_string(y0));
  } else if (!t_Ready.load() || !t_WindowTable[window].Initialized) {
    printlog("t_MouseEventHandler: Window #" + std::to_string(window) + " not initialized.");
  } else {
    const t_Window& w = t_WindowTable[window];
    const int64_t px = x0 - w.BorderWidth;
    // Host y grows upward; with BorderHeight 10 and Height 480, y0 = 489 gives py = 1.
    const int64_t py = w.BorderHeight + w.Height - y0;  // row 0 is the top row
    clickx = ClickValue(px, w.Width);
    clicky = ClickValue(py, w.Height);

    t_Event record;
    record.Kind = 2;
    record.Index = static_cast<int64_t>(event.Buttons);
    record.WindowX = x0;
    record.WindowY = y0;
    record.ClickX = clickx;
    record.ClickY = clicky;
    record.Window = window;
    record.Time = t_EventTime();
    t_SetEventModifiers(record, flags);
    record.FunctionKeyPressed = Bit(flags, 23);
    t_MouseQueue.Append(std::move(record));
    name = "Graphic #" + std::to_string(window);
  }
  printlog("t_MouseEventHandler: " + name + " window, X = " + std::to_string(clickx) +
           ", Y = " + std::to_string(clicky));
  // The refresh and the hook task happen even when no record was queued above.
  t_MouseQueue.RefreshAvailable();
  startasyncprocess(t_EventMouseThread);
  printlog("t_MouseEventHandler: Calling program mouse handler asynchronously.");
}

void t_EventMouseThread() {
  if (threadnumber() >= 3) setthreadname("t_EventMouse");
  if (t_MouseHandler) t_MouseHandler();
}

void t_MouseEventPostCloseBoxClick(uint8_t window) {
  t_WindowVisible(window, false);
  printlog("t_MouseEventPostCloseBoxClick: Window = " + std::to_string(window));
}

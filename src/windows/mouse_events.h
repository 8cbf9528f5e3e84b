// Mouse clicks and close-box clicks of the eight windows.
#pragma once

#include <cstdint>

#include "windows/events.h"

// Queues the click at (x, y) in window coordinates (origin at the lower left
// corner) as a mouse event with its pixel-memory position, logs it and starts
// the program's mouse hook on a task of its own. Main thread.
void t_MouseEventHandler(uint8_t window, const HostMouseEvent& event, double x, double y);

// A click on a window's close box: hides the window and logs; queues nothing.
void t_MouseEventPostCloseBoxClick(uint8_t window);

// Body of the task that runs t_MouseHandler.
void t_EventMouseThread();

// The task that redraws the windows with automatic update.
#pragma once

#include "windows/window_table.h"

void t_WindowAutoUpdateProcess();
// Tells the task that a window may have become due (one was opened), so
// that it looks at once instead of at the end of its sleep.
void t_WakeRefreshTask();

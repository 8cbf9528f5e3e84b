// The task that redraws the windows with automatic update.
#pragma once

#include "windows/window_table.h"

void t_WindowAutoUpdateProcess();

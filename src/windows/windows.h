// Everything the window module offers; each window topic header adds its line.
#pragma once

#include "windows/window_table.h"
#include "windows/host_windows.h"

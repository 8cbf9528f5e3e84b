// Everything the window module offers; each window topic header adds its line.
#pragma once

#include "windows/window_table.h"
#include "windows/host_windows.h"
#include "windows/events.h"
#include "windows/key_events.h"
#include "windows/mouse_events.h"
#include "windows/menus.h"
#include "windows/host_menus.h"
#include "windows/host_pasteboard.h"
#include "windows/printer.h"
#include "windows/input_line.h"
#include "windows/text_dialogs.h"

// The 68QV64 monitor's memory map: the windows' video blocks in the terminal
// memory window, the virtual top, the free memory and the hardware windows,
// one line each, sorted by address.
#pragma once

#include "tools/bytes.h"

// Every line begins with prefix; lines are separated by CR.
String cpu_MonitorMemoryMap(const String& prefix);

// Report of how the windows' video blocks occupy the terminal memory.
#pragma once

#include "tools/bytes.h"

// One line per block, the top address and the free memory, highest address
// first, separated by CR; every line begins with prefix.
String t_MemoryMap(const String& prefix);

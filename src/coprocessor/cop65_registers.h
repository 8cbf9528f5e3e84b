// The register lines of the 65xx machine, built from the monitor's register
// save area in the direct page: the RegInfo service and the monitor show them.
#pragma once

#include "tools/bytes.h"

// Two lines separated by CR, no CR at the end: the 32-bit registers with S,
// D, the data bank and the top of the program memory; then the byte registers,
// the live status flags and the PC.
Bytes cpu65_RegInfo();

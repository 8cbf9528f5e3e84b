// The monitors' store address. It is also the current assembly address of
// both 68QV64 assemblers: their operand encoders write at it, so the monitor,
// its line assembler and the file assembler's 68QV64 statements share it.
// Used on the main program thread only.
#pragma once

#include <cstdint>

extern int64_t cpu_Monitor_SetAdr;

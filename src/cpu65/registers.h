// Names of the processor's registers and flags as the instruction
// descriptions use them (page 0: cpu65/page0_slots.h, pages 1-3:
// cpu65ext/ext_slots.h). A description names the register or flag an
// instruction works on; each core (cpu65/core.h) maps the name to its storage.
#pragma once

#include <cstdint>

// Register views: 8-bit A, B, X, Y; 16-bit C, Z, B:A, Y:X; 32-bit C:B:A, Z:Y:X.
enum class cpu65_ExtReg : uint8_t { None, A, B, X, Y, C, Z, BA, YX, CBA, ZYX };

enum class cpu65_Flag : uint8_t { C, Z, I, D, V, N };

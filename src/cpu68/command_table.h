// The command table of a core: 512 handlers, indexed by the first byte of an
// instruction (0x000-0x0FF) or, behind the prefix byte 0x01, by 0x100 plus the
// second byte. Built from the rows of cpu68/instruction_set.h.
#pragma once

#include "cpu68/core.h"

// Fills the core's table anew from the instruction rows; entries without an
// instruction (or whose instruction is not built yet) raise the
// illegal-instruction exception.
void cpu68_BuildCommands(cpu68_Core& core);
// Core 0's table, rebuilt at every machine initialisation.
void cpu68_InitCommands();

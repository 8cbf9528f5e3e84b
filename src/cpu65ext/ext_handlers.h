// The handlers of opcode pages 1 to 3 (slots $100-$37F), which the 65QV24
// reaches through its prefix bytes. cpu65_InitDispatch asks for each slot;
// the instructions themselves are described in cpu65ext/ext_slots.h.
#pragma once

#include "cpu65/opcode_table.h"

// The handler of a slot in $100-$37F, or nullptr when the slot has no
// instruction (the table then holds cpu65_NOP there).
cpu65_Handler cpu65_ExtHandler(int slot);

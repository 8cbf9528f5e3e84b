// Names of the 65xx coprocessor commands, indexed by the command byte that
// follows the COP opcode. The 65xx disassembler shows them after the number.
#pragma once

#include <array>

#include "tools/bytes.h"

// 256 names; "???" for every command without a name. The coprocessor set-up
// writes the names of the defined commands.
extern std::array<String, 256>& cpu65_COPNames;

// Every entry back to "???" (each 65xx machine initialisation does this).
void cpu65_ResetCOPNames();

// The name of a command; "???" for a number outside 0-255.
const String& cpu65_COPName(int64_t command);

// Names the 68QV64 support code fills when the machine is initialised and the
// assemblers and the disassembler read: the coprocessor command names and the
// names of the operand roles.
#pragma once

#include <array>

#include "tools/bytes.h"

// 256 command names, indexed by the byte that follows the COP instruction.
// "Illegal" everywhere until the coprocessor set-up writes the real names.
extern std::array<String, 256>& cpu68_COPNames;

// The role names of the file assembler's messages, indexed by role: 1 "source",
// 2 "destination", 3 "address", 4 "register-list". Empty until the machine
// initialisation sets them.
extern std::array<String, 10>& cpu68_OperandNames;

// The output and input slots 1 to 3 of the 68QV64 machine: the virtual
// printer's text, the general pasteboard and the host's standard output. The
// ROM's slot entries call them with the character in R0.
#pragma once

#include "cpu68/core.h"

void cpu68_COP_21(cpu68_Core& core);  // PutSlot#1: printer text
void cpu68_COP_22(cpu68_Core& core);  // PutSlot#2: pasteboard
void cpu68_COP_23(cpu68_Core& core);  // PutSlot#3: standard output
void cpu68_COP_31(cpu68_Core& core);  // GetSlot#1: key, else printer text, else 255
void cpu68_COP_32(cpu68_Core& core);  // GetSlot#2: key, else pasteboard, else 255

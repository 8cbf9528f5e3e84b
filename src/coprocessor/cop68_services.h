// The 68QV64 services of the text buffer and the machine-language monitor:
// the monitor entry, reading and writing the text buffer, the hex dump, one
// disassembly line, one assembled line and the register display.
#pragma once

#include <cstdint>

#include "cpu68/core.h"
#include "tools/bytes.h"

void cpu68_COP_1A(cpu68_Core& core);  // Monitor: the line at $200 to cpu68_MonitorLine
void cpu68_COP_01(cpu68_Core& core);  // ReadText: the first byte of the text buffer to R0
void cpu68_COP_02(cpu68_Core& core);  // WriteText: the low byte of R0 to the text buffer
void cpu68_COP_03(cpu68_Core& core);  // HexDump: R0 to R1 as dump lines
void cpu68_COP_04(cpu68_Core& core);  // DisAsm: the instruction at R0 as a listing line
void cpu68_COP_06(cpu68_Core& core);  // RegInfo: the register display with the PC from address 16

// The line the ROM left at $200: up to the CR, at most 256 bytes, each byte
// as the character of that code, as UTF-8.
Bytes cpu68_InputLine();

// The text width of the standard window, for disassembly lines.
int64_t cpu68_ListingWidth();

// The 65xx machine-language monitor. The ROM's monitor prompt puts a typed
// line at $200 of the data bank and calls COP 26; the monitor interprets the
// whole line (values, ranges, examine and deposit, move, verify, search,
// listing, calculator, memory images, slots, registers, calls into the
// program and the ROM) and leaves its output in cpu_TextBuffer. V = 1 on
// return sends the ROM on to the address in D+58..60 instead of back to the
// prompt.
#pragma once

#include <cstdint>

void cpu65_COP_1A();

// R: a hex-text or raw memory image chosen in a dialog, loaded at the
// address (negative: where the file says).
void cpu65_Monitor_Read(int64_t address);
// W: start to end (24-bit addresses) as a hex-text image; nothing for a
// negative start.
void cpu65_Monitor_Write(int64_t start, int64_t end);

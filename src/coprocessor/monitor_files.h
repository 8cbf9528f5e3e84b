// The monitors' file commands: R reads a hex-text or raw file into memory,
// W writes a range as hex text, Ctrl-W as raw bytes. The file comes from a
// dialog in the standard window and is reached, like every file of an
// emulated program, only inside the folders programs may use.
#pragma once

#include <cstdint>

#include "memory/binary_files.h"
#include "tools/bytes.h"

// The 68QV64 monitor's keys; cpu is the processor type of the loader and
// the savers, cpuName the text of the hex file's CPU line.
void cpu_Monitor_52(uint8_t cpu);                         // R
void cpu_Monitor_57(const String& cpuName, uint8_t cpu);  // W
void cpu_Monitor_17(uint8_t cpu);                         // Ctrl-W

// ---- Building blocks ----
// A path chosen in a dialog, confined to the folders programs reach. Loading
// at a negative address loads where the file says; a failed load gives an
// empty name and -1 for both addresses. The savers return the written
// file's name, "" when nothing was written.
cpu_LoadResult cpu_MonitorLoad(const String& path, int64_t address, uint8_t cpu);
String cpu_MonitorSaveHex(const String& path, int64_t start, int64_t length, const String& cpuName, uint8_t cpu);
String cpu_MonitorSaveRaw(const String& path, int64_t start, int64_t length, uint8_t cpu);

// CR, "Read ", the first and the last address loaded (digits hex digits
// each), ": " and the file's name; the first address becomes
// cpu_Monitor_NextAdr. A failed load leaves cpu_Monitor_NextAdr as it was.
void cpu_MonitorReportRead(const cpu_LoadResult& loaded, int digits);
// CR, "Write ", start, ".", end, ": " and the name; a message and BEL when
// nothing was written.
void cpu_MonitorReportWrite(int64_t start, int64_t end, const String& name, int digits);

// Clock services of the 65xx machine: counters of the absolute time (seconds
// since 2001-01-01 00:00 UTC) in milli-, micro- and nanoseconds and in ticks
// of 1/60 s, the local time and date as text, and a short pause.
#pragma once

#include <cstdint>

// Nanoseconds of the absolute time.
int64_t cpu65_AbsoluteNanoseconds();

void cpu65_COP_48();  // MilliSeconds
void cpu65_COP_4F();  // TickCount
void cpu65_COP_50();  // TIME$
void cpu65_COP_51();  // DATE$
void cpu65_COP_57();  // Suspend
void cpu65_COP_59();  // MicroSeconds
void cpu65_COP_5A();  // NanoSeconds

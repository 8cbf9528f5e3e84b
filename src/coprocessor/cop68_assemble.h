// The line assembler as the Assemble service and the monitor's assemble mode
// use it.
#pragma once

#include "cpu68/core.h"
#include "tools/bytes.h"

// Assemble: the line at $200, without blanks and in upper case, at R0; R0
// afterwards is where the next instruction goes.
void cpu68_COP_05(cpu68_Core& core);

// "!": the prompt at address 51 becomes "!" (the old one is kept for the end).
void cpu68_MonitorEnterAssembleMode();
// A line typed in assemble mode; an empty line ends the mode.
void cpu68_MonitorAssembleLine(const Bytes& line);

// The 68QV64 machine-language monitor: one input line interpreted character
// by character. Hex digits type a value; every other character is a command
// (the keys this monitor shares with the 65xx one are in
// monitor_commands.h). After "!" every line is an instruction for the line
// assembler until an empty one. The output goes to the host text buffer,
// which the ROM prints back; the statistics of a run go straight to the
// standard window.
#pragma once

#include "cpu68/core.h"
#include "tools/bytes.h"

// The line as the Monitor service hands it over: UTF-8, without the CR.
void cpu68_MonitorLine(cpu68_Core& core, const Bytes& line);

// ---- Cells the ROM shares with the monitor ------------------------------------------------
inline constexpr int64_t cpu68_CellCursorColumn = 36;  // 0-based, written before G, Ctrl-G, S and T
inline constexpr int64_t cpu68_CellCursorLine = 37;
inline constexpr int64_t cpu68_CellPrompt = 51;     // the prompt character; "!" in assembler mode
inline constexpr int64_t cpu68_CellProcedure = 56;  // 8 bytes: where G sends the running ROM
inline constexpr int64_t cpu68_CellOutputSlot = 64;  // 8 bytes: the output slot's entry
inline constexpr int64_t cpu68_CellInputSlot = 72;   // 8 bytes: the input slot's entry
inline constexpr int64_t cpu68_OutputSlotEntries = 0xF200;  // slot s at + 4s
inline constexpr int64_t cpu68_InputSlotEntries = 0xF280;

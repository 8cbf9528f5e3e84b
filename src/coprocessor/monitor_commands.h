// The commands that the machine-language monitors of both families share:
// value, range, destination and store keys, the calculator, dumps, search,
// move and verify, and the message for a character that selects no command.
// Each writes its visible output into cpu_TextBuffer and its diagnostics to
// standard output. The cpu_Monitor_ routines are the 68QV64 monitor's keys;
// the building blocks below them take the family whose monitor calls them.
#pragma once

#include <cstdint>

#include "coprocessor/monitor_state.h"

// One operation of the calculator on 64-bit values that wrap around; failed
// for an operator it does not know (the value is then the left side).
struct cpu_MonitorOperation {
  int64_t value;
  bool failed;
};
cpu_MonitorOperation cpu_MonitorOperator(int64_t left, int64_t op, int64_t right);

// ---- The 68QV64 monitor's keys ----
void cpu_Monitor_20();   // CR and blank: store, calculator result or dump
void cpu_Monitor_46();   // ".": range start
void cpu_Monitor_3C();   // "<": destination
void cpu_Monitor_3A();   // ":": store address and store mode
void cpu_MonitorCalc();  // an operator key (cpu_MonitorOpChar)
void cpu_Monitor_13();   // Ctrl-S: search a byte
void cpu_Monitor_4D();   // M: move
void cpu_Monitor_56();   // V: verify
// The line for cpu_MonitorOpChar: CR, "*** Error: Illegal character '",
// the character (a control character as "^" and a letter), "' (", its code
// in hex, ") in line." and BEL.
void cpu_MonitorSyntaxError();

// ---- Building blocks ----
void cpu_MonitorRangeStartKey(const cpu_MonitorFamily& family);
void cpu_MonitorStoreAddressKey(const cpu_MonitorFamily& family);
void cpu_MonitorDestinationKey(const cpu_MonitorFamily& family);
void cpu_MonitorOperatorKey(const cpu_MonitorFamily& family);
// The pending calculation with the typed value as its right side.
int64_t cpu_MonitorPendingResult();
// Store mode: the typed value as bytes at cpu_Monitor_SetAdr, its digits
// taken two at a time from the left with the typed leading zeros kept (0012
// stores 00 12, 012 stores 01 02); nothing without a value.
void cpu_MonitorStoreValue(const cpu_MonitorFamily& family);

// CR and the dump lines of start to end (at most the top), leaving
// cpu_Monitor_NextAdr after the last byte shown.
void cpu_MonitorDump(const cpu_MonitorFamily& family, int64_t start, int64_t end);
// The rest of the 16-byte row of cpu_Monitor_NextAdr.
void cpu_MonitorDumpRow(const cpu_MonitorFamily& family);

// The range of search, move and verify: from the range start (which then
// becomes cpu_Monitor_NextAdr) or cpu_Monitor_NextAdr, to the typed value or
// the start, within the top and cpu_MonitorMaxRange. Empty when the end is
// below the start.
struct cpu_MonitorRange {
  int64_t Start;
  int64_t End;
};
cpu_MonitorRange cpu_MonitorDefaultRange(const cpu_MonitorFamily& family);
// Search, move and verify take the byte or the destination from
// cpu_MonitorParam3 and clear it and the range start.
void cpu_MonitorSearch(const cpu_MonitorFamily& family, cpu_MonitorRange range);
void cpu_MonitorMove(const cpu_MonitorFamily& family, cpu_MonitorRange range);
void cpu_MonitorVerify(const cpu_MonitorFamily& family, cpu_MonitorRange range);
// One of them over the default range; without cpu_MonitorParam3 nothing but
// the reset of the value.
using cpu_MonitorRangeAction = void (*)(const cpu_MonitorFamily&, cpu_MonitorRange);
void cpu_MonitorRangeCommand(const cpu_MonitorFamily& family, cpu_MonitorRangeAction action);

// The state of the machine-language monitors, shared by the monitors of both
// processor families: what the line typed so far holds, and the two addresses
// that carry over from line to line. Used on the calling processor's thread
// only, inside its COP instruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/bytes.h"
#include "tools/monitor_address.h"  // cpu_Monitor_SetAdr: where stored bytes go

extern int64_t cpu_MonitorParam1;      // the value being typed; -1 when none
extern int64_t cpu_MonitorParam2;      // range start, end while a command runs, calculator result; -1 none
extern int64_t cpu_MonitorParam3;      // destination of move and verify, byte to search for; -1 none
extern int64_t cpu_Monitor_NextAdr;    // where the next dump, listing or default range begins
extern int64_t cpu_MonitorDigits;      // hex digits typed for cpu_MonitorParam1, leading zeros included
extern int64_t cpu_MonitorPendingOp;   // character code of the operator waiting for its right side
extern int64_t cpu_MonitorOpChar;      // character code being interpreted
extern bool cpu_MonitorCalcPending;    // an operator was typed; its result is pending
extern bool cpu_MonitorStoreMode;      // values go to memory (after ":")
extern int64_t cpu_MonitorLineLength;  // of the line being interpreted, with the CR the monitor appends

// The diagnostic lines of the shared commands, which each monitor words in
// its own way: the text each line begins with, followed by a value in hex
// unless said otherwise; nullptr writes no line.
struct cpu_MonitorLogs {
  const char* CalcWithoutValue;  // "." completes a calculation whose right side is missing (the text alone)
  const char* CalcAtRangeStart;  // "." completes a calculation: its left side
  const char* RangeStart;        // "." has set the range start
  const char* StoreAddress;      // ":" has set the store address
  const char* TopAddress;        // ... and the highest address
  const char* Destination;       // "<" has set the destination
  const char* CalcStep;          // an operator completes the one before: operator, " $", left side, " = ", right side in decimal
  const char* Operator;          // an operator key: its code in decimal, " = $", the left side
  const char* Store;             // a stored value: the address, ", param = $" and its low byte
  const char* DumpEnd;           // a range dump: its end
};

// What sets the two families' monitors apart in the commands they share.
struct cpu_MonitorFamily {
  uint8_t Cpu;            // processor type: below 6 the 65xx layout of dump lines
  int64_t AddressMask;    // a typed value used as an address keeps these bits
  int64_t Top;            // the highest address (2^n - 1): nothing above it is read or written
  int LineDigits;         // address digits of search and verify lines
  bool FailedReadIsZero;  // a failed read counts as 0 and a refused store goes unreported
  const cpu_MonitorLogs* Logs;
};

// The 68QV64's monitor: 64-bit values as addresses, the whole virtual range.
cpu_MonitorFamily cpu_Monitor68Family();

// The longest range one command visits: the largest memory (64 MiB). Longer
// ranges would only cover addresses that no memory holds.
inline constexpr int64_t cpu_MonitorMaxRange = 0x4000000;

// Starts a line: no value, range, destination or pending operator.
void cpu_MonitorStartLine(int64_t lineLength);
// No value typed, no digits, neither store nor calculation mode.
void cpu_MonitorResetValue();
// Adds a typed hex digit to the value; false when c is no hex digit. A value
// whose top bit becomes set is negative and so counts as none.
bool cpu_MonitorDigit(uint8_t c);

// A byte of memory as the family's monitor reads it (supervisor rights): 0 to
// 255, -1 above the top or unmapped, -2 refused; 0 for both failures in a
// family whose FailedReadIsZero is set.
int64_t cpu_MonitorGetByte(const cpu_MonitorFamily& family, int64_t address);

// ---- Output ----
// The most text one monitor line leaves for the program to print back: a
// range command stops at the first line past it, says so and leaves
// cpu_Monitor_NextAdr where it stopped, so a mistyped end cannot fill the
// host's memory and the next line can go on from there.
inline constexpr size_t cpu_MonitorTextLimit = size_t{16} << 20;
bool cpu_MonitorTextFull();
void cpu_MonitorStoppedAtLimit();

// The low bits of an address as 6 or 8 upper-case hex digits.
std::string cpu_MonitorHex(int64_t value, int digits);

void cpu_MonitorAppend(std::string_view text);
void cpu_MonitorAppend(const Bytes& bytes);
void cpu_MonitorAppend(uint8_t byte);

// The emulated 65xx processor: its registers and flags, the run loop, the
// reset and NMI entries and the hooks through which it calls out.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "cpu65/cpu_type.h"
#include "tools/bytes.h"

// Registers. The wide ones are Int-valued; only the bits named are used.
extern int64_t cpu65_PC;   // next instruction byte; bits 16-23 are the program bank
extern uint8_t cpu65_A;    // accumulator bits 0-7
extern uint8_t cpu65_B;    // accumulator bits 8-15
extern int64_t cpu65_C;    // accumulator bits 16-31 (16 bits used)
extern uint8_t cpu65_X;    // index bits 0-7
extern uint8_t cpu65_Y;    // index bits 8-15 of Y:X, and the Y register
extern int64_t cpu65_Z;    // index bits 16-31 (16 bits used)
extern int64_t cpu65_D;    // direct-page base
extern int64_t cpu65_S;    // stack pointer ($0100 at start)
extern int64_t cpu65_DBR;  // data bank, held as bank * 65536

// Flags, each 0 or 1.
extern uint8_t cpu65_FlagC;
extern uint8_t cpu65_FlagZ;
extern uint8_t cpu65_FlagI;
extern uint8_t cpu65_FlagD;
extern uint8_t cpu65_FlagV;
extern uint8_t cpu65_FlagN;
extern uint8_t cpu65_FlagE;  // selects the wide indexes Y:X and Z:Y:X; XCE swaps it with C

// Machine settings, written only by cpu65_Init.
extern cpu_CPUType cpu65_CPUType;
extern int64_t cpu65_AddressMask;  // $FFFF for types 0-3, $FFFFFF for 4 and 5

// The run loop goes on while this is set. Atomic so that a stop from another
// thread is seen; the loop reads it relaxed.
extern std::atomic<bool> cpu65_Running;

// Which mnemonic column listings show (true at start).
extern bool cpu65_SizedMnemonics;

// Hooks: callables without arguments and result, replaced by assignment.
using cpu65_Hook = std::function<void()>;
extern cpu65_Hook& cpu65_CoprocessorHook; // COP; default steps over the command byte
extern cpu65_Hook& cpu65_MenuEventHook;   // after the run loop took a menu event
extern cpu65_Hook& cpu65_MouseEventHook;  // after the run loop took a window event
void cpu65_CoprocessorHookDefault();

// Builds the machine for a processor type (0-5): opcode table, registers,
// page table; loads the ROM image when asked. True only when the ROM was loaded.
bool cpu65_Init(cpu_CPUType cpuType, bool loadROM);

// Runs from cpu65_PC until cpu65_Running is cleared; returns the number of
// instructions executed (always at least one).
int64_t cpu65_Run();
void cpu65_Reset();
void cpu65_NMI();

// Status byte: bit 0 C, 1 Z, 2 I, 3 D, 4 always 0, 5 always 1, 6 V, 7 N.
uint8_t cpu65_GetP();
void cpu65_SetP(uint8_t p);
String cpu65_PString(uint8_t p);  // "nvxbdizc" with "." for clear bits

// Direct-page accessors of the coprocessor services and the monitor; the
// offset wraps inside the 256 bytes from cpu65_D.
uint32_t cpu65_GetDirectLong(uint8_t offset);
void cpu65_SetDirectLong(uint8_t offset, int64_t value);
void cpu65_SetDirect24(uint8_t offset, int64_t value);
void cpu65_SetDirectByte(uint8_t offset, int64_t value);

// The stack, address and ALU routines that every opcode page shares are in
// cpu65/addressing.h and cpu65/alu.h.

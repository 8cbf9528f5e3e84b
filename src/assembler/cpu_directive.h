// The processor the assembler translates for: the CPU directive and the
// assembler loop's default processor choose it.
//
// The 68QV64 machine, the 65xx coprocessor services and the 68QV64 encoder
// live in modules above the assembler, so they reach it through the hooks
// below, installed by whoever links them in (the application at start-up).
#pragma once

#include <cstdint>
#include <functional>

#include "cpu65/cpu_type.h"
#include "tools/bytes.h"

// The selected processor type (cpu_CPUType numbers: 0, 2, 4, 5 the 65xx types,
// 6 the 68QV64, 255 none selected).
extern cpu_CPUType asm_cpuType;
// The name the statistics show ("65c02" in lower case); empty when none.
extern Bytes& asm_cpuName;
// 1 the 65xx family, 0 the 68QV64: byte order of the data directives, the
// statement form of the listing, the macros and the link phase's branch.
extern uint8_t asm_cpuFamily;
inline constexpr uint8_t asm_Family68 = 0;
inline constexpr uint8_t asm_Family65 = 1;

// Selects a processor by its upper-case name ("6502", "65C02", "65816",
// "65QV24", "68QV64"): builds that machine without its ROM and records type,
// name and family. Returns the error text, "" on success; a refusal changes
// nothing.
String asm_SetCPU(const String& name);

// Whether the bytes from first up to end (exclusive) lie in memory that code
// of the selected family is written to: the 16 MiB of the 65xx family; the
// main memory of the 68QV64 or the block that an origin above it mapped. A
// fill toward anything else would only run over memory that is not there.
bool asm_FamilyMemoryHolds(int64_t first, int64_t end);

// A 68QV64 origin at or above $1000000 gets memory block 3 mapped there (16
// MiB), so that code can be written at it.
void asm_MapOrigin68();

// No processor selected; the family falls back to the 65xx, whose byte order
// data directives use before any CPU directive.
void asm_ClearCPU();

// cpu65_InitCoprocessor: called after every 65xx machine initialisation.
extern std::function<void()>& asm_InitCoprocessor65Hook;
// cpu68_Init(false) followed by cpu68_InitCoprocessor.
extern std::function<void()>& asm_InitMachine68Hook;

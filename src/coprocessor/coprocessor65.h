// The 65xx coprocessor call: COP followed by a command byte reaches a host
// service. The dispatcher reads and skips the command byte, then runs the
// service of its row in the command table; the services read their
// parameters from the registers and the direct page and answer in registers,
// flags, emulated memory and the host text buffer.
#pragma once

#include <array>
#include <cstdint>

// A service: no arguments, no result; cpu65_PC points after the command byte.
using cpu65_COPService = void (*)();

// One row of the command table: the name the disassembler shows and the
// service. A row without a service is unassigned: the dispatcher logs it and
// changes nothing.
struct cpu65_COPRow {
  const char* Name;
  cpu65_COPService Service;
};

extern const std::array<cpu65_COPRow, 256> cpu65_COPTable;

// Installs the dispatcher as the COP hook and names the commands. Every
// caller runs cpu65_Init first.
void cpu65_InitCoprocessor();

// The body of the COP instruction.
void cpu65_Coprocessor();

// The rows whose command exists only for its number: they return at once.
void cpu65_COPNothing();

// Commands 0, 4 and 127: log their line and stop the run after this instruction.
void cpu65_COP_00();
void cpu65_COP_04();
void cpu65_COP_7F();

// The 68QV64 coprocessor call: COP followed by a command byte reaches a host
// service, as on the 65xx side. The services read their parameters from the
// calling core's registers and the parameter block at address 0 (64-bit
// pointers, big-endian), and answer in R0, R1, the flags of SR, emulated
// memory (addresses 0, 1 and $200) and the host text buffer. A command
// without a service is an illegal instruction of the calling core.
#pragma once

#include <array>
#include <cstdint>

#include "cpu68/core.h"

// A service runs on the core that executed COP; its PC stands after the
// command byte.
using cpu68_COPService = void (*)(cpu68_Core& core);

// One row of the command table: the name the assemblers accept and the
// disassembler shows, and the service. A row without a service is logged as
// an unknown command before the exception; the named slots without a device
// raise it silently (cpu68_COPNoDevice).
struct cpu68_COPRow {
  const char* Name;
  cpu68_COPService Service;
};

extern const std::array<cpu68_COPRow, 256> cpu68_COPTable;

// Installs the dispatcher as the COP hook and names the commands. Every
// caller runs cpu68_Init first.
void cpu68_InitCoprocessor();

// The body of the COP instruction on a core (0 to 3; any other number does nothing).
void cpu68_Coprocessor(int64_t core);

// The output and input slots that have no device: an illegal instruction.
void cpu68_COPNoDevice(cpu68_Core& core);

// ---- Flags of the results ------------------------------------------------------------
// Each update clears the flags it reports (and SR bit 63, as every flag
// update of the processor does), then sets those that hold.
void cpu68_SetResultFlags(cpu68_Core& core, int64_t cleared, int64_t set);
// A file call that can meet the end of a file: Z success, V end of file.
void cpu68_SetFSFlags(cpu68_Core& core, bool ok, bool endOfFile);
// A byte handed to the program in R0: N for 128-255, Z for 0.
void cpu68_SetByteResult(cpu68_Core& core, int64_t value);

// ---- Parameters ------------------------------------------------------------------------------
// The 64-bit value and the byte at an address of the parameter block, read
// with supervisor rights; a failed read gives its status (-1, -2), which the
// service passes on.
int64_t cpu68_ParamExtended(int64_t address);
int64_t cpu68_ParamByte(int64_t address);

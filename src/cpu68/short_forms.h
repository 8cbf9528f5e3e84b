// Instructions executed straight from their bytes. The run loops read the
// first 8 bytes of an instruction at once (cpu68_ReadAhead) and call the
// short form of its first two bytes, which executes the frequent cases
// (register, quick and immediate operands, the memory operands (Rr), (Rr)+,
// -(Rr) and d(Rr) whose pages the core's data TLB holds, branches) without
// reading a byte again; every other case goes to the command-table entry in
// the state that entry expects, before anything changed.
//
// A short form leaves what the entry would: slot 35 the instruction's
// address, slot 37 its byte 1, the PC behind the instruction (or at the
// branch target), the same registers and flags; an exception is raised with
// all of these in place.
#pragma once

#include <array>
#include <cstdint>

#include "cpu68/core.h"

// bytes: the instruction's first 8 bytes, byte 0 on top; pc: its address;
// sr: SR as the loop read it before the instruction. Gives the PC it leaves
// in slot 15, so that the loop keeps the PC in a register.
using cpu68_ShortForm = int64_t (*)(cpu68_Core& core, uint64_t bytes, int64_t pc, int64_t sr);

// Indexed by the instruction's first two bytes: the opcode and byte 1, whose
// kind (quick immediate, register, immediate, memory mode, anything else)
// picks a short form made for it. Derived from the instruction rows by
// cpu68_FillShortForms, which every core's command table calls before the
// core can run; never changed afterwards.
extern std::array<cpu68_ShortForm, 0x10000> cpu68_ShortForms;
void cpu68_FillShortForms();

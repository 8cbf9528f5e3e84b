// Instruction bodies that live out of line (long or rare), each a template
// over what varies between the entries it serves; the executor
// (cpu68/executor.h) binds them to their entries.
#pragma once

#include <array>
#include <cstdint>

#include "cpu68/core.h"
#include "cpu68/instruction_set.h"
#include "cpu68/operands.h"

// The exception entry: an interrupt (16-47), a trap (0-15) or an internal
// exception (negative). Masked ones are only logged.
[[gnu::noinline]] void cpu68_Exception(cpu68_Core& core, int64_t n);
// The same on core 0.
void cpu68_Exception(int64_t n);

// MULS, MULU, DIVS and DIVU at a size (the three-operand forms; MODS and
// MODU are DIVS and DIVU with both destinations the same).
template <uint8_t Size, bool Signed>
void cpu68_MultiplyInstruction(cpu68_Core& core);
template <uint8_t Size, bool Signed>
void cpu68_DivideInstruction(cpu68_Core& core);

// MOVEM at a size: registers to memory, memory to registers.
template <uint8_t Size>
void cpu68_MovemToMemory(cpu68_Core& core);
template <uint8_t Size>
void cpu68_MovemFromMemory(cpu68_Core& core);

// SETcc.B, JSR.X, CLR.X, TAS.B and the exchange EXG at a size.
void cpu68_SetConditionInstruction(cpu68_Core& core);
void cpu68_JsrInstruction(cpu68_Core& core);
void cpu68_ClearExtendedInstruction(cpu68_Core& core);
void cpu68_TasInstruction(cpu68_Core& core);
void cpu68_LeaInstruction(cpu68_Core& core);
template <uint8_t Size>
void cpu68_ExchangeInstruction(cpu68_Core& core);

// ---- Extension page (cpu68/extension.h binds them) ----------------------------------------------
// Instructions that read their own bytes at the PC.
void cpu68_TrapInstruction(cpu68_Core& core);
void cpu68_CopInstruction(cpu68_Core& core);
void cpu68_StopInstruction(cpu68_Core& core);
void cpu68_IllegalInstruction(cpu68_Core& core);
void cpu68_ResetInstruction(cpu68_Core& core);
void cpu68_LinkInstruction(cpu68_Core& core);
void cpu68_UnlinkInstruction(cpu68_Core& core);
void cpu68_RtsInstruction(cpu68_Core& core);
void cpu68_RteInstruction(cpu68_Core& core);
void cpu68_RtdInstruction(cpu68_Core& core);
void cpu68_RtrInstruction(cpu68_Core& core);
void cpu68_GpuCursor(cpu68_Core& core);
void cpu68_FPMovemToMemory(cpu68_Core& core);
void cpu68_FPMovemFromMemory(cpu68_Core& core);

// The operands of an instruction decoded by its row: status 0, or the first
// failure (then every operand is zero).
struct cpu68_Operands {
  std::array<cpu68_Operand, 3> Op{};
  int64_t Status = 0;
};
// A body given its decoded operands, the supervisor flag and the operation
// (one body serves several operations).
using cpu68_OperandBody = void (*)(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op op);

// Memory blocks and the memory map (cpu68/memory_instructions.cpp).
void cpu68_FillBlock(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);  // CLRBLK, SETBLK
void cpu68_MoveBlock(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_MmuSet(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_MmuGet(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_MmuBits(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_MmuAlloc(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_MmuInfo(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
// Revision, clock, random numbers, waiting (cpu68/clock_instructions.cpp).
void cpu68_StoreConstant(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);  // CPUREV, FPCLR
void cpu68_GetClock(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_SetClock(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_ClockCount(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);  // SECONDS .. NANOSEC
void cpu68_Random(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_RandSeed(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_Suspend(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
// Window 0 as the display (cpu68/gpu_instructions.cpp).
void cpu68_GpuSet(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_GpuGet(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_GpuCharacterAt(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);   // GPUCSET
void cpu68_GpuCharacterGet(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);  // GPUCGET
void cpu68_GpuCharacter(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);     // GPUCHAR
void cpu68_GpuPoint(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);         // GPUCPLOT, GPUPLOT, GPULINE
void cpu68_GpuCellLine(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);      // GPUCHLIN, GPUCVLIN
void cpu68_GpuScreen(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);        // GPUCSCRN, GPUSCRN
void cpu68_GpuRectangle(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_GpuFilledRectangle(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_GpuOval(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);          // GPUOVAL, GPUFOVAL
// Core control (cpu68/core_instructions.cpp).
void cpu68_CoreRun(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_CoreStopCont(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_CoreNum(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_CoreStatus(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);  // CORESR
// Floating point (cpu68/floating_point.cpp).
void cpu68_IntToFP(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_FPToInt(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_FPArithmetic(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);  // d := d op s
void cpu68_FPCompare(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_FPTest(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);
void cpu68_FPFunction(cpu68_Core&, const cpu68_Operands&, bool, cpu68_Op);  // d := f(s)

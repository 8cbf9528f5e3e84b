// Instruction bodies that live out of line (long or rare), each a template
// over what varies between the entries it serves; the executor
// (cpu68/executor.h) binds them to their entries.
#pragma once

#include <cstdint>

#include "cpu68/core.h"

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

// The extension-page instructions built so far.
void cpu68_TrapInstruction(cpu68_Core& core);
void cpu68_StopInstruction(cpu68_Core& core);
void cpu68_IllegalInstruction(cpu68_Core& core);
void cpu68_RtsInstruction(cpu68_Core& core);

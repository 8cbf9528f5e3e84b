// Immediate operands ("#" and a value) of the 68QV64 assemblers. The core
// reads an immediate's data field zero-extended (a quick immediate 0x00-0x0F
// sign-extended) and then works at the instruction's size, so the value must
// fit that size: a value the size cannot hold is refused, never cut. The
// smallest form that gives the value at that size is chosen: #$12 in a .L
// instruction is 0x1F 0x12, #$FF in a .B instruction the quick 0x0F.
#pragma once

#include <string_view>

#include "asm68/effective_address.h"

// text: what follows the "#". c.Size is the size the instruction reads the
// operand at.
cpu68_EffectiveAddress cpu68_ParseImmediate(std::string_view text, const cpu68_OperandContext& c);

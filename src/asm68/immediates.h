// Immediate operands ("#" and a value) of the 68QV64 assemblers. The core
// reads an immediate's data field zero-extended (a quick immediate 0x00-0x0F
// sign-extended to the operand size), so the smallest form that holds the
// value is chosen: #$12 is 0x1F 0x12 in every instruction.
//
// The monitor checks the value against the instruction's size: a value the
// size cannot hold is refused, and the top eight values of the size take the
// quick forms (#FF in a .B instruction is 0x0F). The file assembler checks
// only against a width prefix (":B:", ":W:", ":L:", ":X:"): without one the
// value alone picks the field (#$FFFF is 0x2F 0xFF 0xFF in a .B instruction
// too), and a negative value below -8 needs the prefix that says in which
// width its two's complement is meant.
#pragma once

#include <string_view>

#include "asm68/effective_address.h"

// text: what follows the "#".
cpu68_EffectiveAddress cpu68_ParseImmediate(std::string_view text, const cpu68_OperandContext& c);

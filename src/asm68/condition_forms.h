// The forms with a condition operand: branches (Bcc, DBcc) and SETcc. Each
// writes the opcode and the condition byte at A = cpu_Monitor_SetAdr and
// A + 1, then a branch displacement or a destination operand.
//
// A branch takes the smallest displacement (1, 2 or 4 bytes, counted from the
// end of the instruction) that its size suffix allows and that reaches the
// target; no suffix and .B allow all three, .W word and long, .L long only,
// and .X none. The file assembler's branch to a symbol not yet defined
// reserves the suffix's width (a byte without one), writes no displacement and
// leaves a relative fix-up: the link phase assembles the statement again with
// asm_linkSizeCode holding that width, which the branch then must keep.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/bytes.h"

// text: the statement from its letter B (or DB) on; the form reads the condition.
String cpu68_AsmConditionBranch(std::string_view text, uint8_t opcode, bool decrement);
// text: what follows the condition letters; code: the condition the caller read.
String asm_Asm68ConditionBranch(std::string_view text, uint8_t opcode, bool decrement, int code);

// text: from the condition letters on. anySize lets any suffix pass (it is
// never added to the opcode); without it only .B may be written.
String cpu68_AsmConditionDestination(std::string_view text, uint8_t opcode, bool anySize);
// text: what follows the condition letters. sized: an optional .B may follow
// the condition (SETcc has no other size).
String asm_Asm68QV64ConditionDestination(std::string_view text, uint8_t opcode, bool sized, int code);

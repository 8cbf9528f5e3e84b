// Numbers in 68QV64 operands as each front end writes them: hex digits in the
// monitor ("-" and "+" only where a displacement may have a sign), expressions
// in the file assembler, where a symbol not yet defined leaves a fix-up record
// and the field keeps an all-ones placeholder until the link phase.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "asm68/effective_address.h"

struct cpu68_Number {
  bool Ok = false;        // false: the operand is refused (an expression error is in asm_errorText)
  bool Resolved = true;   // false: a symbol not yet defined; Size is the field's width
  int64_t Value = 0;
  int Size = -1;          // size code of the field while the value is unresolved
};

// The monitor's hex number: hex digits only, at most 64 bits (a longer number
// is refused rather than cut). Blanks at either end do not count.
std::optional<uint64_t> cpu68_HexNumber(std::string_view text);

// A width prefix ":B:", ":W:", ":L:" or ":X:" in front of an expression: its
// size code and the expression after it. Size -1 without a prefix; Ok false
// for another letter between the colons.
struct cpu68_WidthPrefix {
  bool Ok;
  int Size;
  std::string_view Rest;
};
cpu68_WidthPrefix cpu68_ReadWidthPrefix(std::string_view text);

// The file assembler's evaluation of an expression for a field of the size
// code. mustResolve: a symbol not yet defined is an error and leaves no record;
// else the record takes relative (AsmFixup::Relative).
cpu68_Number cpu68_EvaluateField(std::string_view term, int size, const cpu68_OperandContext& c, bool mustResolve,
                                 int64_t relative = 0);

// An absolute address, or the address between parentheses.
cpu68_Number cpu68_ReadAddress(std::string_view text, const cpu68_OperandContext& c);
// The displacement in front of (Rr).
cpu68_Number cpu68_ReadDisplacement(std::string_view text, const cpu68_OperandContext& c);
// The displacement in front of (Xi,Rr): none is 0. It must be known now: its
// field shares a byte with Xi, which a patch of the link phase would overwrite.
cpu68_Number cpu68_ReadIndexDisplacement(std::string_view text, const cpu68_OperandContext& c);
// The scale after "*#"; it must be known now.
cpu68_Number cpu68_ReadScale(std::string_view text, const cpu68_OperandContext& c);

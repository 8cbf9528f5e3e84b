// Terms: numbers, character values and symbols joined by operators that apply
// strictly from left to right, with an optional byte selector in front.
//
// The evaluator reads only its arguments, the symbol table and two options
// (asm_optDecimal, asm_unresolvedBits); it reports through asm_errorText and
// never throws, so any statement encoder can use it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "tools/bytes.h"

struct asm_TermValue {
  int64_t Value;
  // A symbol is not yet defined, or an error left no meaningful value; the
  // value is then the placeholder.
  bool Unresolved;
  friend bool operator==(const asm_TermValue&, const asm_TermValue&) = default;
};

// The value of a term that names a symbol not yet defined. Its hex digits
// decide how much room a statement reserves: one byte after a "<" or ">"
// selector, else the width asm_unresolvedBits announces ($FFFF for 16 bits,
// $FFFFFF for 24, $FFFFFFFF for 32, ten digits for 64).
int64_t asm_UnresolvedPlaceholder(bool byteSelected);

// Evaluates a term. An undefined symbol gives (placeholder, true); with
// allowUnresolved false it also sets "*** Symbol could not be resolved".
// Errors go to asm_errorText; where an error flags the result unresolved its
// value means nothing.
asm_TermValue asm_EvaluateTerm(std::string_view term, bool allowUnresolved);
asm_TermValue asm_EvaluateTerm(const Bytes& term, bool allowUnresolved);

// asm_EvaluateTerm(term, true); an unresolved result without an error leaves
// a fix-up record with the reserved size, relative flag and patch address.
asm_TermValue asm_EvaluateOrDefer(std::string_view term, int64_t size, int64_t relative,
                                  int64_t address);

// The bytes a value needs: half its fewest hex digits, rounded up (a
// negative value, read unsigned, needs eight).
int asm_ValueBytes(int64_t value);

// Calls f with the table name (upper case, first 31 bytes) of every symbol
// the term names, in order, whatever numbers, characters, selectors and
// operators stand around them.
void asm_ForEachSymbol(std::string_view term, const std::function<void(std::string_view)>& f);

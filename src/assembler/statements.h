// One statement of a source line, assembled at an address straight into
// emulated memory: the data and string directives, the 65xx word macros, and
// the instructions of the selected processor family.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/bytes.h"

// What asm_AsmLine did: the statement's size and where its listing text went.
struct asm_LineResult {
  int64_t Size = 0;  // bytes the statement occupies; the driver advances by it
  // The text is complete listing lines with addresses (in whole); false: it
  // follows the address in code.
  bool WholeLine = false;
  bool Listed = false;  // false: the statement has no text, nothing was appended
  friend bool operator==(const asm_LineResult&, const asm_LineResult&) = default;
};

// What the 68QV64 instruction encoder returns: its size and its listing text
// after the address (empty when the instruction failed).
struct asm_CommandResult {
  int64_t Size = 0;
  Bytes Text;
  friend bool operator==(const asm_CommandResult&, const asm_CommandResult&) = default;
};

// No reserved width: the pass chooses the form from the value.
inline constexpr int64_t asm_AnyWidth = -1;

// Assembles the statement (mnemonic and operand as the source reader split
// them, comment and blanks removed). reservedSize is the room a fix-up record
// reserved in the pass: the link phase passes it so that a statement
// assembled again keeps its operand width and never moves what follows.
// The pass and the link phase build the listing entry in place: text that
// goes behind the address is appended to code (which holds the address
// already), whole lines replace whole. Errors are left in asm_errorText.
asm_LineResult asm_AsmLine(int64_t address, const Bytes& mnemonic, const Bytes& operand, int64_t reservedSize,
                           Bytes& code, Bytes& whole);

// The 68QV64 statement encoder (asm_Asm68Command), installed by the module
// that has it. Until then a 68QV64 instruction gets an assembler error.
using asm_Encoder = std::function<asm_CommandResult(int64_t address, const Bytes& mnemonic,
                                                    const Bytes& operand)>;
extern asm_Encoder& asm_Asm68CommandHook;

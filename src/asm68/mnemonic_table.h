// The mnemonics of the 68QV64 assembly language, as both assemblers recognise
// them. The list is built from the instruction rows the core executes from
// (cpu68/instruction_set.h) and the alternative mnemonics (asm68/aliases.h),
// plus a handful of other names for the same rows (DIV for DIVU, LSL for ASL,
// PEA for PEA.X ...): nothing here repeats an opcode, an operand role or a size.
//
// A statement is recognised by its first letters: a mnemonic is taken when the
// upper-cased statement begins with it (or, for instructions without
// operands, equals it), and the operand text is what follows its letters. A
// mnemonic is tried before every shorter one it begins with (ADDC before ADD,
// FPSINH before FPSIN), so ADDQ#1,R0 is ADD with the operand Q#1,R0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asm68/aliases.h"
#include "cpu68/instruction_set.h"

enum class cpu68_MnemonicKind : uint8_t {
  Bytes,      // an instruction without operands: its opcode (or 0x01 and its code) alone
  Wait,       // WAIT: BRA.B to itself
  Operands,   // the row's operands through an operand form
  Alias,      // operands rebuilt by an alias row, then the row's form
  Constant,   // TRAP, COP, RTD: a "#" constant after the code
  Link,       // LINK, UNLINK: displacement and register byte
  Condition,  // Bcc, DBcc, SETcc: the condition is part of the mnemonic
};

struct cpu68_Mnemonic {
  std::string Text;       // upper case
  bool Whole;             // the statement must equal the text
  cpu68_MnemonicKind Kind;
  int Entry;              // the opcode (page 0; the .B opcode of a sized row) or 0x100 + code
  const cpu68_Instruction* Row;
  const cpu68_Alias* Alias = nullptr;
  // Letters of Text that belong to the operand: BSWAP.W is SWAP with the
  // suffix ".W" left for the operand.
  int SuffixLetters = 0;
};

// The mnemonics in the order they are tried.
const std::vector<cpu68_Mnemonic>& cpu68_Mnemonics();

// The first mnemonic the upper-cased statement begins with (or equals, for a
// whole-statement mnemonic); nullptr when none.
const cpu68_Mnemonic* cpu68_FindMnemonic(std::string_view upper);

// Whether a statement that no mnemonic takes reads as a floating-point one.
bool cpu68_IsFloatingPointStatement(std::string_view upper);

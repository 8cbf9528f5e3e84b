// The rows of the 65QV24's prefixed opcode pages 1 to 3 (prefix bytes $42,
// $CB and $DB), as data for the opcode-table builder, the assemblers and the
// disassembler. They are built from the slot descriptions that the executor
// runs (cpu65ext/ext_slots.h), so texts and behaviour cannot drift apart.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One row of pages 1 to 3. Every such row has level 5 (65QV24 only); an
// empty slot reads "???" with empty operand texts and operand code 0.
struct cpu65_ExtRow {
  std::string_view Mnemonic;       // short mnemonic, three characters ("OLA")
  std::string_view MnemonicSized;  // sized mnemonic ("ORA.L")
  std::string_view Prefix;         // operand text before the value: "#", "(", "[" or empty
  std::string_view Suffix;         // operand text after the value: ",X", "),X", "]" ...
  uint8_t OperandCode;             // cpu65_OperandCode of the row
};

inline constexpr int cpu65_ExtRowLevel = 5;

// Slots $100-$3FF in order: cpu65_ExtOpcodeRows[slot - 0x100].
extern const std::array<cpu65_ExtRow, 768> cpu65_ExtOpcodeRows;

// The short mnemonic that belongs to a sized one of the prefixed pages:
// "ORA.L" gives "OLA", "ADC.V" "@AC", "ASL.B" "ASL", "WAI" "WAI". Empty for a
// .W, .L or .V form that no row of pages 1 to 3 uses.
std::string_view cpu65_ShortMnemonic(std::string_view sized);

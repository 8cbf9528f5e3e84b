#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "cpu65/opcode_rows_ext.h"
#include "cpu65/table_machine.h"

namespace {

// The page sits in the high byte of a slot, so slot $1nn is entry nn of the list; at throws for a
// slot outside it.
const cpu65_ExtRow& Row(int slot) { return cpu65_ExtOpcodeRows.at(slot - 0x100); }

// Empty rows are recognised by the sized mnemonic alone; EmptySlotsHaveNoOperand checks that the
// other fields agree.
bool IsEmpty(const cpu65_ExtRow& r) { return r.MnemonicSized == "???"; }

TEST(ExtOpcodeRows, InstructionsPerPage) {
  int perPage[4] = {};
  // The page index is slot >> 8, so slots $100-$3FF count into pages 1-3 and element 0 stays
  // unused.
  for (int slot = 0x100; slot < 0x400; ++slot)
    if (!IsEmpty(Row(slot))) ++perPage[slot >> 8];
  EXPECT_EQ(perPage[1], 256);
  EXPECT_EQ(perPage[2], 256);
  EXPECT_EQ(perPage[3], 68);
  // Page 3's 68 instructions all lie below $37C; every slot from there on is empty.
  for (int slot = 0x37C; slot < 0x400; ++slot) EXPECT_TRUE(IsEmpty(Row(slot))) << std::hex << slot;
}

TEST(ExtOpcodeRows, EmptySlotsHaveNoOperand) {
  for (int slot = 0x100; slot < 0x400; ++slot) {
    const auto& r = Row(slot);
    if (!IsEmpty(r)) continue;
    EXPECT_EQ(r.Mnemonic, "???");
    EXPECT_EQ(r.Prefix, "");
    EXPECT_EQ(r.Suffix, "");
    EXPECT_EQ(r.OperandCode, 0);
  }
}

TEST(ExtOpcodeRows, SelectedRows) {
  struct Case {
    int slot;
    const char *shortName, *sized, *prefix, *suffix;
    int code;
  };
  const Case cases[] = {
      {0x100, "WAI", "WAI", "", "", 0},
      {0x101, "OLA", "ORA.L", "#", "", 4},
      {0x111, "OLA", "ORA.L", "#", "", 1},
      {0x11A, "OLA", "ORA.L", "#", "", 2},
      {0x102, "ASL", "ASL.B", "", ",X", 3},
      {0x11C, "OLA", "ORA.L", "(", "),X", 1},
      {0x11D, "OLA", "ORA.L", "[", "],X", 1},
      {0x120, "JSL", "JSR.L", "[", "]", 2},
      {0x140, "STP", "STP", "", "", 0},
      {0x150, "JMP", "JMP.B", "", "", 1},
      {0x154, "JMP", "JMP.W", "(", ")", 1},
      {0x199, "SLA", "STA.L", "", ",X", 1},
      {0x104, "PHZ", "PHX.L", "", "", 0},
      {0x238, "PHZ", "PHZ.W", "", "", 0},
      {0x124, "PLZ", "PLX.L", "", "", 0},
      {0x23C, "PLZ", "PLZ.W", "", "", 0},
      {0x203, "LWA", "LDA.W", "(", "),X", 2},
      {0x207, "LWA", "LDA.W", "[", "],X", 2},
      {0x237, "STX", "STX.B", "", ",Y", 2},
      {0x250, "STZ", "STZ.B", "", "", 3},
      {0x268, "CPX", "CPX.B", "", ",Y", 1},
      {0x2FC, "STY", "STY.B", "", ",X", 2},
      {0x300, "MUL", "MUL.B", "#", "", 1},
      {0x302, "@MV", "MOV.V", "", "", 33},
      {0x306, "@SZ", "STZ.V", "", "", 32},
      {0x30A, "@SB", "STB.V", "", "", 32},
      {0x326, "@RL", "ROL.V", "", "", 32},
      {0x33A, "@AC", "ADC.V", "", "", 34},
      {0x33E, "@SC", "SBC.V", "", "", 34},
      {0x365, "DLV", "DIV.L", "#", "", 4},
      {0x379, "DLV", "DIV.L", "", "", 3},
      {0x303, "???", "???", "", "", 0},
  };
  for (const auto& c : cases) {
    const auto& r = Row(c.slot);
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(r.Mnemonic, c.shortName);
    EXPECT_EQ(r.MnemonicSized, c.sized);
    EXPECT_EQ(r.Prefix, c.prefix);
    EXPECT_EQ(r.Suffix, c.suffix);
    EXPECT_EQ(r.OperandCode, c.code);
  }
}

// The assemblers pick the first row that fits mnemonic, operand texts and
// size; a second identical row could never be assembled.
TEST(ExtOpcodeRows, NoTwoRowsAssembleAlike) {
  // The key is everything the assembler matches on; the short mnemonic is left out, so rows that
  // differ only there still collide.
  std::set<std::tuple<std::string_view, std::string_view, std::string_view, int>> seen;
  for (int slot = 0x100; slot < 0x400; ++slot) {
    const auto& r = Row(slot);
    if (IsEmpty(r)) continue;
    EXPECT_TRUE(seen.insert({r.MnemonicSized, r.Prefix, r.Suffix, r.OperandCode}).second)
        << std::hex << slot << " " << r.MnemonicSized;
  }
}

TEST(ExtOpcodeRows, ShortMnemonicsAreThreeCharacters) {
  for (const auto& r : cpu65_ExtOpcodeRows) EXPECT_EQ(r.Mnemonic.size(), 3u) << r.MnemonicSized;
}

// Plain and .B names stay as they are. .W and .L forms are shortened per name: ADC.L becomes ALC
// and PHX.W becomes PHV, while JMP.W stays JMP. .V names become @ plus two letters. An unknown
// base or size letter gives an empty string.
TEST(ShortMnemonic, SizedToShort) {
  const std::pair<const char*, const char*> cases[] = {
      {"ADC.L", "ALC"}, {"ADC.W", "AWC"}, {"CMP.W", "CWA"}, {"CMP.L", "CLA"},
      {"PHA.L", "PHL"}, {"PHX.W", "PHV"}, {"PLX.W", "PLV"}, {"XAX.L", "LAX"},
      {"XAX.W", "WAX"}, {"JSR.L", "JSL"}, {"JMP.W", "JMP"}, {"MOV.V", "@MV"},
      {"LDA.B", "LDA"}, {"XBY.B", "XBY"}, {"WAI", "WAI"},   {"???", "???"},
      {"FOO.W", ""},    {"LDA.Q", ""},
  };
  for (const auto& [sized, expected] : cases) EXPECT_EQ(cpu65_ShortMnemonic(sized), expected) << sized;
}

// Decided on the sized mnemonic, like IsEmpty.
bool IsDisabled(int slot) { return Str(cpu65_OpMnemonicSized[slot]) == "???"; }

// Live slots run from 0 to cpu65_SlotCount. Only type 5 fills pages 1-3, and its page 3 matches
// the 68 extension rows.
TEST(OpcodeTable, InstructionsPerPageAndProcessorType) {
  struct Case {
    cpu_CPUType type;
    int perPage[4];
  };
  const Case cases[] = {
      {0, {152, 0, 0, 0}},    // 151 of the 6502, and COP
      {1, {184, 0, 0, 0}},    // and the 32 bit instructions
      {2, {179, 0, 0, 0}},    // 27 more of the 65C02
      {3, {211, 0, 0, 0}},
      {4, {256, 0, 0, 0}},
      {5, {256, 256, 256, 68}},
  };
  for (const auto& c : cases) {
    UseProcessor(c.type);
    int perPage[4] = {};
    for (int slot = 0; slot < cpu65_SlotCount; ++slot)
      if (!IsDisabled(slot)) ++perPage[slot >> 8];
    for (int page = 0; page < 4; ++page) EXPECT_EQ(perPage[page], c.perPage[page]) << "type " << int(c.type) << " page " << page;
  }
}

TEST(OpcodeTable, DisabledRowsCarryNothing) {
  for (cpu_CPUType type : {0, 1, 2, 3, 4, 5}) {
    UseProcessor(type);
    for (int slot = 0; slot < cpu65_SlotCount; ++slot) {
      if (!IsDisabled(slot)) continue;
      SCOPED_TRACE(slot);
      EXPECT_EQ(Str(cpu65_OpMnemonic[slot]), "???");
      // The level of a disabled row equals the type in use.
      EXPECT_EQ(cpu65_OpLevel[slot], type);
      EXPECT_TRUE(cpu65_OpPrefix[slot].empty());
      EXPECT_TRUE(cpu65_OpSuffix[slot].empty());
      EXPECT_EQ(cpu65_OpOperandCode[slot], 0);
    }
    // COP stays on every type.
    EXPECT_EQ(Str(cpu65_OpMnemonic[2]), "COP");
    // COP's level is 4, above types 0-3, yet its row survives the filter on those types.
    EXPECT_EQ(cpu65_OpLevel[2], 4);
    EXPECT_EQ(Str(cpu65_OpPrefix[2]), "#");
    EXPECT_EQ(cpu65_OpOperandCode[2], 1);
  }
}

// Types 1 and 3 put RMB/SMB in column 7 and BBR/BBS in column F of each row of 16, with k as the
// bit number. Their level is the type itself and their prefix is #.
TEST(OpcodeTable, BitInstructionRows) {
  for (cpu_CPUType type : {1, 3}) {
    UseProcessor(type);
    for (int k = 0; k < 8; ++k) {
      const struct {
        int slot;
        const char* name;
        int code;
      } rows[] = {{0x07 + 16 * k, "RMB", 5}, {0x87 + 16 * k, "SMB", 5}, {0x0F + 16 * k, "BBR", 13}, {0x8F + 16 * k, "BBS", 13}};
      for (const auto& r : rows) {
        SCOPED_TRACE(r.slot);
        EXPECT_EQ(Str(cpu65_OpMnemonic[r.slot]), r.name);
        EXPECT_EQ(Str(cpu65_OpMnemonicSized[r.slot]), std::string(r.name) + ".B");
        EXPECT_EQ(cpu65_OpLevel[r.slot], type);
        EXPECT_EQ(Str(cpu65_OpPrefix[r.slot]), "#");
        EXPECT_EQ(cpu65_OpOperandCode[r.slot], r.code);
      }
    }
  }
}

// Row here is this file's extension lookup. It is compared field by field with the live arrays,
// and every non-empty row must carry level 5.
TEST(OpcodeTable, PrefixedPagesOnThe65QV24) {
  UseProcessor(5);
  for (int slot = 0x100; slot < cpu65_SlotCount; ++slot) {
    const auto& row = Row(slot);
    SCOPED_TRACE(slot);
    EXPECT_EQ(Str(cpu65_OpMnemonic[slot]), row.Mnemonic);
    EXPECT_EQ(Str(cpu65_OpMnemonicSized[slot]), row.MnemonicSized);
    EXPECT_EQ(Str(cpu65_OpPrefix[slot]), row.Prefix);
    EXPECT_EQ(Str(cpu65_OpSuffix[slot]), row.Suffix);
    EXPECT_EQ(cpu65_OpOperandCode[slot], row.OperandCode);
    if (!IsEmpty(row)) {
      EXPECT_EQ(cpu65_OpLevel[slot], 5);
    }
    EXPECT_EQ(Str(cpu65_OpMnemonic[slot]), cpu65_ShortMnemonic(Str(cpu65_OpMnemonicSized[slot])));
  }
}

}  // namespace

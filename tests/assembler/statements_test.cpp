/*
 * Exercises asm_AsmLine, mostly through the fixture's Line helper. One statement is handed to the
 * encoder of the selected family, and the result gives the size taken, the listing text and
 * whether the whole line is used. The tests cover the errors for statements that cannot be
 * assembled, the 65xx byte order used when no processor is chosen, and the fixup record kept for
 * an operand whose symbol is not yet known. Such a record can be assembled again at its recorded
 * address once the symbol exists.
 */
#include "assembler/statements.h"

#include <gtest/gtest.h>

#include <string>

#include "assembler_fixture.h"

namespace {

using asmtest::AsmLine;
using asmtest::Assembled;
using asmtest::BlankListing;
using asmtest::Line;
using asmtest::Reset;
using asmtest::Use;

TEST(AsmLine, InstructionsGoToTheSelectedFamily) {
  Use("6502");
  const Assembled r = Line(0x1000, "LDA", "#1");
  EXPECT_EQ(r.Size, 2);
  EXPECT_FALSE(r.WholeLine);
  // A9 01 plus 46 blanks puts the mnemonic in a fixed column; it gains a size suffix and the
  // operand is shown in hex, here .B and #01.
  EXPECT_EQ(asmtest::Text(r.Text), "A9 01" + std::string(46, ' ') + "LDA.B    #01");

  Use("68QV64");
  // The hook returns 4 only at 0x2000, so a size of 4 proves the address reaches it unchanged.
  asm_Asm68CommandHook = [](int64_t address, const Bytes& mnemonic, const Bytes& operand) {
    return asm_CommandResult{address == 0x2000 ? 4 : 0, mnemonic};
  };
  EXPECT_EQ(Line(0x2000, "MOV.L", "#1,R0"), (Assembled{4, B("MOV.L"), false}));
  asm_Asm68CommandHook = nullptr;
}

TEST(AsmLine, StatementsThatCannotBeAssembled) {
  const struct {
    const char* cpu;  // "" for none selected
    const char* mnemonic;
    const char* operand;
    const char* error;
    // Size is what the statement takes even when refused: for example 1 for an unknown mnemonic, 3
    // for LDA #$100.
    int64_t size;
  } cases[] = {
      {"", "LDA", "#1", "*** Error: CPU-type must be set before assembling CPU-commands", 0},
      {"6502", "", "", "*** Error: Cannot assemble empty line", 0},
      {"68QV64", "MOV.L", "#1,R0", "*** Error: No encoder for 68QV64 instructions available", 0},
      {"6502", "FOO", "", "*** Error: Unknown mnemonic", 1},
      {"6502", "LDA", "(1", "*** Error: Addressing mode not possible for this mnemonic", 2},
      {"6502", "LDA", "#$100", "*** Error: Addressing mode not possible for this mnemonic", 3},
      {"6502", "LDA", "\"AB", "*** Error: Quotation mark missing for character-byte-value", 1},
      {"6502", "DCB", "1,\"AB", "*** Error: Quotation mark missing for character-byte-value", 1},
      {"6502", "DCW", "$FFFFFFFF", "*** Error: DCD.W parameter must be in word-range (-32768...65535)", 0},
      {"6502", "STR", "\"unterminated", "*** Error: Comma separator expected", 1},
      {"6502", "DSB", "1", "*** Error: DSD.B parameter missing", 0},
      {"6502", "LDI", "($1", "*** Error: LDI.W () close parenthesis missing", 0},
  };
  for (const auto& c : cases) {
    if (*c.cpu != '\0') Use(c.cpu);
    else Reset();
    const Assembled r = Line(0x1000, c.mnemonic, c.operand);
    EXPECT_EQ(asm_errorText, c.error) << c.mnemonic << " " << c.operand;
    EXPECT_EQ(r.Size, c.size) << c.mnemonic << " " << c.operand;
  }
}

TEST(AsmLine, RefusedStatementsKeepTheirTextForTheListing) {
  Reset();
  // With no processor the statement takes 0 bytes, but its mnemonic and operand, joined, remain as
  // listing text.
  EXPECT_EQ(Line(0x1000, "LDA", "#1"), (Assembled{0, B("LDA#1"), false}));
}

TEST(AsmLine, DataBeforeAnyCpuDirectiveTakesThe65xxByteOrder) {
  Use("68QV64");
  // The next assembly starts without a processor, whatever the last one chose.
  asm_ResetOptions();
  // DCW $1234 stores the low byte first: 34 12.
  EXPECT_EQ(Line(0x1000, "DCW", "$1234").Size, 2);
  EXPECT_EQ(asmtest::Peek(0x1000, 2), (std::vector<uint8_t>{0x34, 0x12}));
}

TEST(AsmLine, FixupsRecordTheStatementBeingAssembled) {
  Use("6502");
  BlankListing(7);
  // The lower-case jmp and Later are kept as written in the record, yet the operand resolves
  // against the symbol LATER.
  Line(0x1234, "jmp", "Later");
  ASSERT_EQ(asm_fixups.size(), 1u);
  const AsmFixup& f = asm_fixups[0];
  EXPECT_EQ(f.StatementAddress, 0x1234);
  EXPECT_EQ(f.Mnemonic, B("jmp"));
  EXPECT_EQ(f.Operand, B("Later"));
  EXPECT_EQ(f.Line, 7);
  EXPECT_EQ(f.Size, 2);
  // Assembled again at its address once the symbol is known.
  asm_AddSymbol(B("LATER"), 0x2000);
  asm_errorText.clear();
  const Assembled again = AsmLine(f.StatementAddress, f.Mnemonic, f.Operand, f.Size);
  // Recorded with size 2 while unknown, the JMP takes 3 bytes once the address is known: 4C 00 20.
  EXPECT_EQ(again.Size, 3);
  EXPECT_EQ(asmtest::Peek(0x1234, 3), (std::vector<uint8_t>{0x4C, 0x00, 0x20}));
  // Assembling again with the symbol known adds no further record.
  EXPECT_EQ(asm_fixups.size(), 1u);
}

TEST(AsmLine, AStatementAssembledAgainFromItsOwnRecordMayRecordAgain) {
  Use("6502");
  // As many records as a growing array holds before the next one moves them all.
  for (int i = 0; i < 64; ++i) Line(0x1000 + 2 * i, "DCW", "LATER" + std::to_string(i));
  const AsmFixup& f = asm_fixups[0];
  // Assembling the first record again adds a 65th that carries the same mnemonic and operand.
  const Assembled again = AsmLine(f.StatementAddress, f.Mnemonic, f.Operand, f.Size);
  EXPECT_EQ(again.Size, 2);
  ASSERT_EQ(asm_fixups.size(), 65u);
  EXPECT_EQ(asm_fixups[64].Mnemonic, B("DCW"));
  EXPECT_EQ(asm_fixups[64].Operand, B("LATER0"));
  EXPECT_EQ(f.Operand, B("LATER0"));
}

}  // namespace

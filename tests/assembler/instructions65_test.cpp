/*
 * Tests assembling one 65xx statement with Command65 into memory prefilled with a marker byte.
 * Each case checks the error text, the reported size, whether listing text came back, and that no
 * byte outside the instruction changed. The tests cover the choice of operand size from the value,
 * agreement with the line assembler on short names, branch ranges, bad statements, the listing
 * format, placeholders for forward references, and widths reserved by an earlier pass. Each call
 * to Use selects the CPU first, and the later state such as fixups depends on it.
 */
#include "assembler/instructions65.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "cpu65/line_assembler.h"

namespace {

using asmtest::BlankListing;
using asmtest::Command65;
using asmtest::Peek;
using asmtest::Use;

// The marker byte around the target address: any byte still holding it was not written.
constexpr uint8_t kUntouched = 0xEE;

// One statement and its expected outcome. An empty bytes list means the statement must fail, and
// failedSize is the size still reported then. For example, XYZ $1234 reports 3 and LDA #-1 reports
// 9.
struct Case {
  const char* cpu;
  int64_t address;
  const char* mnemonic;
  const char* operand;
  std::vector<uint8_t> bytes;  // empty: the instruction fails
  const char* error;
  int64_t failedSize = 0;
};

const char* const kOk = "";
const char* const kUnknown = "*** Error: Unknown mnemonic";
const char* const kMode = "*** Error: Addressing mode not possible for this mnemonic";
const char* const kTooFar = "*** Error: Address too far away for branch";

// Fills 12 bytes from address-2, giving two guard bytes before the instruction and ten from it on.
// The error text is cleared first so that one case's error cannot pass into the next.
void Expect(const Case& c) {
  Use(c.cpu);
  SCOPED_TRACE(std::string(c.cpu) + ": " + c.mnemonic + " " + c.operand);
  asmtest::Fill(c.address - 2, 12, kUntouched);
  asm_errorText.clear();
  const asm_CommandResult r = Command65(c.address, B(c.mnemonic), B(c.operand));
  EXPECT_EQ(asm_errorText, c.error);
  EXPECT_EQ(r.Size, c.bytes.empty() ? c.failedSize : static_cast<int64_t>(c.bytes.size()));
  // Listing text comes back exactly when the statement succeeds.
  EXPECT_EQ(r.Text.empty(), c.bytes.empty());
  std::vector<uint8_t> expected = c.bytes;
  // LDA $12 is expected as A5 12 followed by six marker bytes, so a write past the instruction or
  // any write on failure shows up.
  expected.resize(8, kUntouched);  // nothing written past the instruction, nothing on failure
  EXPECT_EQ(Peek(c.address, 8), expected);
  EXPECT_EQ(Peek(c.address - 2, 2), std::vector<uint8_t>(2, kUntouched));
}

// The operand's value picks zero page or absolute, not the number of digits written: $0012 and
// decimal 18 both give A5 12, while $1234 gives AD.
TEST(Asm65Command, TheValueDecidesTheOperandSize) {
  const Case cases[] = {
      {"6502", 0x1000, "LDA", "$12", {0xA5, 0x12}, kOk},
      {"6502", 0x1000, "LDA", "$0012", {0xA5, 0x12}, kOk},
      {"6502", 0x1000, "LDA", "18", {0xA5, 0x12}, kOk},
      {"6502", 0x1000, "LDA", "$1234", {0xAD, 0x34, 0x12}, kOk},
      {"6502", 0x1000, "lda", "$12,x", {0xB5, 0x12}, kOk},
      {"6502", 0x1000, "LDA", "$1234,Y", {0xB9, 0x34, 0x12}, kOk},
      {"6502", 0x1000, "LDA", "#$12", {0xA9, 0x12}, kOk},
      {"6502", 0x1000, "LDA", "#\"A\"", {0xA9, 0x41}, kOk},
      {"6502", 0x1000, "LDA", "#<-1", {0xA9, 0xFF}, kOk},
      {"6502", 0x1000, "LDA", "($12),Y", {0xB1, 0x12}, kOk},
      {"6502", 0x1000, "LDA", "($12,X)", {0xA1, 0x12}, kOk},
      {"6502", 0x1000, "LDA.B", "#$12", {0xA9, 0x12}, kOk},
      {"6502", 0x1000, "NOP", "", {0xEA}, kOk},
      {"6502", 0x1000, "ASL", "", {0x0A}, kOk},
      {"6502", 0x1000, "STX", "$12,Y", {0x96, 0x12}, kOk},
      {"6502", 0x1000, "JMP", "$12", {0x4C, 0x12, 0x00}, kOk},  // widened: no one-byte JMP
      {"6502", 0x1000, "JMP", "($1234)", {0x6C, 0x34, 0x12}, kOk},
      {"65C02", 0x1000, "STZ", "$12", {0x64, 0x12}, kOk},
      {"65C02", 0x1000, "LDA", "($12)", {0xB2, 0x12}, kOk},
      {"65816", 0x1000, "LDA", "$10000", {0xAF, 0x00, 0x00, 0x01}, kOk},
      {"65816", 0x1000, "LDA", "[$12],Y", {0xB7, 0x12}, kOk},
      {"65816", 0x1000, "LDA", "$12,S", {0xA3, 0x12}, kOk},
      {"65816", 0x1000, "JMP", "$12", {0x4C, 0x12, 0x00}, kOk},  // the absolute row, not the long one
      {"65816", 0x1000, "MVN", "$12:$34", {0x54, 0x34, 0x12}, kOk},
      {"65816", 0x1000, "COP", "#$12", {0x02, 0x12}, kOk},
      {"65QV24", 0x1000, "STX", "$1234,Y", {0xCB, 0x37, 0x34, 0x12}, kOk},
      {"65QV24", 0x1000, "JMP.B", "$12", {0x42, 0x50, 0x12}, kOk},
      {"65QV24", 0x1000, "LDA.L", "#$12345678", {0x42, 0xA1, 0x78, 0x56, 0x34, 0x12}, kOk},
      {"65QV24", 0x1000, "LDA.L", "#$12", {0x42, 0xB1, 0x12}, kOk},
      {"65QV24", 0x1000, "ASL", "$123456,X", {0x42, 0x02, 0x56, 0x34, 0x12}, kOk},
      {"65QV24", 0x1000, "MOV.V", "$10:$20>$30", {0xDB, 0x02, 0x30, 0x20, 0x10}, kOk},
      {"65QV24", 0x1000, "MOV.V", "LATER", {0xDB, 0x02, 0xFF, 0xFF, 0xFF}, kOk},
      {"65816", 0x1000, "LDA", "($12,S),Y", {0xB3, 0x12}, kOk},
      {"65816", 0x1000, "JML", "[$1234]", {0xDC, 0x34, 0x12}, kOk},
      {"65C02", 0x1000, "JMP", "($1234,X)", {0x7C, 0x34, 0x12}, kOk},
  };
  for (const Case& c : cases) Expect(c);
}

// Each statement also goes through cpu65_AsmCommand, whose operands are written without $. Both
// paths must pick the same opcode row.
TEST(Asm65Command, ShortNamesTakeTheFirstRowInSlotOrderLikeTheLineAssembler) {
  const struct {
    Case source;
    const char* line;  // the same instruction for the line assembler
  } cases[] = {
      // No page-0 row takes one operand byte: the page-1 row does, before
      // any widening.
      {{"65QV24", 0x1000, "JMP", "$12", {0x42, 0x50, 0x12}, kOk}, "JMP 12"},
      {{"65QV24", 0x1000, "JSR", "$0012", {0x42, 0x70, 0x12}, kOk}, "JSR 12"},
      {{"65816", 0x1000, "JMP", "$12", {0x4C, 0x12, 0x00}, kOk}, "JMP 12"},
      {{"65QV24", 0x1000, "JSR", "$1234", {0x20, 0x34, 0x12}, kOk}, "JSR 1234"},
      {{"65QV24", 0x1000, "LDA", "$12", {0xA5, 0x12}, kOk}, "LDA 12"},
      // Two rows share each of the short names PHZ and PLZ: the lower slot.
      {{"65QV24", 0x1000, "PHZ", "", {0x42, 0x04}, kOk}, "PHZ"},
      {{"65QV24", 0x1000, "PLZ", "", {0x42, 0x24}, kOk}, "PLZ"},
      {{"65QV24", 0x1000, "PHZ.W", "", {0xCB, 0x38}, kOk}, "PHZ.W"},
      {{"65QV24", 0x1000, "PLZ.W", "", {0xCB, 0x3C}, kOk}, "PLZ.W"},
  };
  for (const auto& c : cases) {
    Expect(c.source);
    // Refills the bytes Expect left behind, so a line assembler that wrote nothing could not pass
    // on the old bytes.
    asmtest::Fill(0x1000, 8, kUntouched);
    const cpu65_AsmResult line = cpu65_AsmCommand(0x1000, c.line);
    EXPECT_TRUE(line.Ok) << c.line;
    EXPECT_EQ(Peek(0x1000, static_cast<int64_t>(c.source.bytes.size())), c.source.bytes) << c.line;
  }
}

// Offsets count from the address after the instruction. From $1000, BNE $1081 gives $1081-$1002 =
// $7F, and $0F82 gives -$80 = $80. $1082 would need +$80 and is too far. BRL is three bytes:
// $2000-$1003 = $0FFD, stored as FD 0F. PER $0F00 gives -$103 = $FEFD, stored as FD FE.
TEST(Asm65Command, Branches) {
  const Case cases[] = {
      {"6502", 0x1000, "BNE", "$1002", {0xD0, 0x00}, kOk},
      {"6502", 0x1000, "BNE", "$1081", {0xD0, 0x7F}, kOk},
      {"6502", 0x1000, "BNE", "$0F82", {0xD0, 0x80}, kOk},
      {"6502", 0x1000, "BNE", "$1082", {}, kTooFar, 2},
      {"6502", 0x1000, "BNE", "$0F81", {}, kTooFar, 2},
      {"6502", 0x1000, "BEQ", "$123456", {}, kTooFar, 2},
      {"6502", 0x1000, "BNE", "", {}, kMode, 1},  // a branch needs its target
      {"65C02", 0x1000, "BRA", "$1010", {0x80, 0x0E}, kOk},
      {"65816", 0x1000, "BRL", "$2000", {0x82, 0xFD, 0x0F}, kOk},
      {"65816", 0x1000, "PER", "$0F00", {0x62, 0xFD, 0xFE}, kOk},
  };
  for (const Case& c : cases) Expect(c);
}

// The reported sizes are the recorded ones even though nothing is written.
TEST(Asm65Command, BadStatementsGiveTheirErrorAndWriteNothing) {
  const Case cases[] = {
      {"6502", 0x1000, "XYZ", "", {}, kUnknown, 1},
      {"6502", 0x1000, "XYZ", "$1234", {}, kUnknown, 3},
      {"6502", 0x1000, "???", "", {}, kUnknown, 1},  // the mark of a missing row
      {"6502", 0x1000, "STZ", "$12", {}, kUnknown, 2},  // a 65C02 instruction
      {"6502", 0x1000, "LDA", "$10000", {}, kMode, 4},
      {"6502", 0x1000, "LDA", "#-1", {}, kMode, 9},
      {"6502", 0x1000, "LDA", "#$1234", {}, kMode, 3},
      {"6502", 0x1000, "LDA", "($12),X", {}, kMode, 2},
      {"65816", 0x1000, "STX", "$1234,Y", {}, kMode, 3},
      {"6502", 0x1000, "LDA", "#", {}, "*** Error: Empty argument", 1},
      {"6502", 0x1000, "LDA", "(", {}, "*** Error: Empty argument", 1},
      {"6502", 0x1000, "LDA", ",X", {}, "*** Error: Empty symbol", 1},
      {"6502", 0x1000, "LDA", "$1G", {}, "*** Error: Illegal character in hexadecimal value", 1},
      {"6502", 0x1000, "LDA", "#\"AB", {}, "*** Error: Quotation mark missing for character-byte-value", 1},
      {"6502", 0x1000, "LDA", "1#2", {}, "*** Error: Illegal symbol #35 ('#') found", 1},
  };
  for (const Case& c : cases) Expect(c);
}

// Bytes are padded to column 51, since "A9 12" plus 46 spaces makes 51, as do "EA " plus 48 and
// "42 B1 01" plus 43. The mnemonic with its size suffix is then padded to nine characters before
// the operand.
TEST(Asm65Command, ListingShowsTheBytesAndTheSizedDisassembly) {
  Use("6502");
  const asm_CommandResult r = Command65(0x1000, B("lda"), B("#$12"));
  EXPECT_EQ(asmtest::Text(r.Text), "A9 12" + std::string(46, ' ') + "LDA.B    #12");
  const asm_CommandResult nop = Command65(0x1002, B("NOP"), {});
  EXPECT_EQ(asmtest::Text(nop.Text), "EA " + std::string(48, ' ') + "NOP      ");
  Use("65QV24");
  const asm_CommandResult wide = Command65(0x1000, B("LDA.L"), B("#1"));
  EXPECT_EQ(asmtest::Text(wide.Text), "42 B1 01" + std::string(43, ' ') + "LDA.L    #01");
}

TEST(Asm65Command, AForwardReferenceReservesTheAnnouncedWidth) {
  Use("6502");
  BlankListing(4);
  // An unknown plain operand takes the absolute row, so LDA Later is three bytes.
  EXPECT_EQ(Command65(0x1000, B("LDA"), B("Later")).Size, 3);
  EXPECT_EQ(Peek(0x1000, 3), (std::vector<uint8_t>{0xAD, 0xFF, 0xFF}));
  EXPECT_EQ(Command65(0x1003, B("LDA"), B("#<LATER")).Size, 2);
  EXPECT_EQ(Command65(0x1005, B("BNE"), B("LATER")).Size, 2);
  EXPECT_EQ(Peek(0x1003, 4), (std::vector<uint8_t>{0xA9, 0xFF, 0xD0, 0xFF}));
  EXPECT_EQ(asm_errorText, "");
  ASSERT_EQ(asm_fixups.size(), 3u);
  const struct {
    const char* name;
    int64_t size, relative;
  } expected[] = {{"Later", 2, 0}, {"<LATER", 1, 0}, {"LATER", 1, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(asmtest::Text(asm_fixups[i].Name), expected[i].name);
    EXPECT_EQ(asm_fixups[i].Size, expected[i].size);
    EXPECT_EQ(asm_fixups[i].Relative, expected[i].relative);
    EXPECT_EQ(asm_fixups[i].Line, 4);
  }
  // With a 32-bit placeholder no branch row fits.
  asm_MetaCommand(B("UNRESOLVED32"));
  Command65(0x1010, B("BNE"), B("LATER"));
  EXPECT_EQ(asm_errorText, kMode);
}

// The fourth argument is the operand width reserved earlier. With 2, ZP ($12) is assembled
// absolute as AD 12 00 instead of in zero page. With 3, ZP,X takes the BF long row and is four
// bytes. asm_AnyWidth lets the value decide again, giving two bytes.
TEST(Asm65Command, AssembledAgainAnInstructionKeepsItsReservedWidth) {
  Use("65816");
  asm_AddSymbol(B("ZP"), 0x12);
  EXPECT_EQ(Command65(0x1000, B("LDA"), B("ZP"), 2).Size, 3);
  EXPECT_EQ(Peek(0x1000, 3), (std::vector<uint8_t>{0xAD, 0x12, 0x00}));
  EXPECT_EQ(Command65(0x1000, B("LDA"), B("ZP,X"), 3).Size, 4);
  EXPECT_EQ(Peek(0x1000, 4), (std::vector<uint8_t>{0xBF, 0x12, 0x00, 0x00}));
  EXPECT_EQ(Command65(0x1000, B("LDA"), B("ZP"), asm_AnyWidth).Size, 2);
}

}  // namespace

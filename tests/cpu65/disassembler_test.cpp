/*
 * Checks the 65xx disassembler one opcode at a time: each case writes its bytes for a processor
 * type, disassembles them and compares the text and the length. The cases cover the sized form
 * (.B/.W/.L/.V suffixes) and the short form, which can use other mnemonics. They also cover prefix
 * bytes on type 5, COP command names taken from cpu65_COPNames, and 24-bit wraparound of addresses
 * and branch targets. The cpu65_DisassembleLine tests then check the fixed layout of address, byte
 * column and text.
 */
#include "cpu65/disassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu65/cop_names_65.h"
#include "cpu65/table_machine.h"

namespace {

// type is the processor type number, text the whole expected output including its trailing blank,
// and length the number of bytes the instruction takes.
struct Case {
  cpu_CPUType type;
  int64_t address;
  std::vector<uint8_t> bytes;
  const char* text;
  int64_t length;
};

// Any failure message carries the type and the hex address, so it is clear which case in a table
// failed.
void ExpectDisassembly(const Case& c, bool sized) {
  UseProcessor(c.type);
  for (size_t i = 0; i < c.bytes.size(); ++i) mmu_SetByte(c.address + static_cast<int64_t>(i), c.bytes[i], true);
  const cpu65_Disassembly d = cpu65_Disassemble(c.address, sized);
  EXPECT_EQ(Str(d.Text), c.text) << "type " << int(c.type) << " at " << std::hex << c.address;
  EXPECT_EQ(d.Length, c.length) << c.text;
}

// Branch targets are shown with the signed offset in braces: BNE $80 at $1000 gives $1002 - $80 =
// $0F82, and BNE $F0 at $0000 gives $0002 - $10, wrapped to 24 bits as $FFFFF2. PER $8000 gives
// $1003 - $8000 = $FF9003. MVN shows its second operand byte first. On type 5, a $42 or $DB prefix
// counts toward the length, so $42 $01 plus four immediate bytes is 6.
TEST(Disassemble, SizedColumnOperandForms) {
  const Case cases[] = {
      {4, 0x1000, {0xA9, 0x12}, "LDA.B #12", 2},
      {4, 0x1000, {0xD0, 0xFE}, "BNE.B 001000 {-02}", 2},
      {4, 0x2000, {0x80, 0x05}, "BRA.B 002007 {+05}", 2},
      {4, 0x1000, {0xD0, 0x00}, "BNE.B 001002 { 00}", 2},
      {4, 0x1000, {0xD0, 0x80}, "BNE.B 000F82 {-80}", 2},
      {4, 0x1000, {0xD0, 0x7F}, "BNE.B 001081 {+7F}", 2},
      {4, 0x0000, {0xD0, 0xF0}, "BNE.B FFFFF2 {-10}", 2},
      {4, 0x1000, {0x82, 0xFE, 0xFF}, "BRA.W 001001 {-0002}", 3},
      {4, 0x1000, {0x62, 0x00, 0x80}, "PER.W FF9003 {-8000}", 3},
      {4, 0x1000, {0x54, 0x34, 0x12}, "MVN.B 12:34", 3},
      {4, 0x1000, {0x42, 0xEA}, "WDM EA", 2},
      {4, 0x1000, {0xAD, 0x34, 0x12}, "LDA.B 1234", 3},
      {4, 0x1000, {0xBF, 0x56, 0x34, 0x12}, "LDA.B 123456,X", 4},
      {4, 0x1000, {0xB1, 0x12}, "LDA.B (12),Y", 2},
      {4, 0x1000, {0xA1, 0x12}, "LDA.B (12,X)", 2},
      {4, 0x1000, {0xB3, 0x12}, "LDA.B (12,S),Y", 2},
      {4, 0x1000, {0xB7, 0x12}, "LDA.B [12],Y", 2},
      {4, 0x1000, {0xDC, 0x34, 0x12}, "JMP.L [1234]", 3},
      {4, 0x1000, {0xEA}, "NOP ", 1},
      {4, 0x1000, {0x1B}, "TAS.L ", 1},
      {0, 0x1000, {0x42, 0x00}, "??? ", 1},
      {0, 0x1000, {0x02, 0x1A}, "COP #1A (???" ")", 2},
      {1, 0x1000, {0x37, 0x12}, "RMB.B #3,12", 2},
      {1, 0x1000, {0xC7, 0x12}, "SMB.B #4,12", 2},
      {3, 0x1000, {0xFF, 0x12, 0x0D}, "BBS.B #7,12,001010 {+0D}", 3},
      {3, 0x1000, {0x0F, 0x12, 0x00}, "BBR.B #0,12,001003 { 00}", 3},
      {5, 0x1000, {0x42, 0xEA, 0x56, 0x34, 0x12}, "DEC.L 123456,X", 5},
      {5, 0x1000, {0x42, 0xCB, 0x34, 0x12}, "CMP.W 1234", 4},
      {5, 0x1000, {0x42, 0x01, 0x78, 0x56, 0x34, 0x12}, "ORA.L #12345678", 6},
      {5, 0x1000, {0x42, 0x11, 0x12}, "ORA.L #12", 3},
      {5, 0x1000, {0xCB, 0x07, 0x34, 0x12}, "LDA.W [1234],X", 4},
      {5, 0x1000, {0xDB, 0x02, 0x11, 0x22, 0x33}, "MOV.V 33:22>11", 5},
      {5, 0x1000, {0xDB, 0x06, 0x11, 0x22}, "STZ.V 22:11", 4},
      {5, 0x1000, {0xDB, 0x3A, 0x11, 0x22, 0x33, 0x44}, "ADC.V 44:33>22>11", 6},
      {5, 0x1000, {0xDB, 0x80}, "??? ", 2},
      {5, 0x1000, {0x8B}, "PHN ", 1},
      {5, 0x1000, {0x5B}, "TAD.L ", 1},
  };
  for (const auto& c : cases) ExpectDisassembly(c, true);
}

// The short form drops the size suffix and can change the mnemonic itself: $1B is TCS here but
// TAS.L in sized form, and $42 $01 is OLA rather than ORA.L.
TEST(Disassemble, ShortColumn) {
  const Case cases[] = {
      {4, 0x1000, {0xD0, 0xFE}, "BNE 001000 {-02}", 2},
      {4, 0x1000, {0x1B}, "TCS ", 1},
      {4, 0x1000, {0x22, 0x56, 0x34, 0x12}, "JSL 123456", 4},
      {5, 0x1000, {0x42, 0x01, 0x78, 0x56, 0x34, 0x12}, "OLA #12345678", 6},
      {5, 0x1000, {0xCB, 0x38}, "PHZ ", 2},
      {5, 0x1000, {0xDB, 0x3E, 1, 2, 3, 4}, "@SC 04:03>02>01", 6},
  };
  for (const auto& c : cases) ExpectDisassembly(c, false);
}

TEST(Disassemble, PrefixBytesAreOpcodesBelowThe65QV24) {
  // $42 $CB: a prefix only on the 65QV24, and never two prefixes in a row.
  const Case cases[] = {
      {4, 0x1000, {0x42, 0xCB, 0x34, 0x12}, "WDM CB", 2},
      {4, 0x1000, {0xCB}, "WAI ", 1},
      {4, 0x1000, {0xDB}, "STP ", 1},
      {5, 0x1000, {0x42, 0xCB, 0x34, 0x12}, "CMP.W 1234", 4},
      {5, 0x1000, {0x42, 0x00}, "WAI ", 2},
      {5, 0x1000, {0x42, 0x40}, "STP ", 2},
      {5, 0x1000, {0xDB, 0x42, 0x00}, "??? ", 2},
  };
  for (const auto& c : cases) ExpectDisassembly(c, true);
}

TEST(Disassemble, CopShowsTheCommandName) {
  UseProcessor(5);
  Poke(0x1000, {0x02, 0x1A});
  EXPECT_EQ(Str(cpu65_Disassemble(0x1000, true).Text), "COP #1A (???" ")");
  cpu65_COPNames[0x1A] = "PrintChar";
  EXPECT_EQ(Str(cpu65_Disassemble(0x1000, true).Text), "COP #1A (PrintChar)");
  EXPECT_EQ(Str(cpu65_Disassemble(0x1000, false).Text), "COP #1A (PrintChar)");
  // Only page-0 slot 2 is COP: bytes $42 $02 on the 65QV24 are ASL.B long,X.
  Poke(0x1000, {0x42, 0x02, 0x1A, 0, 0});
  // Here the $02 comes after the prefix, so it is not COP; the three bytes after it form the long
  // operand $00001A.
  EXPECT_EQ(Str(cpu65_Disassemble(0x1000, true).Text), "ASL.B 00001A,X");
}

// Addresses beyond the virtual range read as 0 like any unreadable byte; the
// operand and branch addresses after them wrap instead of overflowing.
TEST(Disassemble, AddressesAtTheEndOfTheIntegerRange) {
  UseProcessor(5);
  // This gives the reference for a read of all zero bytes, which the out-of-range addresses below
  // must match in text and length.
  const cpu65_Disassembly zeros = cpu65_Disassemble(0x1000000, true);  // unmapped: reads as 0
  for (int64_t address : {INT64_MAX, INT64_MAX - 1, int64_t{-1}}) {
    const cpu65_Disassembly d = cpu65_Disassemble(address, true);
    EXPECT_EQ(Str(d.Text), Str(zeros.Text)) << address;
    EXPECT_EQ(d.Length, zeros.Length) << address;
  }
}

TEST(DisassembleLine, TwentyFiveColumnLayout) {
  UseProcessor(5);
  Poke(0x1000, {0xA9, 0x12});
  // 8 characters of address and ": ", plus an 18-character byte column ("A9 12" and 13 blanks),
  // put the text at index 26.
  const auto line = cpu65_DisassembleLine(0x1000);
  EXPECT_EQ(Str(line.Text), "001000: A9 12" + std::string(13, ' ') + "LDA.B #12");
  EXPECT_EQ(line.Length, 2);

  // Five bytes still leave blanks; six lose only the blank after the last.
  Poke(0x2000, {0x42, 0xEA, 0x56, 0x34, 0x12});
  EXPECT_EQ(Str(cpu65_DisassembleLine(0x2000).Text), "002000: 42 EA 56 34 12    DEC.L 123456,X");
  Poke(0x3000, {0xDB, 0x3A, 0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(Str(cpu65_DisassembleLine(0x3000).Text), "003000: DB 3A 11 22 33 44 ADC.V 44:33>22>11");

  // The text always starts in column 27.
  Poke(0x4000, {0xEA});
  const std::string nop = Str(cpu65_DisassembleLine(0x4000).Text);
  EXPECT_EQ(nop.find("NOP"), 26u);
}

// $7001000 is cut to its low 24 bits, $001000, so it prints the same line as
// cpu65_DisassembleLine24.
TEST(DisassembleLine, AddressIsTakenIn24Bits) {
  UseProcessor(4);
  Poke(0x1000, {0xEA});
  const auto line = cpu65_DisassembleLine(0x7001000);
  EXPECT_EQ(Str(line.Text).substr(0, 11), "001000: EA ");
  EXPECT_EQ(Str(cpu65_DisassembleLine24(0x1000).Text), Str(line.Text));
}

// Only $FFFFFE and $FFFFFF lie in the space. The third byte of LDA abs reads as 0 and is left out
// of the byte column, yet the length stays 3.
TEST(DisassembleLine, BytesBeyondTheAddressSpaceAreLeftOut) {
  UseProcessor(4);
  Poke(0xFFFFFE, {0xAD, 0x34});
  const auto line = cpu65_DisassembleLine(0xFFFFFE);
  EXPECT_EQ(line.Length, 3);
  EXPECT_EQ(Str(line.Text), "FFFFFE: AD 34" + std::string(13, ' ') + "LDA.B 0034");
}

// cpu65_SizedMnemonics is global and chooses the form of the line's text; the test leaves it true.
TEST(DisassembleLine, ColumnFollowsSizedMnemonics) {
  UseProcessor(2);
  Poke(0x1000, {0xA9, 0x12});
  cpu65_SizedMnemonics = false;
  EXPECT_EQ(Str(cpu65_DisassembleLine(0x1000).Text).substr(26), "LDA #12");
  cpu65_SizedMnemonics = true;
  EXPECT_EQ(Str(cpu65_DisassembleLine(0x1000).Text).substr(26), "LDA.B #12");
}

TEST(Disassemble, DisabledRowsIgnoreTheirOperands) {
  // Every page-0 opcode that the 6502 lacks is one byte of "???".
  UseProcessor(0);
  for (int op = 0; op < 256; ++op) {
    if (Str(cpu65_OpMnemonic[op]) != "???") continue;
    Poke(0x1000, {static_cast<uint8_t>(op), 0x12, 0x34});
    const auto d = cpu65_Disassemble(0x1000, true);
    EXPECT_EQ(Str(d.Text), "??? ") << std::hex << op;
    EXPECT_EQ(d.Length, 1) << std::hex << op;
  }
}

}  // namespace

/*
 * Tests the assembler's data directives one statement at a time through asmtest::Line: value lists
 * (DCB, DCW, DCL, DCX, DCD.x), fill blocks (DSB, DSD.B) and string directives (STR, BCH, BST,
 * CHR). Each test picks a processor with Use, which resets the assembly and zeroes memory, then
 * checks asm_errorText, the returned size, the bytes read back with Peek and the listing text
 * split at CR. Expected listing lines are built with Listed and WithStatement, so they follow the
 * column layout of the generated listing. Forward references are checked through the records left
 * in asm_fixups.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler_fixture.h"

namespace {

using asmtest::Assembled;
using asmtest::BlankListing;
using asmtest::Line;
using asmtest::Lines;
using asmtest::Listed;
using asmtest::Peek;
using asmtest::Use;
using asmtest::WithStatement;

// One value-list statement and what it must produce: the bytes, its single listing line and its
// error.
struct ValueCase {
  const char* cpu;
  const char* mnemonic;
  const char* operand;
  std::vector<uint8_t> bytes;  // written from $2000
  const char* hex;             // hex column of the one listing line
  const char* values;          // value list of that line
  // Expected asm_errorText; an empty text means the statement must succeed.
  const char* error;
};

// The 65 family writes low byte first (DCW $1234 gives 34 12), while 68QV64 writes high byte first
// and lists one hex group per unit ("1234 "). Other cases: a comma inside quotes does not split,
// empty items are skipped ("1,,2" gives two bytes), and negative values are stored in two's
// complement.
TEST(ValueLists, WriteInTheFamilysByteOrderAndListOneLine) {
  const ValueCase cases[] = {
      {"6502", "DCB", "1,$41", {0x01, 0x41}, "01 41 ", "1,41", ""},
      {"6502", "DCB", "1,2,3", {1, 2, 3}, "01 02 03 ", "1,2,3", ""},
      {"6502", "DCD.B", "\"A\",1", {0x41, 0x01}, "41 01 ", "41,1", ""},
      {"6502", "DCB", "\",\",1", {0x2C, 0x01}, "2C 01 ", "2C,1", ""},  // no split inside quotes
      {"6502", "DCB", "1,", {1}, "01 ", "1", ""},
      {"6502", "DCB", "1,,2", {1, 2}, "01 02 ", "1,2", ""},
      {"6502", "DCW", "$1234", {0x34, 0x12}, "34 12 ", "1234", ""},
      {"6502", "DCW", "-1", {0xFF, 0xFF}, "FF FF ", "FFFF", ""},
      {"6502", "DCW", "\"AB\"", {0x42, 0x41}, "42 41 ", "4142", ""},
      {"6502", "DCL", "$12345678", {0x78, 0x56, 0x34, 0x12}, "78 56 34 12 ", "12345678", ""},
      {"6502", "DCX", "$0102030405060708", {8, 7, 6, 5, 4, 3, 2, 1}, "08 07 06 05 04 03 02 01 ",
       "102030405060708", ""},
      {"68QV64", "DCB", "1,$41", {0x01, 0x41}, "01 41 ", "1,41", ""},
      {"68QV64", "DCW", "$1234", {0x12, 0x34}, "1234 ", "1234", ""},
      {"68QV64", "DCD.L", "$12345678", {0x12, 0x34, 0x56, 0x78}, "12345678 ", "12345678", ""},
      {"68QV64", "DCX", "$0102030405060708", {1, 2, 3, 4, 5, 6, 7, 8}, "0102030405060708 ",
       "102030405060708", ""},
      {"6502", "DCX", "-2", {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "FE FF FF FF FF FF FF FF ",
       "FFFFFFFFFFFFFFFE", ""},
  };
  // Use runs once per case because each case names its processor; it also zeroes memory, which the
  // one-byte-further check below relies on.
  for (const ValueCase& c : cases) {
    Use(c.cpu);
    SCOPED_TRACE(std::string(c.cpu) + " " + c.mnemonic + " " + c.operand);
    const Assembled r = Line(0x2000, c.mnemonic, c.operand);
    EXPECT_EQ(asm_errorText, c.error);
    EXPECT_EQ(r.Size, static_cast<int64_t>(c.bytes.size()));
    EXPECT_TRUE(r.WholeLine);
    // One byte past the expected ones is read and expected to be 0, so a directive that wrote more
    // than its size fails here.
    EXPECT_EQ(Peek(0x2000, static_cast<int64_t>(c.bytes.size()) + 1),
              [&] { auto b = c.bytes; b.push_back(0); return b; }());
    // Builds the dotted name shown in the listing: "DCD.B" keeps index 4 ('B'), while "DCW" takes
    // index 2 ('W'), giving "DCD.W".
    const std::string dotted = std::string("DCD.") + (std::string(c.mnemonic).size() > 3 ? c.mnemonic[4] : c.mnemonic[2]);
    // The echoed statement has a space between mnemonic and operand only for the 65 family; 68QV64
    // statements are expected as "DCW$1234".
    const std::string sep = asm_cpuFamily == asm_Family65 ? " " : "";
    EXPECT_EQ(Lines(r.Text), (std::vector<std::string>{WithStatement(
                                 Listed(0x2000, c.hex, dotted + "    " + c.values),
                                 std::string(c.mnemonic) + sep + c.operand)}));
  }
}

// Twenty bytes split into 16 on the first line (0x1000 to 0x100F) and four on a second line at
// 0x1010, listed as 11 to 14 in hex.
TEST(ValueLists, SixteenBytesToALineAndOnlyTheFirstCarriesTheStatement) {
  Use("6502");
  std::string operand;
  for (int i = 1; i <= 20; ++i) operand += (i > 1 ? "," : "") + std::to_string(i);
  const Assembled r = Line(0x1000, "DCB", operand);
  EXPECT_EQ(r.Size, 20);
  const auto lines = Lines(r.Text);
  ASSERT_EQ(lines.size(), 2u);
  // The first line is longer than the code width: cut there before the statement.
  std::string first = Listed(0x1000, "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 ",
                             "DCD.B    1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10");
  first.resize(100);
  EXPECT_EQ(lines[0], first + "// DCB " + operand);
  EXPECT_EQ(lines[1], Listed(0x1010, "11 12 13 14 ", "DCD.B    11,12,13,14"));
  // 16 and 17 sit at 0x100F and 0x1010, adjacent across the line break, so the split in the
  // listing leaves no gap in memory.
  EXPECT_EQ(Peek(0x100F, 2), (std::vector<uint8_t>{16, 17}));
}

// 300 fails the byte range and writes nothing, so 5 lands at 0x1000 and Size counts only the
// written value.
TEST(ValueLists, AValueOutOfRangeIsSkippedAndTheListGoesOn) {
  Use("6502");
  const Assembled r = Line(0x1000, "DCB", "300,5");
  EXPECT_EQ(asm_errorText, "*** Error: DCD.B parameter must be in byte-range (0...255)");
  EXPECT_EQ(r.Size, 1);
  EXPECT_EQ(Peek(0x1000, 2), (std::vector<uint8_t>{5, 0}));
  // The failed value closed the first line empty; 5 stands on a second one.
  EXPECT_EQ(Lines(r.Text), (std::vector<std::string>{WithStatement(Listed(0x1000, "", "DCD.B    "), "DCB 300,5"),
                                                     Listed(0x1000, "05 ", "DCD.B    5")}));
  // Each of these statements on its own must fail with size 0; a two-character string exceeds a
  // byte, and -1 is refused for DCB and DCL but accepted for DCW.
  const struct {
    const char* mnemonic;
    const char* operand;
    const char* error;
  } ranges[] = {
      {"DCB", "-1", "*** Error: DCD.B parameter must be in byte-range (0...255)"},
      {"DCB", "\"AB\"", "*** Error: DCD.B parameter must be in byte-range (0...255)"},
      {"DCW", "65536", "*** Error: DCD.W parameter must be in word-range (-32768...65535)"},
      {"DCW", "-32769", "*** Error: DCD.W parameter must be in word-range (-32768...65535)"},
      {"DCL", "$100000000", "*** Error: DCD.L parameter must be in longword-range (0...4294967295)"},
      {"DCL", "-1", "*** Error: DCD.L parameter must be in longword-range (0...4294967295)"},
  };
  for (const auto& c : ranges) {
    const Assembled bad = Line(0x1000, c.mnemonic, c.operand);
    EXPECT_EQ(asm_errorText, c.error) << c.mnemonic << " " << c.operand;
    EXPECT_EQ(bad.Size, 0);
  }
}

// On 65QV24 an unknown symbol is written as FF placeholders and leaves one record per value, with
// the unit size: one byte each for <LATER and >LATER, two for DCW, eight for DCX.
TEST(ValueLists, ForwardReferencesLeaveARecordOfTheUnitSize) {
  Use("65QV24");
  // With five listing entries set here, each record is expected to carry 5 as its Line.
  BlankListing(5);
  const Assembled r = Line(0x3000, "DCB", "<LATER,>LATER,1");
  EXPECT_EQ(asm_errorText, "");
  EXPECT_EQ(Peek(0x3000, 3), (std::vector<uint8_t>{0xFF, 0xFF, 1}));
  EXPECT_EQ(r.Size, 3);
  // The lower-case name gets its own record, kept as written.
  Line(0x3003, "DCW", "later");
  Line(0x3005, "DCX", "LATER");
  // Four records in all: the literal 1 in the first statement adds none.
  ASSERT_EQ(asm_fixups.size(), 4u);
  const std::vector<std::pair<std::string, int64_t>> expected = {
      {"<LATER", 1}, {">LATER", 1}, {"later", 2}, {"LATER", 8}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const AsmFixup& f = asm_fixups[i];
    EXPECT_EQ(asmtest::Text(f.Name), expected[i].first);
    EXPECT_EQ(f.Size, expected[i].second);
    EXPECT_EQ(f.Line, 5);
    EXPECT_EQ(f.Relative, 0);
    EXPECT_EQ(f.Address, 0);
  }
  // The record keeps its statement for the link phase.
  EXPECT_EQ(asm_fixups[2].StatementAddress, 0x3003);
  EXPECT_EQ(asmtest::Text(asm_fixups[2].Mnemonic), "DCW");
  EXPECT_EQ(asmtest::Text(asm_fixups[2].Operand), "later");
}

// On 6502 an unresolved symbol is refused in a byte. After UNRESOLVED24 it is still refused in a
// word, while a longword is accepted with three FF bytes and a zero high byte.
TEST(ValueLists, AForwardReferenceThatCannotFitIsRefusedButStillWritten) {
  Use("6502");
  Line(0x3000, "DCB", "LATER");
  EXPECT_EQ(asm_errorText, "*** Error: DCD.B parameter must be in byte-range (0...255)");
  asm_MetaCommand(B("UNRESOLVED24"));
  const Assembled w = Line(0x3000, "DCW", "LATER");
  EXPECT_EQ(asm_errorText, "*** Error: DCD.W parameter must be in word-range (-32768...65535)");
  EXPECT_EQ(w.Size, 0);
  const Assembled l = Line(0x3000, "DCL", "LATER");
  EXPECT_EQ(asm_errorText, "");
  EXPECT_EQ(l.Size, 4);
  EXPECT_EQ(Peek(0x3000, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0}));
  // Only the accepted DCL leaves a record; the two refused statements add none.
  EXPECT_EQ(asm_fixups.size(), 1u);
}

// An empty operand is not an error: it yields size 0, no text, and still counts as a whole-line
// result.
TEST(ValueLists, AnEmptyOperandGivesNothing) {
  Use("6502");
  EXPECT_EQ(Line(0x1000, "DCB", ""), (Assembled{0, {}, true}));
  EXPECT_EQ(asm_errorText, "");
}

// Memory is prefilled with 0x11 so the fourth byte shows the fill stops at the count. The text is
// not whole-line: "FF FF FF " (9 columns) plus 42 spaces pads the hex column to 51 before the
// directive.
TEST(FillBlock, WritesTheByteCountTimes) {
  Use("6502");
  asmtest::Fill(0x1000, 8, 0x11);
  Assembled r = Line(0x1000, "DSB", "$FF,3");
  EXPECT_EQ(asm_errorText, "");
  EXPECT_EQ(r.Size, 3);
  EXPECT_FALSE(r.WholeLine);
  EXPECT_EQ(Peek(0x1000, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x11}));
  EXPECT_EQ(asmtest::Text(r.Text), std::string("FF FF FF ") + std::string(42, ' ') + "DSD.B    FF,3");

  // A long block shows only its first byte and the decimal count "(300 Bytes)" (14 columns plus 37
  // spaces), while the operand lists the count in hex: 12C is 300.
  r = Line(0x2000, "DSD.B", "0,300");
  EXPECT_EQ(r.Size, 300);
  EXPECT_EQ(asmtest::Text(r.Text), std::string("00 (300 Bytes)") + std::string(37, ' ') + "DSD.B    00,12C");
  // A zero count writes nothing and leaves the hex column blank for all 51 columns.
  r = Line(0x2000, "DSB", "1,0");
  EXPECT_EQ(r.Size, 0);
  EXPECT_EQ(asmtest::Text(r.Text), std::string(51, ' ') + "DSD.B    01,0");
}

// An out-of-range fill value still reports its count as the size, while the other failures report
// 0.
TEST(FillBlock, Errors) {
  Use("6502");
  const struct {
    const char* operand;
    const char* error;
    int64_t size;
  } cases[] = {
      {"5", "*** Error: DSD.B parameter missing", 0},
      {",5", "*** Error: DSD.B parameter missing", 0},
      {"5,", "*** Error: DSD.B count missing", 0},
      {"256,4", "*** Error: DSD.B parameter must be in byte-range (0...255)", 4},
      {"-1,4", "*** Error: DSD.B parameter must be in byte-range (0...255)", 4},
      // A failed term fills nothing: its value is only a placeholder.
      {"0,LATER", "*** Symbol could not be resolved", 0},
      {"LATER,4", "*** Symbol could not be resolved", 0},
      {"$1G,4", "*** Error: Illegal character in hexadecimal value", 0},
      // A count beyond the address space would only run for ages.
      {"0,-1", "*** Error: DSD.B count must be in range (0...16777216)", 0},
      {"0,$1000001", "*** Error: DSD.B count must be in range (0...16777216)", 0},
  };
  // Memory is refilled with 0xEE before every case, and the first byte must stay 0xEE whatever the
  // error.
  for (const auto& c : cases) {
    asmtest::Fill(0x1000, 8, 0xEE);
    const Assembled r = Line(0x1000, "DSB", c.operand);
    EXPECT_EQ(asm_errorText, c.error) << c.operand;
    EXPECT_EQ(r.Size, c.size) << c.operand;
    EXPECT_EQ(asmtest::Peek(0x1000, 1), std::vector<uint8_t>{0xEE}) << c.operand;
  }
  // A wider unresolved width does not help: an unresolved count still fails with size 0.
  asm_MetaCommand(B("UNRESOLVED64"));
  EXPECT_EQ(Line(0x1000, "DSB", "0,LATER").Size, 0);
  EXPECT_EQ(asm_errorText, "*** Symbol could not be resolved");
}

// On 65QV24 a block may end exactly at 0x1000000 (0xFFFFF0 plus 0x10) but not one byte past it; a
// zero count at 0x1000000 itself is accepted without error.
TEST(FillBlock, EndsWithinTheFamilysMemory) {
  Use("65QV24");
  EXPECT_EQ(Line(0xFFFFF0, "DSB", "1,$10").Size, 0x10);
  EXPECT_EQ(asm_errorText, "");
  EXPECT_EQ(Line(0xFFFFF0, "DSB", "1,$11").Size, 0);
  EXPECT_EQ(asm_errorText, "*** Error: DSD.B block beyond the memory of the CPU-family");
  EXPECT_EQ(Line(0x1000000, "DSB", "1,0").Size, 0);
  EXPECT_EQ(asm_errorText, "");
}

// One string statement with the bytes expected from $4000 and its expected listing lines.
struct StringCase {
  const char* cpu;
  const char* mnemonic;
  const char* operand;
  std::vector<uint8_t> bytes;
  std::vector<std::string> lines;  // the first without its statement
  const char* error;
};

// STR writes a length byte before the characters; the 65 family sets each character's high bit
// (0x41 becomes 0xC1) and lists CHR, while 68QV64 keeps the bytes and lists BCH. An empty string
// gives only the length byte and an empty second line; text after a string keeps the string and
// reports the missing comma.
TEST(StringDirectives, LengthBytesHighBitsAndLabelsPerFamily) {
  const StringCase cases[] = {
      {"6502", "STR", "\"AB\"", {0x02, 0xC1, 0xC2},
       {Listed(0x4000, "02", "DCD.B    02"), Listed(0x4001, "C1 C2 ", "CHR      \"AB\"")}, ""},
      {"68QV64", "STR", "\"AB\"", {0x02, 0x41, 0x42},
       {Listed(0x4000, "02", "DCD.B    02"), Listed(0x4001, "41 42 ", "BCH      \"AB\"")}, ""},
      {"6502", "BCH", "\"AB\"", {0x41, 0x42}, {Listed(0x4000, "41 42 ", "BCH      \"AB\"")}, ""},
      {"6502", "BST", "\"A\"", {0x01, 0x41},
       {Listed(0x4000, "01", "DCD.B    01"), Listed(0x4001, "41 ", "BCH      \"A\"")}, ""},
      {"6502", "CHR", "\"AB\",\"CD\"", {0xC1, 0xC2, 0xC3, 0xC4},
       {Listed(0x4000, "C1 C2 ", "CHR      \"AB\""), Listed(0x4002, "C3 C4 ", "CHR      \"CD\"")}, ""},
      {"6502", "STR", "\"\"", {0x00}, {Listed(0x4000, "00", "DCD.B    00"), ""}, ""},
      {"6502", "CHR", "\"AB\"X", {0xC1, 0xC2}, {Listed(0x4000, "C1 C2 ", "CHR      \"AB\"")},
       "*** Error: Comma separator expected"},
      {"6502", "CHR", "AB", {}, {""}, "*** Error: Comma separator expected"},
      {"6502", "BCH", "\"a;b, c\"", {'a', ';', 'b', ',', ' ', 'c'},
       {Listed(0x4000, "61 3B 62 2C 20 63 ", "BCH      \"a;b, c\"")}, ""},
  };
  for (const StringCase& c : cases) {
    Use(c.cpu);
    SCOPED_TRACE(std::string(c.cpu) + " " + c.mnemonic + " " + c.operand);
    const Assembled r = Line(0x4000, c.mnemonic, c.operand);
    EXPECT_EQ(asm_errorText, c.error);
    EXPECT_EQ(r.Size, static_cast<int64_t>(c.bytes.size()));
    EXPECT_TRUE(r.WholeLine);
    EXPECT_EQ(Peek(0x4000, static_cast<int64_t>(c.bytes.size())), c.bytes);
    std::vector<std::string> expected = c.lines;
    // A case whose first line is empty produced no listing, so no statement is appended to it.
    if (!expected[0].empty()) {
      const std::string sep = asm_cpuFamily == asm_Family65 ? " " : "";
      expected[0] = WithStatement(expected[0], std::string(c.mnemonic) + sep + c.operand);
    }
    EXPECT_EQ(Lines(r.Text), expected);
  }
}

// Twenty characters list as 16 on the first line and the last four at 0x4010; 255 characters are
// accepted (BST size 256 with its length byte), 256 are refused.
TEST(StringDirectives, LongStringsBreakEvery16CharactersAndStopAt255) {
  Use("6502");
  const std::string twenty(20, 'x');
  const Assembled r = Line(0x4000, "BCH", "\"" + twenty + "\"");
  const auto lines = Lines(r.Text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], Listed(0x4010, "78 78 78 78 ", "BCH      \"xxxx\""));

  const std::string tooLong(256, 'y');
  const Assembled bad = Line(0x5000, "STR", "\"A\",\"" + tooLong + "\"");
  EXPECT_EQ(asm_errorText, "*** Error: String too long");
  EXPECT_EQ(bad.Size, 2);  // the first string stays
  EXPECT_EQ(Line(0x5000, "BST", "\"" + std::string(255, 'y') + "\"").Size, 256);
  EXPECT_EQ(asm_errorText, "");
}

// The lower-case mnemonic is named in upper case in the error.
TEST(StringDirectives, AMissingOperandNamesTheDirective) {
  Use("6502");
  EXPECT_EQ(Line(0x4000, "str", ""), (Assembled{0, {}, true}));
  EXPECT_EQ(asm_errorText, "*** Error: STR parameter missing");
}

}  // namespace

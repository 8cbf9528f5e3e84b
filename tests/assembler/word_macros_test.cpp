/*
 * Checks how the 65xx assembler expands the word pseudo-instructions LDI, STI, PHI and PLI into
 * pairs of 8-bit Y and A instructions. For each it checks the emitted bytes, the listing lines,
 * the error texts for bad operands and the fixup records left by forward references. Each
 * expansion case goes through ExpectExpansion, which assembles one line at $0800 over a guard fill
 * and compares bytes and listing against a table of hex strings. The processor chosen with Use
 * decides which mnemonics exist; under 68QV64 the line is handed unchanged to the 68 command hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler_fixture.h"

namespace {

using asmtest::AsmLine;
using asmtest::Assembled;
using asmtest::BlankListing;
using asmtest::Line;
using asmtest::Lines;
using asmtest::Listed;
using asmtest::Peek;
using asmtest::Use;
using asmtest::WithStatement;

// hex holds the bytes as two-digit hex pairs separated by single blanks, the form ExpectExpansion
// parses; text is the instruction as the listing shows it.
struct Instruction {
  const char* hex;
  const char* text;
};

struct MacroCase {
  const char* mnemonic;
  const char* operand;
  std::vector<Instruction> instructions;  // from $0800, in order
};

// The bytes and the listing lines of an expansion at $0800.
void ExpectExpansion(const MacroCase& c) {
  SCOPED_TRACE(std::string(c.mnemonic) + " " + c.operand);
  // The 16-byte guard of $EE lets the final Peek prove that nothing was written past the
  // expansion.
  asmtest::Fill(0x0800, 16, 0xEE);
  const Assembled r = Line(0x0800, c.mnemonic, c.operand);
  EXPECT_EQ(asm_errorText, "");
  EXPECT_TRUE(r.WholeLine);
  std::vector<std::string> lines;
  std::vector<uint8_t> bytes;
  int64_t address = 0x0800;
  for (const Instruction& i : c.instructions) {
    lines.push_back(Listed(address, i.hex, i.text));
    // Steps three characters per byte, so "AC 35 12" yields $AC, $35, $12 and advances address by
    // 3, which gives the next listing line its address.
    for (size_t k = 0; k < std::string(i.hex).size(); k += 3) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(i.hex).substr(k, 2), nullptr, 16)));
      ++address;
    }
  }
  // PHI and PLI show only their mnemonic.
  const bool shown = *c.operand != '\0' && c.mnemonic[0] != 'P' && c.mnemonic[0] != 'p';
  // Only the first listing line of an expansion carries the source statement; the later lines show
  // just their own instruction.
  lines[0] = WithStatement(lines[0], std::string(c.mnemonic) + (shown ? std::string(" ") + c.operand : ""));
  EXPECT_EQ(Lines(r.Text), lines);
  EXPECT_EQ(r.Size, static_cast<int64_t>(bytes.size()));
  bytes.push_back(0xEE);  // nothing written past the expansion
  EXPECT_EQ(Peek(0x0800, static_cast<int64_t>(bytes.size())), bytes);
}

// In every case Y receives the high byte and A the low: #$1234 gives LDY #12 then LDA #34, and a
// memory operand loads Y from the next address. That next address wraps within the chosen form, so
// $FF reads Y from $00 and $FFFF from $0000. The ($40) form loads the high byte through (40),Y
// with Y=1, moves it to Y with TAY, then reads the low byte through (40).
TEST(WordMacros, LoadForms) {
  Use("6502");
  const MacroCase cases[] = {
      {"LDI.W", "#$1234", {{"A0 12", "LDY.B    #12"}, {"A9 34", "LDA.B    #34"}}},
      {"LDI", "#-1", {{"A0 FF", "LDY.B    #FF"}, {"A9 FF", "LDA.B    #FF"}}},
      {"LDI.W", "$80", {{"A4 81", "LDY.B    81"}, {"A5 80", "LDA.B    80"}}},
      {"LDI.W", "$FF", {{"A4 00", "LDY.B    00"}, {"A5 FF", "LDA.B    FF"}}},
      {"LDI.W", "$1234", {{"AC 35 12", "LDY.B    1235"}, {"AD 34 12", "LDA.B    1234"}}},
      {"LDI.W", "$FFFF", {{"AC 00 00", "LDY.B    0000"}, {"AD FF FF", "LDA.B    FFFF"}}},
      {"LDI.W", "$10,X", {{"B4 11", "LDY.B    11,X"}, {"B5 10", "LDA.B    10,X"}}},
      {"ldi.w", "$10,x", {{"B4 11", "LDY.B    11,X"}, {"B5 10", "LDA.B    10,X"}}},
      {"LDI.W", "$1234,X", {{"BC 35 12", "LDY.B    1235,X"}, {"BD 34 12", "LDA.B    1234,X"}}},
      {"LDI.W",
       "($40)",
       {{"A0 01", "LDY.B    #1"}, {"B1 40", "LDA.B    (40),Y"}, {"A8", "TAY"}, {"B2 40", "LDA.B    (40)"}}},
  };
  for (const MacroCase& c : cases) ExpectExpansion(c);
}

// Stores mirror the loads, Y going to the address plus one; PLI pulls A then Y, the reverse of
// PHI's pushes, so a pushed pair comes back into the same registers.
TEST(WordMacros, StoreAndStackForms) {
  Use("65C02");
  const MacroCase cases[] = {
      {"STI.W", "$2000", {{"8C 01 20", "STY.B    2001"}, {"8D 00 20", "STA.B    2000"}}},
      {"STI", "$20", {{"84 21", "STY.B    21"}, {"85 20", "STA.B    20"}}},
      {"STI.W", "$20,X", {{"94 21", "STY.B    21,X"}, {"95 20", "STA.B    20,X"}}},
      {"PHI", "", {{"5A", "PHY.B"}, {"48", "PHA.B"}}},
      {"PLI.W", "", {{"68", "PLA.B"}, {"7A", "PLY.B"}}},
      {"PHI.W", "FOO", {{"5A", "PHY.B"}, {"48", "PHA.B"}}},  // the operand is ignored
  };
  for (const MacroCase& c : cases) ExpectExpansion(c);
}

// A rejected line yields size 0, no text and WholeLine still true, leaves the guard bytes alone
// and adds no fixup record. The messages show that # and plain operands take a word and (zp) a
// byte. STI's ,X form is held to a byte address because the 6502 has no absolute,X store of Y,
// while LDI.W $10000,X fails only the word check.
TEST(WordMacros, BadOperandsWriteNothing) {
  Use("6502");
  const struct {
    const char* mnemonic;
    const char* operand;
    const char* error;
  } cases[] = {
      {"LDI", "", "*** Error: LDI.W parameter missing"},
      {"LDI.W", "#", "*** Error: LDI.W # parameter missing"},
      {"LDI.W", "#$10000", "*** Error: LDI.W # parameter must be in word-range (-32768...65535)"},
      {"LDI.W", "#-32769", "*** Error: LDI.W # parameter must be in word-range (-32768...65535)"},
      {"LDI.W", "($40", "*** Error: LDI.W () close parenthesis missing"},
      {"LDI.W", "(", "*** Error: LDI.W () close parenthesis missing"},
      {"LDI.W", "()", "*** Error: LDI.W () parameter missing"},
      {"LDI.W", "($140)", "*** Error: LDI.W () parameter must be in byte-range (0...255)"},
      {"LDI.W", ",X", "*** Error: LDI.W ,X parameter missing"},
      {"LDI.W", "$10000,X", "*** Error: LDI.W parameter must be in word-range (-32768...65535)"},
      {"LDI.W", "$10000", "*** Error: LDI.W parameter must be in word-range (-32768...65535)"},
      {"LDI.W", "#\"AB", "*** Error: Quotation mark missing for character-byte-value"},
      {"STI", "", "*** Error: STI.W parameter missing"},
      {"STI.W", ",x", "*** Error: STI.W ,X parameter missing"},
      {"STI.W", "$120,X", "*** Error: STI.W ,X parameter must be in byte-range (0...255)"},
      {"STI.W", "$10000", "*** Error: STI.W parameter must be in word-range (-32768...65535)"},
  };
  for (const auto& c : cases) {
    asmtest::Fill(0x0800, 8, 0xEE);
    EXPECT_EQ(Line(0x0800, c.mnemonic, c.operand), (Assembled{0, {}, true})) << c.operand;
    EXPECT_EQ(asm_errorText, c.error) << c.mnemonic << " " << c.operand;
    EXPECT_EQ(Peek(0x0800, 8), std::vector<uint8_t>(8, 0xEE)) << c.operand;
  }
  EXPECT_TRUE(asm_fixups.empty());
}

// After the UNRESOLVED32 meta command an unknown symbol is not an error: the line takes the size
// of the form its operand syntax implies and leaves one fixup record naming the term. Plain and ,X
// symbols assume two 3-byte absolute instructions, 6 bytes; < and > selections assume zero page.
// The record reserves 1 byte for the (zp) and ZP,X store cases and 2 for the others.
TEST(WordMacros, ForwardReferencesTakeAPlaceholderOfTheirFormAndARecord) {
  Use("6502");
  asm_MetaCommand(B("UNRESOLVED32"));
  const struct {
    const char* mnemonic;
    const char* operand;
    int64_t size;         // the form the pass takes
    int64_t reserved;     // the record's room
    const char* term;
  } cases[] = {
      {"LDI.W", "(PTR)", 7, 1, "PTR"},
      {"STI.W", "ZP,X", 4, 1, "ZP"},
      {"LDI.W", "#WORD", 4, 2, "WORD"},
      {"LDI.W", "VAR", 6, 2, "VAR"},  // the long form, kept in the link phase
      {"LDI.W", "VAR,X", 6, 2, "VAR"},
      {"STI.W", "VAR", 6, 2, "VAR"},
      // A selected byte is below 256 whatever it turns out to be.
      {"LDI.W", "<VAR", 4, 2, "<VAR"},
      {"LDI.W", ">VAR,X", 4, 2, ">VAR"},
      {"STI.W", "<VAR", 4, 2, "<VAR"},
  };
  for (const auto& c : cases) {
    // Each record's Line is expected to equal the 2 given here.
    BlankListing(2);
    const size_t before = asm_fixups.size();
    const Assembled r = Line(0x0900, c.mnemonic, c.operand);
    EXPECT_EQ(asm_errorText, "") << c.operand;
    EXPECT_EQ(r.Size, c.size) << c.operand;
    ASSERT_EQ(asm_fixups.size(), before + 1) << c.operand;
    EXPECT_EQ(asmtest::Text(asm_fixups.back().Name), c.term);
    EXPECT_EQ(asm_fixups.back().Size, c.reserved) << c.operand;
    EXPECT_EQ(asm_fixups.back().Line, 2);
  }
  // The last case, STI.W <VAR, used a zero-page placeholder of $FF: STA went to $FF and STY to the
  // wrapped next address $00.
  EXPECT_EQ(Peek(0x0900, 4), (std::vector<uint8_t>{0x84, 0x00, 0x85, 0xFF}));
}

// Passing 2 as the width keeps the absolute form although VAR = $40 fits zero page, so the size
// matches what the first pass reserved; with asm_AnyWidth the same line shrinks to 4 bytes.
TEST(WordMacros, AssembledAgainTheyKeepTheReservedWidth) {
  Use("6502");
  asm_AddSymbol(B("VAR"), 0x40);
  EXPECT_EQ(AsmLine(0x0900, B("LDI.W"), B("VAR"), 2).Size, 6);
  EXPECT_EQ(Peek(0x0900, 6), (std::vector<uint8_t>{0xAC, 0x41, 0x00, 0xAD, 0x40, 0x00}));
  EXPECT_EQ(AsmLine(0x0900, B("STI.W"), B("VAR"), 2).Size, 6);
  EXPECT_EQ(AsmLine(0x0900, B("LDI.W"), B("VAR,X"), 2).Size, 6);
  EXPECT_EQ(AsmLine(0x0900, B("LDI.W"), B("VAR"), asm_AnyWidth).Size, 4);
}

TEST(WordMacros, OnlyThe65xxFamilyHasThem) {
  Use("68QV64");
  Bytes seenMnemonic;
  // The hook records the mnemonic it receives and returns a fixed 6-byte result, which Line is
  // expected to pass through with WholeLine false.
  asm_Asm68CommandHook = [&](int64_t, const Bytes& mnemonic, const Bytes&) {
    seenMnemonic = mnemonic;
    return asm_CommandResult{6, B("encoded")};
  };
  EXPECT_EQ(Line(0x1000, "LDI.W", "#1"), (Assembled{6, B("encoded"), false}));
  EXPECT_EQ(seenMnemonic, B("LDI.W"));
  // Cleared so no later test reaches this lambda, whose captured seenMnemonic goes out of scope
  // when the test ends.
  asm_Asm68CommandHook = nullptr;
}

}  // namespace

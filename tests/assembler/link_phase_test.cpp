// The link phase: forward references resolved after the pass, at the width
// the pass reserved, with their errors under the right statements.
#include "assembler/link_phase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "support/log_capture.h"

namespace {

using asmtest::Assemble;
using asmtest::Entries;
using asmtest::Peek;
using Bytes8 = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// The entry of a statement after the listing heading, by position.
std::string EntryOf(size_t index) {
  // An index past the last entry gives an empty string, so a short listing fails the comparison
  // instead of reading out of range.
  const Lines e = Entries();
  return index < e.size() ? e[index] : std::string();
}

// Each statement refers to a symbol defined after it. Its linked bytes are checked, and then its
// entry is compared with the entry that the same statement gets when the symbol is already known.
// For example, BNE at $1000 to $1010 gives $1010 - $1002 = $0E, and BRL to $1000 gives $1000 -
// $1003 = $FFFD.
TEST(LinkPhase, ForwardReferencesGetTheirFinalBytesAndListing) {
  const struct {
    const char* cpu;
    const char* statement;  // refers to LATER
    const char* later;      // its value
    Bytes8 bytes;           // at $1000
  } cases[] = {
      {"6502", "JMP later", "$1234", {0x4C, 0x34, 0x12}},
      {"6502", "LDA Later,X", "$2000", {0xBD, 0x00, 0x20}},
      {"6502", "LDA #<later", "$1234", {0xA9, 0x34}},
      {"6502", "BNE later", "$1010", {0xD0, 0x0E}},
      {"65816", "BRL later", "$1000", {0x82, 0xFD, 0xFF}},
      {"65816", "MVN later", "$1234", {0x54, 0x34, 0x12}},
      {"65816", "JML later", "$123456", {0x5C, 0x56, 0x34, 0x12}},  // widened in the pass
      {"6502", "DCW later,later+1", "$1234", {0x34, 0x12, 0x35, 0x12}},
      {"6502", "DCB <later,>later", "$1234", {0x34, 0x12}},
      {"6502", "LDI #later", "$1234", {0xA0, 0x12, 0xA9, 0x34}},
      {"6502", "LDI <later", "$1234", {0xA4, 0x35, 0xA5, 0x34}},  // a byte: direct page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    asmtest::Use(c.cpu);
    LogCapture log;
    Assemble(std::string("ORG $1000\n") + c.statement + "\nEQU later," + c.later);
    EXPECT_EQ(asm_errorCount, 0);
    EXPECT_TRUE(log.contains("*** Linker is starting..."));
    EXPECT_EQ(Peek(0x1000, static_cast<int64_t>(c.bytes.size())), c.bytes);
    // Entry 0 is the ORG and entry 1 is the statement.
    const std::string linked = EntryOf(1);
    // The entry reads as if the symbol had been known in the pass.
    asmtest::Use(c.cpu);
    // With the EQU first, the statement moves to entry 2, after the EQU and the ORG.
    Assemble(std::string("EQU later,") + c.later + "\nORG $1000\n" + c.statement);
    EXPECT_EQ(linked, EntryOf(2));
    // The rebuilt entry keeps the listing layout, with the code field cut at 100 characters and
    // the statement following "// ".
    EXPECT_EQ(linked.substr(100, 3), "// ");
  }
}

// The pass reserved a two-byte operand for the unknown symbol, so $12 is written as 12 00 rather
// than in a shorter form. LDI and STI produce two such instructions, the first with later+1 ($13)
// and the second with later ($12).
TEST(LinkPhase, ASmallerValueKeepsTheReservedWidth) {
  const struct {
    const char* statement;
    Bytes8 bytes;  // the statement's, then the NOP after it
  } cases[] = {
      {"LDA later", {0xAD, 0x12, 0x00, 0xEA}},
      {"JMP later", {0x4C, 0x12, 0x00, 0xEA}},
      {"LDI later", {0xAC, 0x13, 0x00, 0xAD, 0x12, 0x00, 0xEA}},
      {"STI later", {0x8C, 0x13, 0x00, 0x8D, 0x12, 0x00, 0xEA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    asmtest::Use("6502");
    Assemble(std::string("ORG $1000\n") + c.statement + "\nNOP\nEQU later,$12");
    EXPECT_EQ(asm_errorCount, 0);
    EXPECT_EQ(Peek(0x1000, static_cast<int64_t>(c.bytes.size())), c.bytes);
    // The address after the NOP shows the length was not shortened: for LDA, $1000 + 4 = $1004.
    EXPECT_EQ(asm_address, 0x1000 + static_cast<int64_t>(c.bytes.size()));
  }
}

// When linking fails, the bytes from the pass ($FF placeholders) stay in memory, and the error is
// framed directly under its statement.
TEST(LinkPhase, ErrorsGoUnderTheirStatement) {
  const struct {
    const char* cpu;
    const char* statement;
    const char* later;  // "" leaves LATER undefined
    const char* error;
    Bytes8 bytes;  // the pass's bytes stay
  } cases[] = {
      {"6502", "LDA later", "$10000",
       "*** Linker Error: Symbol 'later' size (3 bytes) is greater than the reserved size (2 bytes): \"later\"",
       {0xAD, 0xFF, 0xFF}},
      {"6502", "LDA later", "$FFFF", "", {0xAD, 0xFF, 0xFF}},
      {"6502", "LDA later", "0-1",
       "*** Linker Error: Symbol 'later' size (8 bytes) is greater than the reserved size (2 bytes): \"later\"",
       {0xAD, 0xFF, 0xFF}},
      {"6502", "LDA #<later", "",
       "*** Linker Error: Symbol could not be resolved: \"<later\"", {0xA9, 0xFF}},
      // Branches and data test their own ranges when assembled again.
      {"6502", "BNE later", "$1100",
       "*** Linker Error: Address too far away for branch: \"BNElater\"", {0xD0, 0xFF}},
      {"6502", "DCW later", "$12345",
       "*** Linker Error: DCD.W parameter must be in word-range (-32768...65535): \"DCWlater\"", {0xFF, 0xFF}},
      {"6502", "LDI (later)", "$100",
       "*** Linker Error: Symbol 'later' size (2 bytes) is greater than the reserved size (1 bytes): \"later\"",
       {0xA0, 0x01, 0xB1, 0xFF, 0xA8, 0xB2, 0xFF}},
  };
  // The $FFFF case still fits the two reserved bytes and gives no error. "0-1" is negative and
  // counts as 8 bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + " " + c.later);
    asmtest::Use(c.cpu);
    std::string source = std::string("ORG $1000\n") + c.statement + "\nNOP";
    if (*c.later != '\0') source += std::string("\nEQU later,") + c.later;
    Assemble(source);
    EXPECT_EQ(Peek(0x1000, static_cast<int64_t>(c.bytes.size())), c.bytes);
    const Lines e = Entries();
    // Without an error there is no frame to check, and the listing is left as the pass wrote it.
    if (*c.error == '\0') {
      EXPECT_EQ(asm_errorCount, 0);
      continue;
    }
    EXPECT_EQ(asm_errorCount, 1);
    // The statement, an empty entry, the error, an empty entry, the NOP.
    ASSERT_GE(e.size(), 6u);
    EXPECT_NE(e[1].find(c.statement), std::string::npos);
    EXPECT_EQ(Lines(e.begin() + 2, e.begin() + 5), (Lines{"", c.error, ""}));
    EXPECT_NE(e[5].find("// NOP"), std::string::npos);
  }
}

// Every error inserts its own three-entry frame, so the entries after it move down, yet each
// statement is still rebuilt at its new position.
TEST(LinkPhase, ManyErrorsNeverDisplaceALaterStatement) {
  asmtest::Use("6502");
  // Two records of one statement fail; the neighbour fails too; the last
  // statement still gets its own entry rebuilt.
  Assemble("ORG $1000\nDCW one,two\nJMP three\nJMP fine\nEQU fine,$2000");
  EXPECT_EQ(asm_errorCount, 3);
  const Lines e = Entries();
  // The 13 entries are ORG, DCW, two frames (5 entries), JMP three, one frame (3 entries), JMP
  // fine and EQU.
  ASSERT_EQ(e.size(), 13u);
  EXPECT_NE(e[1].find("// DCW one,two"), std::string::npos);
  EXPECT_EQ(Lines(e.begin() + 2, e.begin() + 7),
            (Lines{"", "*** Linker Error: Symbol could not be resolved: \"one\"", "",
                   "*** Linker Error: Symbol could not be resolved: \"two\"", ""}));
  EXPECT_NE(e[7].find("// JMP three"), std::string::npos);
  EXPECT_EQ(Lines(e.begin() + 8, e.begin() + 11),
            (Lines{"", "*** Linker Error: Symbol could not be resolved: \"three\"", ""}));
  // DCW takes 4 bytes from $1000 and JMP three takes 3, so JMP fine is at $1007 and jumps to
  // $2000.
  EXPECT_EQ(e[11].substr(0, 21), "0000001007:  4C 00 20");
  EXPECT_NE(e[11].find("// JMP fine"), std::string::npos);
  // The shift counts the inserted entries, 5 + 3.
  EXPECT_EQ(asm_listingShift, 8);
}

// Without a hook, a 68QV64 reference fails with its own error. With a hook, the hook receives each
// reference, may rebuild the entry, and may report an error that is framed the same way.
TEST(LinkPhase, The68QV64FamilyGoesToItsLinker) {
  asmtest::Use("68QV64");
  Assemble("ORG $1000\nDCD.L later\nEQU later,$1234");
  Lines e = Entries();
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(Lines(e.begin() + 2, e.begin() + 5),
            (Lines{"", "*** Linker Error: No linker for 68QV64 references available: \"later\"", ""}));

  std::vector<std::string> linked;
  asm_Link68Hook = [&linked](const AsmFixup& f) {
    linked.push_back(asmtest::Text(f.Name));
    asm_SetLinkEntry(f, "rebuilt");
    asm_LinkError(f, asm_LinkerErrorText("*** Error: Too wide"), f.Name);
  };
  asmtest::Use("68QV64");
  Assemble("ORG $1000\nDCD.L later\nEQU later,$1234");
  // The hook is cleared so that later assemblies use the default path again.
  asm_Link68Hook = nullptr;
  EXPECT_EQ(linked, (std::vector<std::string>{"later"}));
  e = Entries();
  ASSERT_EQ(e.size(), 6u);
  // Entry 1 holds the hook's text in place of the statement, and the hook's error follows it in
  // the usual frame.
  EXPECT_EQ(Lines(e.begin() + 1, e.begin() + 5), (Lines{"rebuilt", "", "*** Linker Error: Too wide: \"later\"", ""}));
}

}  // namespace

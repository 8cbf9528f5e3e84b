/*
 * Checks cpu65_AsmCommand, which assembles one text line at an address for the processor type
 * chosen with UseProcessor. It returns the address it used, an ok flag and a message. Most tests
 * list Case rows and pass each one to ExpectAssembly. That helper puts guard bytes around the
 * target before the call, and afterwards checks that exactly the expected bytes were written and
 * nothing around them. The cases cover operand size chosen from the typed digits, branch reach,
 * bit instructions, failure messages, refusals at unwritable memory and the diagnostic log lines.
 */
#include "cpu65/line_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cpu65/table_machine.h"
#include "support/log_capture.h"

namespace {

// Guard value filled around the target; any other byte found there afterwards was written by the
// assembler.
constexpr uint8_t kUntouched = 0xEE;

// One assembly: processor type, default address, source line, the address the result must report
// (a leading "addr:" in the line wins over address), the bytes expected there and the exact
// message.
struct Case {
  cpu_CPUType type;
  int64_t address;
  const char* line;
  int64_t writtenAt;
  std::vector<uint8_t> bytes;  // expected bytes at writtenAt; empty for a failure
  const char* message;
};

// Fills 16 bytes from writtenAt-4, so the 4 bytes before and the 8 from writtenAt all start as
// kUntouched. The longest instruction here is 6 bytes, so 8 leaves room to catch an overrun. A
// failure must leave all 12 checked bytes untouched, since an empty bytes vector pads to eight
// guard bytes.
void ExpectAssembly(const Case& c) {
  UseProcessor(c.type);
  Fill(c.writtenAt - 4, 16, kUntouched);
  const cpu65_AsmResult r = cpu65_AsmCommand(c.address, c.line);
  // Set after the call but before the checks, so each failed expectation names the type and the
  // line.
  SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + ": " + c.line);
  EXPECT_EQ(r.Address, c.writtenAt);
  // Ok is expected exactly when bytes are given.
  EXPECT_EQ(r.Ok, c.bytes.size() > 0);
  EXPECT_EQ(r.Message, c.message);
  std::vector<uint8_t> expected(c.bytes);
  expected.resize(8, kUntouched);  // nothing written past the instruction
  const Bytes memory = Peek(c.writtenAt, 8);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.end()), expected);
  EXPECT_EQ(Peek(c.writtenAt - 4, 4), Bytes(4, kUntouched));
}

// Messages are compared verbatim; a success carries the empty message.
const char* const kOk = "";
const char* const kUnknown = "*** Unknown mnemonic";
const char* const kMode = "*** Addressing mode not possible for this mnemonic";
const char* const kTooFar = "*** Address too far away for branch";
const char* const kBit = "*** Illegal bit number";

// Two typed digits select a zero-page operand (LDA 12 gives $A5); three or four select an absolute
// one (LDA 012 gives AD 12 00); six on type 4 select a long one. Spaces inside the line are
// ignored and case does not matter. A leading "addr:" overrides the address, and 1003000 lands at
// $3000. On type 5, extension slots go behind a prefix byte: $1nn after $42, $2nn after $CB, $3nn
// after $DB (JMP 12 gives 42 50 12). The .V operand parts are stored last part first.
TEST(AsmCommand, OperandSizeFollowsTypedDigits) {
  const Case cases[] = {
      {0, 0x1000, "LDA #12", 0x1000, {0xA9, 0x12}, kOk},
      {0, 0x1000, "lda #12", 0x1000, {0xA9, 0x12}, kOk},
      {0, 0x1000, "  L D A   # 1 2 ", 0x1000, {0xA9, 0x12}, kOk},
      {0, 0x1000, "LDA 12", 0x1000, {0xA5, 0x12}, kOk},
      {0, 0x1000, "LDA 0012", 0x1000, {0xAD, 0x12, 0x00}, kOk},
      {0, 0x1000, "LDA 012", 0x1000, {0xAD, 0x12, 0x00}, kOk},
      {0, 0x1000, "LDA.B 1234,X", 0x1000, {0xBD, 0x34, 0x12}, kOk},
      {0, 0x1000, "LDA (12),Y", 0x1000, {0xB1, 0x12}, kOk},
      {0, 0x1000, "LDA (12,X)", 0x1000, {0xA1, 0x12}, kOk},
      {0, 0x1000, "STX 0012,Y", 0x1000, {0x96, 0x12}, kOk},
      {0, 0x1000, "JMP 12", 0x1000, {0x4C, 0x12, 0x00}, kOk},
      {0, 0x1000, "JMP (1234)", 0x1000, {0x6C, 0x34, 0x12}, kOk},
      {0, 0x1000, "NOP", 0x1000, {0xEA}, kOk},
      {0, 0x1000, "2000:NOP", 0x2000, {0xEA}, kOk},
      {0, 0x1000, "3000: lda #1", 0x3000, {0xA9, 0x01}, kOk},
      {0, 0x1000, "1003000:NOP", 0x003000, {0xEA}, kOk},
      {0, 0x1000, "LDA $12", 0x1000, {0xAD, 0x12, 0x00}, kOk},
      {4, 0x1000, "LDA 123456", 0x1000, {0xAF, 0x56, 0x34, 0x12}, kOk},
      {4, 0x1000, "LDA [12],Y", 0x1000, {0xB7, 0x12}, kOk},
      {4, 0x1000, "LDA 12,S", 0x1000, {0xA3, 0x12}, kOk},
      {4, 0x1000, "MVN 12:34", 0x1000, {0x54, 0x34, 0x12}, kOk},
      {4, 0x1000, "COP #1A", 0x1000, {0x02, 0x1A}, kOk},
      {4, 0x1000, "JML 123456", 0x1000, {0x5C, 0x56, 0x34, 0x12}, kOk},
      {4, 0x1000, "JMP.L 123456", 0x1000, {0x5C, 0x56, 0x34, 0x12}, kOk},
      {4, 0x1000, "JMP 12", 0x1000, {0x4C, 0x12, 0x00}, kOk},
      {5, 0x1000, "STX 0012,Y", 0x1000, {0xCB, 0x37, 0x12, 0x00}, kOk},
      {5, 0x1000, "JMP 12", 0x1000, {0x42, 0x50, 0x12}, kOk},
      {5, 0x1000, "ORA.L #12345678", 0x1000, {0x42, 0x01, 0x78, 0x56, 0x34, 0x12}, kOk},
      {5, 0x1000, "OLA #12", 0x1000, {0x42, 0x11, 0x12}, kOk},
      {5, 0x1000, "OLA #1234", 0x1000, {0x42, 0x1A, 0x34, 0x12}, kOk},
      {5, 0x1000, "1000:ADC.V 11:22>33>44", 0x1000, {0xDB, 0x3A, 0x44, 0x33, 0x22, 0x11}, kOk},
      {5, 0x1000, "1000:MOV.V 11:22>33", 0x1000, {0xDB, 0x02, 0x33, 0x22, 0x11}, kOk},
      {5, 0x1000, "@SZ 11:22", 0x1000, {0xDB, 0x06, 0x22, 0x11}, kOk},
      {5, 0x1000, "WAI", 0x1000, {0x42, 0x00}, kOk},
      {5, 0x1000, "PHN", 0x1000, {0x8B}, kOk},
  };
  for (const auto& c : cases) ExpectAssembly(c);
}

// A branch counts from the address after itself. BNE 1081 at $1000 gives $1081-$1002 = $7F, and
// 0F82 gives -$80, written $80; one byte further either way is too far. BRL is three bytes long,
// so BRL 1001 gives $1001-$1003 = -2, written FE FF. BRA.W 9003 gives $8000, written 00 80.
TEST(AsmCommand, Branches) {
  const Case cases[] = {
      {0, 0x1000, "BNE 1081", 0x1000, {0xD0, 0x7F}, kOk},
      {0, 0x1000, "BNE 0F82", 0x1000, {0xD0, 0x80}, kOk},
      {0, 0x1000, "BNE 1002", 0x1000, {0xD0, 0x00}, kOk},
      {0, 0x1000, "BNE 1082", 0x1000, {}, kTooFar},
      {0, 0x1000, "BNE 0F81", 0x1000, {}, kTooFar},
      {4, 0x1000, "BRL 1001", 0x1000, {0x82, 0xFE, 0xFF}, kOk},
      {4, 0x1000, "BRA.W 9003", 0x1000, {0x82, 0x00, 0x80}, kOk},
      {4, 0x1000, "BRA 1000", 0x1000, {0x80, 0xFE}, kOk},
  };
  for (const auto& c : cases) ExpectAssembly(c);
}

// Bit instructions exist only on types 1 and 3. The bit number steps the opcode by 16: RMB 3 gives
// $07+$30 = $37 and BBS 7 gives $8F+$70 = $FF. The # before the bit is optional, and a bit above 7
// is refused. BBR/BBS are three bytes long and branch from the address after them, so BBS
// 7,12,1010 gives $1010-$1003 = $0D.
TEST(AsmCommand, BitInstructions) {
  const Case cases[] = {
      {1, 0x1000, "RMB 3,12", 0x1000, {0x37, 0x12}, kOk},
      {3, 0x1000, "RMB 3,12", 0x1000, {0x37, 0x12}, kOk},
      {3, 0x1000, "RMB #3,12", 0x1000, {0x37, 0x12}, kOk},
      {1, 0x1000, "SMB.B #7,FF", 0x1000, {0xF7, 0xFF}, kOk},
      {1, 0x1000, "BBS 7,12,1010", 0x1000, {0xFF, 0x12, 0x0D}, kOk},
      {3, 0x1000, "BBR #0,12,1003", 0x1000, {0x0F, 0x12, 0x00}, kOk},
      {3, 0x1000, "BBR 0,12,0F83", 0x1000, {0x0F, 0x12, 0x80}, kOk},
      {3, 0x1000, "BBR 0,12,0F82", 0x1000, {}, kTooFar},
      {3, 0x1000, "BBR 0,12,1083", 0x1000, {}, kTooFar},
      {1, 0x1000, "RMB 9,12", 0x1000, {}, kBit},
      {1, 0x1000, "BBS 8,12,1010", 0x1000, {}, kBit},
      {1, 0x1000, "RMB 12", 0x1000, {}, kMode},
      {0, 0x1000, "RMB 3,12", 0x1000, {}, kUnknown},
  };
  for (const auto& c : cases) ExpectAssembly(c);
}

// Failed lines still report the address they would have used. A type lacking the instruction
// reports it as unknown rather than as a wrong mode, as TSB on type 0 shows.
TEST(AsmCommand, Failures) {
  const Case cases[] = {
      {0, 0x1000, "", 0x1000, {}, "*** Empty line"},
      {0, 0x1000, "     ", 0x1000, {}, "*** Empty line"},
      {0, 0x1000, "FOO", 0x1000, {}, kUnknown},
      {0, 0x1000, "2000:FOO", 0x2000, {}, kUnknown},
      {0, 0x1000, "LDA #$12", 0x1000, {}, kMode},
      {0, 0x1000, "LDA 123456", 0x1000, {}, kMode},
      {0, 0x1000, "LDA [12]", 0x1000, {}, kMode},
      {0, 0x1000, "STX 1234,Y", 0x1000, {}, kMode},
      {0, 0x1000, "TSB 12", 0x1000, {}, kUnknown},
      {4, 0x1000, "MVN 1234", 0x1000, {}, kMode},
      {5, 0x1000, "ADC.V 11:22>33>44", 0xADC, {}, kUnknown},
      {5, 0x1000, "1000:MOV.V 11:22", 0x1000, {}, kMode},
  };
  for (const auto& c : cases) ExpectAssembly(c);
}

// An instruction is written whole or not at all: past $FFFFFF nothing is
// mapped, and a page without write right refuses its bytes too.
TEST(AsmCommand, InstructionsThatCannotBeStoredWholeAreRefused) {
  // The reported address is the given one even on a refusal; bytes are expected from that address
  // up to the first refusing address.
  const struct {
    int64_t address;
    const char* line;
    std::vector<uint8_t> bytes;  // written from the address; empty for a refusal
    const char* message;
  } cases[] = {
      {0xFFFFFF, "NOP", {0xEA}, kOk},
      {0xFFFFFF, "LDA #12", {}, "*** Memory cannot be written at $1000000."},
      {0xFFFFFE, "LDA 1234", {}, "*** Memory cannot be written at $1000000."},
      {0xFFFFFF, "LDA.L 12", {}, "*** Memory cannot be written at $1000000."},  // prefixed
      {0x1FFE, "LDA 1234", {}, "*** Memory cannot be written at $2000."},
      {0x1FFD, "LDA 1234", {0xAD, 0x34, 0x12}, kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    UseProcessor(5);
    Fill(0xFFFFFC, 4, kUntouched);
    Fill(0x1FFC, 4, kUntouched);
    // Page $20 covers $2000-$20FF, so any write reaching $2000 is refused while $1FFD-$1FFF stay
    // writable.
    mmu_StoreEntry(0x20, (0x20u << 8) | 0xA2);  // t_memory, read rights only
    const cpu65_AsmResult r = cpu65_AsmCommand(c.address, c.line);
    EXPECT_EQ(r.Address, c.address);
    EXPECT_EQ(r.Ok, !c.bytes.empty());
    EXPECT_EQ(r.Message, c.message);
    // The checked span ends at that address: 2 bytes from $FFFFFE and 3 from $1FFD, which the
    // accepted LDA 1234 fills exactly.
    const int64_t refusing = c.address > 0xFFFF ? 0x1000000 : 0x2000;  // the first address that refuses
    Bytes expected(static_cast<size_t>(refusing - c.address), kUntouched);
    // On a refusal bytes is empty, so the whole span must still hold the guard, showing nothing
    // was written in part. The prefixed LDA.L also leaves $FFFFFF, where its prefix byte would go,
    // untouched.
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin());
    EXPECT_EQ(Peek(c.address, static_cast<int>(expected.size())), expected);
  }
}

// Pins the exact log text, including field order and spelling, so any change to these messages
// fails the checks.
TEST(AsmCommand, DiagnosticLines) {
  UseProcessor(0);
  LogCapture log;
  cpu65_AsmCommand(0x1000, "lda #12");
  EXPECT_TRUE(log.contains(
      "cpu65_AsmCommand: 'lda #12'Mnemonic: 'LDA', Prefix: '#', Suffix: '', Argument: '12', Adresse = 4096"));
  EXPECT_TRUE(log.contains("Prefix found"));
  EXPECT_TRUE(log.contains("asm_AsmCommand: Command $A9, Adr 1 with matching prefix & suffix found (Pass 1)."));

  UseProcessor(3);
  log.clear();
  cpu65_AsmCommand(0x1000, "BBS 7,12,1010");
  // On type 3 the parse keeps the bit number as the argument and puts the zero-page address and
  // the target into the suffix.
  EXPECT_TRUE(log.contains("Mnemonic found, Prefix = '', Suffix = ',12,1010', Argument = '7'"));
  for (const char* step : {"cpu65_BranchBit", "cpu65_BranchBit Komma", "cpu65_BranchBit finish"})
    EXPECT_TRUE(log.contains(step)) << step;
}

}  // namespace

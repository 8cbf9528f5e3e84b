// Branches and SETcc in both front ends: widths, reach, conditions, the
// counter register of DBcc, forward branches and the link phase's width.
#include "asm68/condition_forms.h"

#include <functional>
#include <string>
#include <vector>

#include "asm68_fixture.h"
#include "assembler/options.h"
#include "assembler/symbols.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace asm68test;


// Formats a value as upper-case hex with no prefix and no leading zeros, the way the monitor reads
// its numbers. The loop runs at least once, so 0 gives "0". A negative value gives all 16 digits
// of its two's complement.
std::string Hex(int64_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (auto u = static_cast<uint64_t>(v); u || text.empty(); u >>= 4) text.insert(text.begin(), digits[u & 15]);
  return text;
}

// A monitor branch at kAt to kAt + d: the statement and its form.
FormCase Monitor(const std::string& statement, int64_t d, std::vector<uint8_t> bytes, const char* message = "") {
  // The target is absolute: d = 0x10 gives "BEQ 1010". The displacement counts from the end of the
  // instruction, so this 3-byte BEQ stores 0x1010 - 0x1003 = 0x0D.
  const std::string line = statement + " " + Hex(kAt + d);
  return {line, [=] { return cpu68_AsmConditionBranch(line, 0x06, false); }, std::move(bytes), message};
}

// Width follows reach. The 3-byte byte form takes displacements up to 127, so d = 130 stores 0x7F,
// while d = 131 moves to the 4-byte word form 0x46 with 131 - 4 = 0x007F. Past 32771 the 6-byte
// long form 0x86 is used: 32772 - 6 = 0x7FFE. A suffix only sets the least width, so BRA.B at 131
// still widens.
TEST(BranchForm, MonitorWidthAndReach) {
  // Where a message is expected, kAt still reads 0. An unknown condition leaves kAt + 1 at 0 as
  // well. Later failures show the condition byte there, for example d = 2147483654, which is 2^31
  // after the 6 bytes and one past the long range.
  CheckForms({
      Monitor("BRA", 0, {0x06, 0x00, 0xFD}),
      Monitor("BEQ", 0x10, {0x06, 0x04, 0x0D}),
      Monitor("BSR", 130, {0x06, 0x01, 0x7F}),
      Monitor("BRA", 131, {0x46, 0x00, 0x00, 0x7F}),
      Monitor("BRA", -125, {0x06, 0x00, 0x80}),
      Monitor("BRA", -126, {0x46, 0x00, 0xFF, 0x7E}),
      Monitor("BRA.B", 131, {0x46, 0x00, 0x00, 0x7F}),
      Monitor("BNE.W", 0x10, {0x46, 0x05, 0x00, 0x0C}),
      Monitor("BRA.W", 32771, {0x46, 0x00, 0x7F, 0xFF}),
      Monitor("BRA.W", 32772, {0x86, 0x00, 0x00, 0x00, 0x7F, 0xFE}),
      Monitor("BRA.W", -32764, {0x46, 0x00, 0x80, 0x00}),
      Monitor("BRA.W", -32765, {0x86, 0x00, 0xFF, 0xFF, 0x7F, 0xFD}),
      Monitor("BLE.L", 2, {0x86, 0x0F, 0xFF, 0xFF, 0xFF, 0xFC}),
      Monitor("BRA", 2147483653, {0x86, 0x00, 0x7F, 0xFF, 0xFF, 0xFF}),
      Monitor("BRA", 2147483654, {0x00, 0x00}, "*** illegal address for branch"),
      Monitor("BEQ.X", 0, {0x00, 0x04}, "*** illegal address for branch"),
      Monitor("BXX", 0, {}, "*** illegal condition for branch"),
      Monitor("BF", 0, {}, "*** illegal condition for branch"),
      Monitor("BEQ.Q", 0, {0x00, 0x04}, "*** illegal argument length"),
      {"no target", [] { return cpu68_AsmConditionBranch("BEQ G", 0x06, false); }, {0x00, 0x04},
       "*** illegal address for branch"},
      {"no blank", [] { return cpu68_AsmConditionBranch("BEQ.W1010", 0x06, false); }, {0x46, 0x04, 0x00, 0x0C}},
  });
}

// DBcc (opcode 0x0A, third argument true) puts the counter register in the high nibble of its
// second byte and the condition in the low one. R1 with F gives 0x11, and RD with EQ gives 0xD4.
// DBRA assembles as DBF, SP is refused as a counter, and SR is no condition.
TEST(BranchForm, MonitorDecrementAndBranch) {
  // The captured pointer is to a string literal, so it still points at the text when CheckForms
  // calls the form later.
  const auto db = [](const char* line) { return [=] { return cpu68_AsmConditionBranch(line, 0x0A, true); }; };
  CheckForms({
      {"DBRA is DBF", db("DBRA R1,1000"), {0x0A, 0x11, 0xFD}},
      {"counter RD", db("DBEQ.W RD, 1000"), {0x4A, 0xD4, 0xFF, 0xFC}},
      {"T", db("DBT R2,1010"), {0x0A, 0x20, 0x0D}},
      {"no counter", db("DBF 1000"), {0x00, 0x01}, "*** missing second argument"},
      {"SP is no counter", db("DBF SP,1000"), {0x00, 0x01}, "*** illegal register"},
      {"DBSR", db("DBSR R1,1000"), {}, "*** illegal condition for branch"},
  });
  // Open runs before LogCapture starts, so only this call's lines are caught: the text after the
  // mnemonic, the text after the counter is taken, and the stored displacement FD, which is a
  // branch to its own address.
  Open();
  LogCapture log;
  cpu68_AsmConditionBranch("DBF R1, 1000", 0x0A, true);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"cpu68_AsmConditionBranch: Zeile = R1, 1000",
                                                   "cpu68_AsmConditionBranch: Zeile = 1000",
                                                   "cpu68_AsmStoreArgument: FD"}));
}

// The file front end gets the condition as a number (0 RA, 4 EQ, 5 NE) and only the text after the
// condition letters, with a suffix written right before the operand. With -3 the leading letters
// name no condition and appear in the message. A $ marks hex, and plain digits are decimal: 4112
// is 0x1010.
TEST(BranchForm, FileBranches) {
  const auto b = [](const char* text, int code) {
    return [=] { return asm_Asm68ConditionBranch(text, 0x06, false, code); };
  };
  const auto db = [](const char* text, int code) {
    return [=] { return asm_Asm68ConditionBranch(text, 0x0A, true, code); };
  };
  CheckForms({
      {"to itself", b("$1000", 0), {0x06, 0x00, 0xFD}},
      {"word", b(".W$1010", 5), {0x46, 0x05, 0x00, 0x0C}},
      {"decimal", b("4112", 4), {0x06, 0x04, 0x0D}},
      {"label", [] {
         // Open began a new assembly, so the symbol is added inside the form. 0x0F83 - 0x1003 =
         // -0x80, the farthest a byte branch reaches back.
         asm_AddSymbol(::B("LOOP"), 0x0F83);
         return asm_Asm68ConditionBranch("LOOP", 0x06, false, 5);
       }, {0x06, 0x05, 0x80}},
      {"unknown condition", b("XX$1000", -3), {}, "*** Illegal condition for branch 'XX'"},
      {"unknown condition and suffix", b("X.W$1000", -3), {}, "*** Illegal condition for branch 'X'"},
      {"unknown suffix", b(".Q$1000", 0), {0x00, 0x00}, "*** Illegal argument length '.Q'"},
      {"no .X", b(".X$1000", 4), {0x00, 0x04}, "*** Illegal address for branch"},
      {"out of reach", b("$100001000", 0), {0x00, 0x00}, "*** Illegal address for branch"},
      {"expression error", b("$1G", 4), {0x00, 0x04}, "*** Error: Illegal character in hexadecimal value"},
      {"counter", db("R1,$1000", 1), {0x0A, 0x11, 0xFD}},
      {"counter lower case", db(".wrd,$1000", 4), {0x4A, 0xD4, 0xFF, 0xFC}},
      {"no counter", db("$1000", 4), {0x00, 0x04}, "*** Missing second argument"},
      {"SP is no counter", db("SP,$1000", 4), {0x00, 0x04}, "*** Illegal register"},
  });
}

// A forward branch reserves its suffix's width and writes no displacement;
// assembled again in the link phase it must keep that width.
TEST(BranchForm, FileForwardBranches) {
  // An unknown symbol writes only the opcode and the condition. It leaves one asm_fixups entry,
  // marked relative, whose Size holds the opcode's width bits: 0x00 here, and 0x40 with .W (opcode
  // 0x46).
  Open();
  EXPECT_EQ(asm_Asm68ConditionBranch("LATER", 0x06, false, 4), "");
  EXPECT_EQ(Written(2), Expected({0x06, 0x04}));
  ASSERT_EQ(asm_fixups.size(), 1u);
  EXPECT_EQ(asm_fixups[0].Relative, 1);
  EXPECT_EQ(asm_fixups[0].Size, 0x00);

  Open();
  EXPECT_EQ(asm_Asm68ConditionBranch(".WLATER", 0x06, false, 0), "");
  EXPECT_EQ(Written(2), Expected({0x46, 0x00}));
  ASSERT_EQ(asm_fixups.size(), 1u);
  EXPECT_EQ(asm_fixups[0].Size, 0x40);

  struct Link {
    int64_t sizeCode;
    const char* text;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // In the link phase asm_linkSizeCode holds the reserved width. A target beyond it fails rather
  // than widening: $10C8 - $1003 = 0xC5 is past 127. The long form counts from 6 bytes, so $1010 -
  // $1006 = 0x0A.
  const Link cases[] = {
      {0x00, "$1010", {0x06, 0x00, 0x0D}, ""},
      {0x00, "$10C8", {0x00, 0x00}, "*** Illegal address for byte-branch"},
      {0x40, "$1010", {0x46, 0x00, 0x00, 0x0C}, ""},
      {0x40, "$101000", {0x00, 0x00}, "*** Illegal address for word-branch"},
      {0x80, ".L$1010", {0x86, 0x00, 0x00, 0x00, 0x00, 0x0A}, ""},
  };
  for (const Link& c : cases) {
    Open();
    asm_linkSizeCode = c.sizeCode;
    EXPECT_EQ(asm_Asm68ConditionBranch(c.text, 0x06, false, 0), c.message) << c.text;
    EXPECT_EQ(Written(c.bytes.size()), Expected(c.bytes)) << c.text;
  }
}

// The monitor SETcc form writes the opcode, the condition byte and the destination's mode byte: R1
// is 0x11, and 8(R1) is 0x61 followed by 0x08. Only .B or no suffix passes unless any size is
// allowed. RA is no condition here. An immediate fails after two bytes are written.
TEST(ConditionDestination, Monitor) {
  const auto set = [](const char* text, bool anySize = false) {
    return [=] { return cpu68_AsmConditionDestination(text, 0x0F, anySize); };
  };
  CheckForms({
      {"register", set("EQ R1"), {0x0F, 0x04, 0x11}},
      {"with data", set("EQ 8(R1)"), {0x0F, 0x04, 0x61, 0x08}},
      {".B", set("NE.B (R1)"), {0x0F, 0x05, 0x21}},
      {"T", set("T R1"), {0x0F, 0x00, 0x11}},
      {"F", set("F.B (R1)+"), {0x0F, 0x01, 0x31}},
      {"CCR", set("EQ CCR"), {0x0F, 0x04, 0x5E}},
      {"VOID", set("EQ VOID"), {0x0F, 0x04, 0x1F}},
      {".W", set("EQ.W R1"), {}, "*** illegal argument length"},
      {"any size", set("EQ.W R1", true), {0x0F, 0x04, 0x11}},
      {"unknown condition", set("XX R1"), {}, "*** illegal condition"},
      {"RA is no condition here", set("RA R1"), {}, "*** illegal condition"},
      {"immediate", set("EQ #5"), {0x0F, 0x04}, "*** illegal adressing-mode for destination"},
  });
  // The logged EA is the mode value before it is stored. For an immediate it is negative, shown
  // here in 64 bits and as FD by the file form.
  Open();
  LogCapture log;
  cpu68_AsmConditionDestination("EQ R1", 0x0F, false);
  cpu68_AsmConditionDestination("EQ #5", 0x0F, false);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"cpu68_AsmConditionDestination: EA = 11",
                                                   "cpu68_AsmConditionDestination: EA = FFFFFFFFFFFFFFFD"}));
}

TEST(ConditionDestination, File) {
  const auto set = [](const char* text, bool sized, int code) {
    return [=] { return asm_Asm68QV64ConditionDestination(text, 0x0F, sized, code); };
  };
  CheckForms({
      {"register", set("R1", false, 4), {0x0F, 0x04, 0x11}},
      {"optional .B", set(".BR1", true, 4), {0x0F, 0x04, 0x11}},
      {"no suffix", set("(R1)", true, 4), {0x0F, 0x04, 0x21}},
      // SETcc has .B only: .W would make the opcode EXTB.W.
      {".W", set(".WR1", true, 4), {}, "*** Illegal argument length '.W'"},
      {"unknown condition", set("XXR1", false, -3), {}, "*** Illegal condition 'XX'"},
      {"unknown condition and suffix", set("X.BR1", true, -3), {}, "*** Illegal condition 'X'"},
      {"immediate", set("#5", false, 4), {0x0F, 0x04}, "*** Illegal adressing-mode for destination"},
      // The form's own message stands in place of an expression error.
      {"expression error", set("$1G", false, 4), {0x0F, 0x04}, "*** Illegal adressing-mode for destination"},
  });
  // A forward symbol becomes a 32-bit absolute address with mode 0xCE, since Open sets
  // asm_unresolvedBits to 32. Its four bytes stay FF, and the asm_fixups entry points at them, kAt
  // + 3.
  Open();
  EXPECT_EQ(asm_Asm68QV64ConditionDestination("LATER", 0x0F, false, 4), "");
  EXPECT_EQ(Written(7), Expected({0x0F, 0x04, 0xCE, 0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_EQ(asm_fixups.size(), 1u);
  EXPECT_EQ(asm_fixups[0].Address, kAt + 3);
  LogCapture log;
  asm_Asm68QV64ConditionDestination("R1", 0x0F, false, 4);
  asm_Asm68QV64ConditionDestination("#1", 0x0F, false, 4);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"asm_Asm68QV64ConditionDestination: EA = 11",
                                                   "asm_Asm68QV64ConditionDestination: EA = FD"}));
}

}  // namespace

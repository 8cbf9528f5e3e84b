// Effective addresses and immediates of both front ends, forward references
// of the file assembler, data fields and "#" constants.
#include "asm68/effective_address.h"

#include <string>
#include <vector>

#include "asm68/data_fields.h"
#include "asm68_fixture.h"
#include "assembler/symbols.h"
#include "support/log_capture.h"
#include "tools/byte_strings.h"

#include <gtest/gtest.h>

namespace {

using namespace asm68test;

// Roles for the effective-address parsers. The shared table shows that VOID is taken only as a
// destination, an immediate only as a source, and a bare register never in the address role.
constexpr int S = cpu68_RoleSource, D = cpu68_RoleDestination, A = cpu68_RoleAddress;
// Size codes. Each one serves both as the size argument and as DataSize, and X is the 64-bit
// width. They sit in the top two bits of an opcode byte: in operand_forms_test, opcode 0x13
// written at .L becomes 0x93.
constexpr int B = 0x00, W = 0x40, L = 0x80, X = 0xC0;
constexpr cpu68_EffectiveAddress kNo = cpu68_RefusedOperand;
// The address handed to the file assembler for the operand's data field. Every fix-up recorded for
// these operands must carry it.
constexpr int64_t kPatch = 0x2002;

// A bare mode byte. Data and DataSize of -1 mean no data field follows; for example, Mode(0x11) is
// R1.
constexpr cpu68_EffectiveAddress Mode(int64_t mode) { return {mode, -1, -1}; }
// A mode byte followed by a data field of the given size code; for example, Data(0xAE, 0x12, B) is
// absolute address 12 in a byte.
constexpr cpu68_EffectiveAddress Data(int64_t mode, int64_t data, int64_t size) { return {mode, data, size}; }

// One table row. longSR is passed as the parsers' fourth argument and defaults to false, so only
// the row that sets it accepts SR as a .L destination.
struct Case {
  const char* operand;
  int role;
  int size;
  cpu68_EffectiveAddress want;
  bool longSR = false;
};

// Renders all three fields so that a failed EXPECT_EQ prints the whole address.
std::string Show(const cpu68_EffectiveAddress& e) {
  return "(" + std::to_string(e.Mode) + ", " + std::to_string(e.Data) + ", " + std::to_string(e.DataSize) + ")";
}

// The monitor parser takes no patch address, so these rows can record no fix-up.
void CheckMonitor(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(Show(cpu68_AsmEffectiveAddress(c.operand, c.role, c.size, c.longSR)), Show(c.want))
        << c.operand << " role " << c.role << " size " << c.size;
}

void CheckFile(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Cleared per row, so the text streamed after a failure belongs to this operand alone.
    asm_errorText.clear();
    EXPECT_EQ(Show(asm_Asm68EffectiveAddress(c.operand, c.role, c.size, c.longSR, kPatch)), Show(c.want))
        << c.operand << " role " << c.role << " size " << c.size << " " << asm_errorText;
  }
}

// The cases that read the same in both front ends.
const std::vector<Case> kShared = {
    {"R1", S, X, Mode(0x11)},
    {"SP", D, X, Mode(0x1E)},
    {"R1", A, X, kNo},
    // R15 and PC have no register mode: 0x1F is the byte immediate and VOID.
    {"PC", S, X, kNo},
    {"R15", S, X, kNo},
    {"FP3", S, X, Mode(0xE3)},
    {"FP3", A, X, kNo},
    {"VOID", D, X, Mode(0x1F)},
    {"VOID", S, X, kNo},
    {"SR", S, L, Mode(0x5E)},
    {"SR", D, L, kNo},
    {"SR", D, L, Mode(0x5E), true},
    {"CCR", D, W, Mode(0x5E)},
    {"SR", D, B, Mode(0x5E)},
    {"SR", A, B, kNo},
    {"USP", S, X, Mode(0x5F)},
    {"USP", A, X, kNo},
    {"(R1)", A, X, Mode(0x21)},
    {"(SP)", S, X, Mode(0x2E)},
    {"(R1)+", D, X, Mode(0x31)},
    {"(SP)+", S, X, Mode(0x3E)},
    {"(PC)+", S, X, kNo},
    {"-(R1)", D, X, Mode(0x41)},
    {"-(SP)", D, X, Mode(0x4E)},
    {"-(PC)", D, X, kNo},
    {"#7", S, X, Mode(0x07)},
    {"#7", D, X, kNo},
    {"(R1,R2)", S, X, Data(0xA2, 0x10, B)},
    {"5(R1,R2)", S, X, Data(0xA2, 0x15, B)},
    {"-1(R1,R2)", S, X, Data(0xA2, 0x1F, B)},
    {"-8(R1,R2)", S, X, Data(0xA2, 0x18, B)},
    {"(PC,RD)", S, X, Data(0xAD, 0xF0, B)},
    {"(R1,SP)", S, X, kNo},
    {"(R1,R2*R3)", S, X, Data(0x52, 0x13, B)},
    {"(PC,R2*R3)", S, X, Data(0x52, 0xF3, B)},
    {"(R1,SP*R3)", S, X, kNo},
    {"(R1,R2*SP)", S, X, kNo},
    {"(R1,R2*R3", S, X, kNo},
    {"R1,R2", S, X, kNo},
};

// In the mode byte, the high nibble is the form and the low nibble the register: (R1)+ is 0x31,
// and -(SP) is 0x4E with SP as 14. For (R1,R2), the mode 0xA2 holds R2, and the data byte holds R1
// and a signed 4-bit offset, so 5 gives 0x15 and -1 gives 0x1F.
TEST(EffectiveAddress, NamesAndBracketFormsInBothFrontEnds) {
  Open();
  CheckMonitor(kShared);
  CheckFile(kShared);
}

TEST(EffectiveAddress, MonitorNumbers) {
  Open();
  // Bare hex numbers take the narrowest field they fit: 0xAE to 0xDE for absolute addresses, 0xAF
  // to 0xDF for indirect ones. Displacements are signed, so -80 fits a byte as 0x80 but 80 needs a
  // word. An indexed offset keeps R1 in the top nibble: -800 fits a word's 12 bits as 0x1800,
  // while 800 goes long as 0x10000800. A #scale takes nibble E and a byte (0x1E04) or nibble F and
  // 24 bits (0x1F000100).
  CheckMonitor({
      {"12", S, X, Data(0xAE, 0x12, B)},
      {"1234", S, X, Data(0xBE, 0x1234, W)},
      {"12345678", D, X, Data(0xCE, 0x12345678, L)},
      {"123456789", A, X, Data(0xDE, 0x123456789, X)},
      {"FFFFFFFFFFFFFFFF", A, X, Data(0xDE, -1, X)},
      {"00000000000000012", A, X, Data(0xAE, 0x12, B)},
      {"10000000000000000", A, X, kNo},  // more than 64 bits
      {"XYZ", A, X, kNo},
      {"(12)", A, X, Data(0xAF, 0x12, B)},
      {"(A)", A, X, Data(0xAF, 0x0A, B)},
      {"(1234)", A, X, Data(0xBF, 0x1234, W)},
      {"(123456789)", A, X, Data(0xDF, 0x123456789, X)},
      {"(PC)", A, X, kNo},
      {"8(PC)", S, X, Data(0x6F, 0x08, B)},
      {"-2(R3)", S, X, Data(0x63, 0xFE, B)},
      {"+7F(R3)", S, X, Data(0x63, 0x7F, B)},
      {"-80(R3)", S, X, Data(0x63, 0x80, B)},
      {"80(R3)", S, X, Data(0x73, 0x80, W)},
      {"-8000(R3)", S, X, Data(0x73, 0x8000, W)},
      {"8000(R3)", S, X, Data(0x83, 0x8000, L)},
      {"80000000(R3)", S, X, Data(0x93, 0x80000000, X)},
      {"Z(R3)", S, X, kNo},
      {"8(R16)", S, X, kNo},
      {"800(R1,R2)", S, X, Data(0xC2, 0x10000800, L)},
      {"-800(R1,R2)", S, X, Data(0xB2, 0x1800, W)},
      {"8000000(R1,R2)", S, X, Data(0xD2, static_cast<int64_t>(0x1000000008000000), X)},
      // Beyond the 60 bits of the widest indexed field.
      {"800000000000000(R1,R2)", S, X, kNo},
      {"(R1,R2*#4)", S, X, Data(0x52, 0x1E04, W)},
      {"(R1,R2*#100)", S, X, Data(0x52, 0x1F000100, L)},
      {"(R1,R2*#1000000)", S, X, kNo},
  });
  LogCapture log;
  // Offset 8 is above the 4-bit maximum of 7, so the field is a word. The logged full value 4104
  // is 0x1008: R1 in the top nibble and 8 below it.
  cpu68_AsmEffectiveAddress("8(R1,R2)", S, X, false);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"EA: offset = 8, reg1 = 1full = 4104"});
}

TEST(EffectiveAddress, FileNumbersAreExpressions) {
  Open();
  // These symbols are known before parsing, so every expression below resolves now, and the check
  // after the table expects no fix-up. Names match regardless of case, as "here" shows.
  asm_AddSymbol(::B("HERE"), 0x1234);
  asm_AddSymbol(::B("BIG"), 0x123456789);
  asm_AddSymbol(::B("SMALL"), 0x12);
  // In the file front end, $ marks hex and a bare number is decimal, so 4660 is 0x1234. A known
  // value picks its field as in the monitor, and a width prefix does not widen it.
  CheckFile({
      {"$12", S, X, Data(0xAE, 0x12, B)},
      {"4660", S, X, Data(0xBE, 0x1234, W)},
      {"here", S, X, Data(0xBE, 0x1234, W)},
      {"BIG", A, X, Data(0xDE, 0x123456789, X)},
      {"HERE-$1235", A, X, kNo},  // no negative address
      {"(SMALL)", A, X, Data(0xAF, 0x12, B)},
      {"(HERE+1)", A, X, Data(0xBF, 0x1235, W)},
      {"$80(R3)", S, X, Data(0x73, 0x80, W)},
      {"-2(R3)", S, X, Data(0x63, 0xFE, B)},
      {"$8000(R3)", S, X, Data(0x83, 0x8000, L)},
      {":X:2(R3)", S, X, Data(0x63, 0x02, B)},  // a prefix does not widen a known value
      {"5(R1,R2)", S, X, Data(0xA2, 0x15, B)},
      {"SMALL(R1,R2)", S, X, Data(0xB2, 0x1012, W)},
      {"(R1,R2*#4)", S, X, Data(0x52, 0x1E04, W)},
      {"(R1,R2*#HERE)", S, X, Data(0x52, 0x1F001234, L)},
      {"void", D, X, Mode(0x1F)},
      {"usp", S, X, Mode(0x5F)},
      {"FP15", S, X, Mode(0xEF)},
  });
  EXPECT_TRUE(asm_fixups.empty());
  // An error of the expression refuses the operand and stays in asm_errorText.
  asm_errorText.clear();
  // A bad hex digit refuses the operand and leaves the expression's message in asm_errorText.
  EXPECT_EQ(asm_Asm68EffectiveAddress("$1G(R3)", S, X, false, kPatch), kNo);
  EXPECT_EQ(asm_errorText, "*** Error: Illegal character in hexadecimal value");
}

// A symbol defined further down: an all-ones field of the width its prefix
// or asm_unresolvedBits gives, and a fix-up record for the field.
TEST(EffectiveAddress, FileForwardReferences) {
  struct Forward {
    const char* operand;
    int64_t bits;
    cpu68_EffectiveAddress want;
  };
  // An unknown symbol gives a field of all ones at the width asm_unresolvedBits names, rounded up
  // to a width that exists: 24 gives a long. A prefix overrides this width either way. Here, (PC)
  // is the indirect of a symbol named PC, although the monitor refuses it.
  const Forward cases[] = {
      {"LATER", 16, Data(0xBE, 0xFFFF, W)},
      {"LATER", 24, Data(0xCE, 0xFFFFFFFF, L)},
      {"LATER", 32, Data(0xCE, 0xFFFFFFFF, L)},
      {"LATER", 64, Data(0xDE, -1, X)},
      {":X:LATER", 16, Data(0xDE, -1, X)},
      {":B:LATER", 64, Data(0xAE, 0xFF, B)},
      {"(LATER)", 32, Data(0xCF, 0xFFFFFFFF, L)},
      {"(:W:LATER)", 32, Data(0xBF, 0xFFFF, W)},
      {"LATER(R3)", 32, Data(0x83, 0xFFFFFFFF, L)},
      {":B:LATER(PC)", 32, Data(0x6F, 0xFF, B)},
      {"(PC)", 32, Data(0xCF, 0xFFFFFFFF, L)},  // a symbol named PC
  };
  for (const Forward& c : cases) {
    // Open is called anew for each row, because each row expects exactly one fix-up.
    Open();
    asm_unresolvedBits = c.bits;
    EXPECT_EQ(Show(asm_Asm68EffectiveAddress(c.operand, S, X, false, kPatch)), Show(c.want)) << c.operand;
    ASSERT_EQ(asm_fixups.size(), 1u) << c.operand;
    // The record's size is the width of the field just written, and its address is the patch
    // address passed in.
    EXPECT_EQ(asm_fixups[0].Size, c.want.DataSize) << c.operand;
    EXPECT_EQ(asm_fixups[0].Address, kPatch) << c.operand;
    EXPECT_EQ(asm_fixups[0].Relative, 0) << c.operand;
  }
}

// Where a value must be known now, a forward reference refuses the operand
// and leaves no record.
TEST(EffectiveAddress, FileOperandsRefusedWithoutARecord) {
  struct Refusal {
    const char* operand;
    const char* message;
  };
  // An unknown prefix, a negative scale and R16 are refused silently. An indexed offset or a scale
  // that rests on an unknown symbol is refused with a message.
  const Refusal cases[] = {
      {":Q:LATER", ""},
      {"LATER(R1,R2)", "*** Symbol could not be resolved"},
      {"(R1,R2*#LATER)", "*** Symbol could not be resolved"},
      {"(R1,R2*#-1)", ""},
      {"LATER(R16)", ""},
  };
  for (const Refusal& c : cases) {
    Open();
    EXPECT_EQ(asm_Asm68EffectiveAddress(c.operand, S, X, false, kPatch), kNo) << c.operand;
    EXPECT_EQ(asm_errorText, c.message) << c.operand;
    EXPECT_TRUE(asm_fixups.empty()) << c.operand;
  }
}

TEST(Immediate, MonitorValuesBySize) {
  Open();
  // Quick forms 0x00 to 0x0F hold -8 to 7 as sign-extended to the operand size: #-1 is 0x0F and
  // #-8 is 0x08. At size B, FF is -1 and so takes the quick form, while F7 takes the byte field
  // 0x1F. A negative value must fit the size: -80 fits B as 0x80, but -81 is refused. A narrower
  // field serves when the value fits it, as 12 does at L.
  CheckMonitor({
      {"#0", S, X, Mode(0x00)},
      {"#7", S, B, Mode(0x07)},
      {"#8", S, X, Data(0x1F, 0x08, B)},
      {"#+5", S, X, Mode(0x05)},
      {"#-0", S, X, Mode(0x00)},
      {"#-1", S, W, Mode(0x0F)},
      {"#-8", S, X, Mode(0x08)},
      {"#-9", S, B, Data(0x1F, 0xF7, B)},
      {"#-80", S, B, Data(0x1F, 0x80, B)},
      {"#-81", S, B, kNo},
      {"#-100", S, B, kNo},  // -256 does not fit a byte
      {"#-8000", S, W, Data(0x2F, 0x8000, W)},
      {"#-8001", S, W, kNo},
      {"#-9", S, X, Data(0x4F, -9, X)},
      {"#-8000000000000000", S, X, Data(0x4F, INT64_MIN, X)},
      {"#-8000000000000001", S, X, kNo},
      {"#FF", S, B, Mode(0x0F)},
      {"#F8", S, B, Mode(0x08)},
      {"#F7", S, B, Data(0x1F, 0xF7, B)},
      {"#100", S, B, kNo},
      {"#FFFF", S, B, kNo},
      {"#FFFF", S, W, Mode(0x0F)},
      {"#12", S, L, Data(0x1F, 0x12, B)},
      {"#1234", S, L, Data(0x2F, 0x1234, W)},
      {"#12345", S, L, Data(0x3F, 0x12345, L)},
      {"#FFFFFFFF", S, L, Mode(0x0F)},
      {"#100000000", S, L, kNo},
      {"#100000000", S, X, Data(0x4F, 0x100000000, X)},
      {"#FFFFFFFFFFFFFFFF", S, X, Mode(0x0F)},
      {"#8000000000000000", S, X, Data(0x4F, INT64_MIN, X)},
      {"# 12", S, X, Data(0x1F, 0x12, B)},
      {"#", S, X, kNo},
      {"#G", S, X, kNo},
      {"#-G", S, X, kNo},
  });
}

// The file assembler checks an immediate against a width prefix only; the
// size is the one the core decodes the operand at.
TEST(Immediate, FileValuesTakeTheirRangeFromAWidthPrefixOnly) {
  struct Case {
    const char* operand;
    int size;
    cpu68_EffectiveAddress want;
    const char* message;
  };
  // A message must match exactly, and it is empty where the operand is accepted or refused
  // silently. Messages show the value as 64-bit hex. For example, :B:-100 is -0x64, whose byte
  // two's complement is 0x9C. :B:$FF is quick at B but not at W, because 0xF sign-extended to a
  // word gives 0xFFFF.
  const Case cases[] = {
      {"#1", X, Mode(0x01), ""},
      {"#-1", W, Mode(0x0F), ""},
      {"#-8", B, Mode(0x08), ""},
      // Without a prefix the value alone picks the field, whatever the size.
      {"#$FFFF", L, Data(0x2F, 0xFFFF, W), ""},
      {"#$FFFF", W, Data(0x2F, 0xFFFF, W), ""},
      {"#$FFFF", B, Data(0x2F, 0xFFFF, W), ""},
      {"#$FF", B, Data(0x1F, 0xFF, B), ""},
      {"#256", B, Data(0x2F, 0x100, W), ""},
      {"#$123456789", B, Data(0x4F, 0x123456789, X), ""},
      {"#\"a\"", B, Data(0x1F, 0x61, B), ""},
      // Below -8 only a prefix says in which width the value is meant.
      {"#-9", X, kNo, ""},
      {"#-100", B, kNo, ""},
      // A prefix: the range of its width, a negative value's two's complement in it.
      {"#:B:-100", B, Data(0x1F, 0x9C, B), ""},
      {"#:W:-100", X, Data(0x2F, 0xFF9C, W), ""},
      {"#:X:-100", B, Data(0x4F, -100, X), ""},
      {"#:X:-1", B, Mode(0x0F), ""},
      {"#:B:$100", W, kNo, "*** Byte-constant (#$100) is out of byte-range"},
      {"#:B:-200", B, kNo, "*** Byte-constant (#$FFFFFFFFFFFFFF38) is out of byte-range"},
      {"#:W:-40000", X, kNo, "*** Word-constant (#$FFFFFFFFFFFF63C0) is out of word-range"},
      {"#:L:$100000000", X, kNo, "*** Long-constant (#$100000000) is out of long-range"},
      {"#:L:$12345", X, Data(0x3F, 0x12345, L), ""},
      {"#:W:5", B, Mode(0x05), ""},
      // The top eight values of the width are quick forms only where the core's
      // sign-extension to its size gives them back.
      {"#:B:$FF", B, Mode(0x0F), ""},
      {"#:W:$FFFF", B, Mode(0x0F), ""},
      {"#:B:$FF", W, Data(0x1F, 0xFF, B), ""},
      {"#:W:$FFF8", X, Data(0x2F, 0xFFF8, W), ""},
      {"#$1G", X, kNo, "*** Error: Illegal character in hexadecimal value"},
  };
  for (const Case& c : cases) {
    Open();
    EXPECT_EQ(Show(asm_Asm68EffectiveAddress(c.operand, S, c.size, false, kPatch)), Show(c.want)) << c.operand;
    EXPECT_EQ(asm_errorText, c.message) << c.operand;
  }
}

TEST(Immediate, FileForwardReferencesTakeThePrefixOrTheAssumedWidth) {
  struct Case {
    const char* operand;
    int size;
    int64_t bits;
    cpu68_EffectiveAddress want;
  };
  // An unknown immediate takes its field from the prefix, or else from asm_unresolvedBits,
  // whatever the size: 32 bits at size B still gives 0x3F and four bytes of ones.
  const Case cases[] = {
      {"#LATER", X, 32, Data(0x3F, 0xFFFFFFFF, L)},
      {"#LATER", X, 16, Data(0x2F, 0xFFFF, W)},
      {"#LATER", X, 64, Data(0x4F, -1, X)},
      {"#LATER", B, 32, Data(0x3F, 0xFFFFFFFF, L)},
      {"#:W:LATER", X, 64, Data(0x2F, 0xFFFF, W)},
      {"#:L:LATER", B, 16, Data(0x3F, 0xFFFFFFFF, L)},
  };
  for (const Case& c : cases) {
    Open();
    asm_unresolvedBits = c.bits;
    EXPECT_EQ(Show(asm_Asm68EffectiveAddress(c.operand, S, c.size, false, kPatch)), Show(c.want)) << c.operand;
    ASSERT_EQ(asm_fixups.size(), 1u) << c.operand;
    EXPECT_EQ(asm_fixups[0].Size, c.want.DataSize) << c.operand;
    EXPECT_EQ(asm_fixups[0].Address, kPatch) << c.operand;
  }
  // No immediate field has 24 bits: a value that is known still goes.
  Open();
  // An address operand goes long at 24 bits, but an immediate at 24 bits is refused with a message
  // and no record.
  asm_unresolvedBits = 24;
  EXPECT_EQ(asm_Asm68EffectiveAddress("#LATER", S, X, false, kPatch), kNo);
  EXPECT_EQ(asm_errorText, "*** Symbol could not be resolved");
  EXPECT_TRUE(asm_fixups.empty());
  // Cleared because the refusal left its message there; the known #5 still gives quick form 0x05.
  asm_errorText.clear();
  EXPECT_EQ(asm_Asm68EffectiveAddress("#5", S, X, false, kPatch), Mode(0x05));
}

TEST(DataField, WidthByValueAndHint) {
  struct Case {
    int64_t value;
    int64_t hint;
    std::vector<uint8_t> bytes;
  };
  // The hint is a size code: 0x00 lets the value choose, and any other code is a minimum width.
  // There is no three-byte field, so 0x12345 takes four bytes, and -1 takes eight. The bytes go
  // out most significant first, and the call returns their count.
  const Case cases[] = {
      {0x12, 0x00, {0x12}},
      {0x12, 0x40, {0x00, 0x12}},
      {0x1234, 0x00, {0x12, 0x34}},
      {5, 0x80, {0, 0, 0, 5}},
      {0x12345, 0x00, {0, 1, 0x23, 0x45}},
      {5, 0xC0, {0, 0, 0, 0, 0, 0, 0, 5}},
      {0x100000000, 0x00, {0, 0, 0, 1, 0, 0, 0, 0}},
      {-1, 0x00, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    Open();
    EXPECT_EQ(asm_Asm68StoreArgument(c.value, kAt, c.hint), static_cast<int64_t>(c.bytes.size())) << c.value;
    EXPECT_EQ(Written(c.bytes.size()), Expected(c.bytes)) << c.value;
  }
  Open();
  LogCapture log;
  EXPECT_EQ(cpu68_AsmStoreArgument(-1, kAt, 0), 8);
  EXPECT_EQ(cpu68_AsmStoreArgument(0x1234, kAt, 0), 2);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"cpu68_AsmStoreArgument: FFFFFFFFFFFFFFFF",
                                                   "cpu68_AsmStoreArgument: 1234"}));
}

TEST(HashConstant, MonitorAndFile) {
  struct Case {
    bool file;
    const char* operand;
    uint8_t opcode;
    int64_t maximum;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // The maximum sets the constant's width: one byte up to 255, two bytes for 0xFFFF. The monitor
  // reads hex, so #10 is 16 and exceeds F, while the file reads decimal, so #10 is 0x0A. On an
  // error only the opcode byte is written, and the message gives the maximum in hex.
  const Case cases[] = {
      {false, "#5", 0x00, 15, {0x00, 0x05}, ""},
      {false, "#F", 0x00, 15, {0x00, 0x0F}, ""},
      {false, "#10", 0x00, 15, {0x00}, "*** constant must be in range from 0...F"},
      {false, "# 1234 ", 0x09, 0xFFFF, {0x09, 0x12, 0x34}, ""},
      {false, "#FF", 0x01, 255, {0x01, 0xFF}, ""},
      {false, "5", 0x00, 15, {0x00}, "*** '#' expected"},
      {false, "#Z", 0x00, 15, {0x00}, "*** illegal constant"},
      {false, "#10000000000000005", 0x00, 15, {0x00}, "*** illegal constant"},
      {true, "#10", 0x00, 15, {0x00, 0x0A}, ""},
      {true, "#16", 0x00, 15, {0x00}, "*** constant must be in range from 0...F"},
      {true, "#-1", 0x01, 255, {0x01}, "*** constant must be in range from 0...FF"},
      {true, "#$1234", 0x09, 0xFFFF, {0x09, 0x12, 0x34}, ""},
      {true, "#LATER", 0x00, 15, {0x00}, "*** constant must not be an unresolved symbol"},
      {true, "#$1G", 0x00, 15, {0x00}, "*** Error: Illegal character in hexadecimal value"},
      {true, "", 0x00, 15, {0x00}, "*** '#' expected"},
  };
  for (const Case& c : cases) {
    Open();
    const String message = c.file ? asm_Asm68Immediate(c.operand, c.opcode, c.maximum, kAt)
                                  : cpu68_AsmConstant(c.operand, c.opcode, c.maximum, kAt);
    EXPECT_EQ(message, c.message) << c.operand;
    EXPECT_EQ(Written(c.bytes.size()), Expected(c.bytes)) << c.operand;
    // No row may record a fix-up; #LATER is refused instead.
    EXPECT_TRUE(asm_fixups.empty()) << c.operand;
  }
}

}  // namespace

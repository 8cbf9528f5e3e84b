// The disassembler against tables of bytes and the lines they read as.
#include "asm68/disassembler.h"

#include <string>
#include <vector>

#include "asm68_fixture.h"
#include "cpu68/names.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace asm68test;

// One decoding: the bytes placed at kAt, the expected text split so that Text can lay it out, and
// how far the address should move.
struct Case {
  std::vector<uint8_t> bytes;
  std::string mnemonic;  // the text before the operands
  std::string operands;  // empty: the mnemonic stands alone
  int64_t length = -1;   // -1: all the bytes of the case
};

// The text the disassembler prints: the mnemonic in a 9-character field, then the operands.
std::string Text(const Case& c) {
  if (c.operands.empty()) return c.mnemonic;
  std::string field = c.mnemonic;
  field.resize(9, ' ');
  return field + c.operands;
}

std::string Bytes(const std::vector<uint8_t>& b) { return Hex(b); }

// Each case gets freshly zeroed memory, so bytes past the case read as 0. The text is seeded with
// "old", so a decoding that appends instead of replacing fails.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Bytes(c.bytes));
    Open();
    Load(kAt, c.bytes);
    cpu68_DisAsmAddress = kAt;
    cpu68_DisAsmText = "old";
    cpu68_DisAsm();
    EXPECT_EQ(cpu68_DisAsmText, Text(c));
    const int64_t length = c.length < 0 ? static_cast<int64_t>(c.bytes.size()) : c.length;
    EXPECT_EQ(cpu68_DisAsmAddress - kAt, length);
  }
}

// The sized page-0 instructions at every size, on registers.
TEST(DisAsm, SizedInstructionsAtEverySize) {
  struct Row {
    uint8_t op;
    const char* mnemonic;
    int operands;  // 1: R1; 2: R1,R2; 3: R1,R2,R3
  };
  const Row rows[] = {
      {0x02, "ADD", 2},  {0x03, "ADDC", 2}, {0x04, "AND", 2},  {0x05, "ASL", 2},  {0x08, "CLR", 1},
      {0x09, "CMP", 2},  {0x0B, "DIVS", 3}, {0x0C, "DIVU", 3}, {0x0D, "EOR", 2},  {0x0E, "EXG", 2},
      {0x10, "ASR", 2},  {0x12, "LSR", 2},  {0x13, "MOVE", 2}, {0x16, "MULS", 3}, {0x17, "MULU", 3},
      {0x18, "NEG", 1},  {0x19, "OR", 2},   {0x1A, "ROLC", 2}, {0x1B, "RORC", 2}, {0x1C, "SUB", 2},
      {0x1D, "SUBC", 2}, {0x1E, "SWAP", 1}, {0x1F, "TST", 1},
  };
  const char* suffixes[] = {".B", ".W", ".L", ".X"};
  const char* operands[] = {"", "R1", "R1,R2", "R1,R2,R3"};
  std::vector<Case> cases;
  for (const Row& row : rows)
    for (int size = 0; size < 4; ++size) {
      // The size sits in the opcode's top two bits: ADD.W is 0x02 | 0x40 = 0x42, and ADD.X is
      // 0xC2. Operand bytes 0x11, 0x12 and 0x13 are registers R1, R2 and R3.
      std::vector<uint8_t> bytes = {static_cast<uint8_t>(row.op | size << 6)};
      for (int i = 0; i < row.operands; ++i) bytes.push_back(static_cast<uint8_t>(0x11 + i));
      cases.push_back({bytes, std::string(row.mnemonic) + suffixes[size], operands[row.operands]});
    }
  Check(cases);
}

TEST(DisAsm, PageZeroInstructionsOfTheirOwn) {
  Check({
      {{0x00}, "NOP", ""},
      {{0x00, 0x11}, "NOP", "", 1},
      {{0x40, 0x21, 0x12}, "LEA.X", "(R1),R2"},
      {{0x80, 0x21}, "JSR.X", "(R1)"},
      {{0xC0, 0xAE, 0x40}, "JMP.X", "40"},
      {{0x81, 0x11}, "BSWAP.L", "R1"},
      {{0xC1, 0x11}, "BSWAP.X", "R1"},
      {{0x07, 0x03, 0x11, 0x12}, "BITCHG.X", "#3,R1,R2"},
      {{0x47, 0x03, 0x11, 0x12}, "BITCLR.X", "#3,R1,R2"},
      {{0x87, 0x03, 0x11, 0x12}, "BITSET.X", "#3,R1,R2"},
      {{0xC7, 0x03, 0x11}, "BITTST.X", "#3,R1"},
      {{0x0F, 0x04, 0x11}, "SETEQ.B", "R1"},
      {{0x0F, 0x00, 0x11}, "SETT.B", "R1"},
      {{0x0F, 0x01, 0x21}, "SETF.B", "(R1)"},
      {{0x0F, 0x14, 0x11}, "SET??.B", "R1"},
      {{0x4F, 0x11}, "EXTB.W", "R1"},
      {{0x8F, 0x11}, "EXTB.L", "R1"},
      {{0xCF, 0x11}, "EXTB.X", "R1"},
      {{0x51, 0x11}, "EXTL.X", "R1"},
      {{0x91, 0x11}, "EXTW.L", "R1"},
      {{0xD1, 0x11}, "EXTW.X", "R1"},
      {{0x11, 0x21}, "TAS.B", "(R1)"},
      {{0x11, 0x11}, "TAS.B", "???"},
      {{0x14, 0x00, 0x03, 0x21}, "MOVEM.B", "<R01>,(R1)"},
      {{0x55, 0x21, 0x40, 0x01}, "MOVEM.W", "(R1),<R0,SP>"},
      {{0x94, 0xC0, 0x01, 0x4E}, "PUSHM.L", "<R0,SP,PC>"},
      {{0xD5, 0x3E, 0x00, 0x06}, "POPM.X", "<R12>"},
  });
}

// Operations above 0x1F, the opcodes without a row, and extension codes
// without a row read as "???" and end there.
TEST(DisAsm, CodesWithoutAnInstruction) {
  // Each of these reads only the byte it cannot decode: the opcode, or on page 1 (0x01) the
  // extension code. The next decoding starts right after it. Branches and DBcc have no .X, so 0xC6
  // and 0xCA are no instructions.
  Check({
      {{0x20, 0x11}, "???", "", 1},
      {{0x7F}, "???", "", 1},
      {{0xA5}, "???", "", 1},
      {{0xFF}, "???", "", 1},
      {{0x41, 0x21}, "???", "", 1},
      {{0xC6, 0x00, 0x10}, "???", "", 1},
      {{0xCA, 0x11, 0x10}, "???", "", 1},
      {{0x01, 0x0B, 0x11}, "???", "", 2},
      {{0x01, 0x82}, "???", "", 2},
      {{0x01, 0xFF}, "???", "", 2},
  });
}

TEST(DisAsm, BranchesAndTheirTargets) {
  Check({
      {{0x06, 0x00, 0x10}, "BRA.B", "00001013 {+10}"},
      {{0x06, 0x00, 0x00}, "BRA.B", "00001003 {+0}"},
      {{0x06, 0x01, 0xF0}, "BSR.B", "00000FF3 {-10}"},
      {{0x46, 0x04, 0x00, 0x10}, "BEQ.W", "00001014 {+10}"},
      {{0x86, 0x0F, 0xFF, 0xFF, 0xFF, 0xF0}, "BLE.L", "00000FF6 {-10}"},
      {{0x06, 0x10, 0x05}, "B??.B", "00001008 {+5}"},
      // WAIT is BRA.B to itself; another condition to itself stays a branch.
      {{0x06, 0x00, 0xFD}, "WAIT", ""},
      {{0x06, 0x05, 0xFD}, "BNE.B", "00001000 {-3}"},
      {{0x06, 0x01, 0xFD}, "BSR.B", "00001000 {-3}"},
      {{0x46, 0x00, 0xFF, 0xFC}, "BRA.W", "00001000 {-4}"},
      {{0x0A, 0x21, 0x10}, "DBF.B", "R2,00001013 {+10}"},
      {{0x4A, 0xDE, 0x00, 0x10}, "DBGT.W", "RD,00001014 {+10}"},
      {{0x8A, 0x30, 0x00, 0x00, 0x00, 0x00}, "DBT.L", "R3,00001006 {+0}"},
      {{0x0A, 0xE4, 0xFD}, "DBEQ.B", "???,00001000 {-3}"},
  });
}

// Every addressing mode as the source of MOVE.L (the destination R1).
TEST(DisAsm, EveryModeAsASource) {
  struct Mode {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  // The two-register modes 0xA_ to 0xD_ take the mode byte's register as the index. The next
  // nibble is the base, and the rest is a signed displacement. 0xA2 0x18 is R1 with the 4-bit -8,
  // and 0xC0 0x0FFFFFFF is R0 with the 28-bit -1.
  const Mode modes[] = {
      {{0x07}, "#7"},
      {{0x08}, "#FFFFFFF8"},
      {{0x0F}, "#FFFFFFFF"},
      {{0x12}, "R2"},
      {{0x1D}, "RD"},
      {{0x1E}, "SP"},
      {{0x1F, 0xAB}, "#AB"},
      {{0x22}, "(R2)"},
      {{0x2F, 0x12, 0x34}, "#1234"},
      {{0x33}, "(R3)+"},
      {{0x3F, 0x12, 0x34, 0x56, 0x78}, "#12345678"},
      {{0x42}, "-(R2)"},
      {{0x4F, 1, 2, 3, 4, 5, 6, 7, 8}, "#0102030405060708"},
      {{0x52, 0x13}, "(R1,R2*R3)"},
      {{0x52, 0xFE, 0x04}, "(PC,R2*#04)"},
      {{0x52, 0x1F, 0x01, 0x02, 0x03}, "(R1,R2*#010203)"},
      {{0x5E}, "SR"},
      {{0x5F}, "USP"},
      {{0x62, 0x05}, "+05(R2)"},
      {{0x62, 0xFE}, "-02(R2)"},
      {{0x62, 0x00}, "00(R2)"},
      {{0x72, 0x12, 0x34}, "+1234(R2)"},
      {{0x72, 0x80, 0x00}, "-8000(R2)"},
      {{0x82, 0x12, 0x34, 0x56, 0x78}, "+12345678(R2)"},
      {{0x8E, 0xFF, 0xFF, 0xFF, 0xFF}, "-00000001(SP)"},
      {{0x92, 0, 0, 0, 1, 0, 0, 0, 0}, "+0000000100000000(R2)"},
      {{0x92, 0x80, 0, 0, 0, 0, 0, 0, 0}, "-8000000000000000(R2)"},
      {{0xA2, 0x10}, "(R1,R2)"},
      {{0xA2, 0x15}, "+5(R1,R2)"},
      {{0xA2, 0x1F}, "-1(R1,R2)"},
      {{0xA2, 0x18}, "-8(R1,R2)"},
      {{0xAE, 0x12}, "12"},
      {{0xAF, 0x12}, "(12)"},
      {{0xB2, 0x3F, 0xFF}, "-001(R3,R2)"},
      {{0xB2, 0x17, 0xFF}, "+7FF(R1,R2)"},
      {{0xBE, 0x12, 0x34}, "1234"},
      {{0xBF, 0x12, 0x34}, "(1234)"},
      {{0xC0, 0x0F, 0xFF, 0xFF, 0xFF}, "-0000001(R0,R0)"},
      {{0xCD, 0xF0, 0x00, 0x00, 0x10}, "+0000010(PC,RD)"},
      {{0xCE, 0x12, 0x34, 0x56, 0x78}, "12345678"},
      {{0xCF, 0x12, 0x34, 0x56, 0x78}, "(12345678)"},
      {{0xD2, 0x18, 0, 0, 0, 0, 0, 0, 0}, "-800000000000000(R1,R2)"},
      {{0xD2, 0x10, 0, 0, 0, 0, 0, 0, 5}, "+000000000000005(R1,R2)"},
      {{0xDE, 1, 2, 3, 4, 5, 6, 7, 8}, "0102030405060708"},
      {{0xDF, 1, 2, 3, 4, 5, 6, 7, 8}, "(0102030405060708)"},
      {{0xE3}, "FP3"},
      {{0xF0}, "???"},
      {{0xFF}, "???"},
  };
  std::vector<Case> cases;
  for (const Mode& m : modes) {
    // 0x93 is MOVE (0x13) at .L, and 0x11 after the mode bytes is R1. The high nibble of a mode
    // byte is the mode. Register F of modes 1 to 4 takes an immediate of 1, 2, 4 or 8 bytes. Mode
    // 0 is a 4-bit quick immediate, so 0x08 is -8, which is FFFFFFF8 at .L.
    std::vector<uint8_t> bytes = {0x93};
    bytes.insert(bytes.end(), m.bytes.begin(), m.bytes.end());
    bytes.push_back(0x11);
    cases.push_back({bytes, "MOVE.L", std::string(m.text) + ",R1"});
  }
  Check(cases);
}

// Which modes each role takes, and the size a mode is shown at.
TEST(DisAsm, ModesByRoleAndSize) {
  // A quick immediate is sign-extended to the instruction's size: 0x0F is FF at .B and sixteen F
  // digits at .X.
  Check({
      // Quick immediates sign-extended to the instruction's size.
      {{0x13, 0x0F, 0x11}, "MOVE.B", "#FF,R1"},
      {{0x53, 0x08, 0x11}, "MOVE.W", "#FFF8,R1"},
      {{0xD3, 0x0F, 0x11}, "MOVE.X", "#FFFFFFFFFFFFFFFF,R1"},
      // ADD and SUB show their source at their own size.
      {{0x82, 0x0F, 0x11}, "ADD.L", "#FFFFFFFF,R1"},
      {{0x5C, 0x0F, 0x11}, "SUB.W", "#FFFF,R1"},
      // Immediates are no destination; their data is read all the same.
      {{0x93, 0x11, 0x07}, "MOVE.L", "R1,???"},
      {{0x93, 0x11, 0x2F, 0x12, 0x34}, "MOVE.L", "R1,???"},
      {{0x93, 0x11, 0x1F}, "MOVE.L", "R1,VOID"},
      // SR at .L and .X is a destination only where the instruction is made for it.
      {{0x93, 0x11, 0x5E}, "MOVE.L", "R1,SR"},
      {{0x53, 0x11, 0x5E}, "MOVE.W", "R1,CCR"},
      {{0x82, 0x11, 0x5E}, "ADD.L", "R1,???"},
      {{0x42, 0x11, 0x5E}, "ADD.W", "R1,CCR"},
      {{0x82, 0x5E, 0x11}, "ADD.L", "SR,R1"},
      {{0xC8, 0x5E}, "CLR.X", "SR"},
      {{0x0F, 0x04, 0x5E}, "SETEQ.B", "CCR"},
      // Address operands: no register, immediate, SR, USP or FP register.
      {{0x80, 0x11}, "JSR.X", "???"},
      {{0x80, 0x1F}, "JSR.X", "???"},
      {{0x80, 0x07}, "JSR.X", "???"},
      {{0x80, 0x5E}, "JSR.X", "???"},
      {{0x80, 0x5F}, "JSR.X", "???"},
      {{0x80, 0xE1}, "JSR.X", "???"},
      {{0x80, 0x3F, 1, 2, 3, 4}, "JSR.X", "???"},
      {{0x80, 0x32}, "JSR.X", "(R2)+"},
  });
}

// A PC-relative target counts from just after that operand's own displacement bytes: -02(PC) in 13
// 6F FE ends at 0x1003, giving 0x1001. Targets show 8 hex digits, so 0x10000100A shows as
// 0000100A.
TEST(DisAsm, TargetsOfPCRelativeOperands) {
  Check({
      {{0x13, 0x6F, 0xFE, 0x11}, "MOVE.B", "-02(PC),R1 {00001001}"},
      {{0x13, 0x7F, 0x00, 0x10, 0x11}, "MOVE.B", "+0010(PC),R1 {00001014}"},
      {{0x13, 0x11, 0x8F, 0xFF, 0xFF, 0xFF, 0xFA}, "MOVE.B", "R1,-00000006(PC) {00001001}"},
      {{0x13, 0x6F, 0x02, 0x7F, 0x00, 0x00}, "MOVE.B", "+02(PC),0000(PC) {00001005} {00001006}"},
      {{0x80, 0x9F, 0, 0, 0, 1, 0, 0, 0, 0}, "JSR.X", "+0000000100000000(PC) {0000100A}"},
  });
  // cpu68_DisAsmBytes shows each byte read as two hex digits followed by a blank.
  Open();
  Load(kAt, {0x13, 0x6F, 0xFE, 0x11});
  cpu68_DisAsmAddress = kAt;
  cpu68_DisAsm();
  EXPECT_EQ(cpu68_DisAsmBytes, "13 6F FE 11 ");
}

// Some operand patterns read under another name. LEA to -(SP) is PEA, and ADD or SUB of quick 1 is
// INC or DEC, though an #01 byte stays ADD. BITSET or BITCLR from SR to SR of bit 0, 1, 0x18 or
// 0x1F is SETC/SETV/SETE/SETS or the CLR forms. DIVS or DIVU with a repeated second operand is
// MODS or MODU, and a VOID third operand is dropped.
TEST(DisAsm, AlternativeMnemonics) {
  Check({
      {{0x40, 0x21, 0x4E}, "PEA.X", "(R1)"},
      {{0x02, 0x01, 0x11}, "INC.B", "R1"},
      {{0xC2, 0x01, 0x11}, "INC.X", "R1"},
      {{0x02, 0x1F, 0x01, 0x11}, "ADD.B", "#01,R1"},
      {{0x9C, 0x01, 0x11}, "DEC.L", "R1"},
      {{0x87, 0x00, 0x5E, 0x5E}, "SETC", ""},
      {{0x87, 0x01, 0x5E, 0x5E}, "SETV", ""},
      {{0x87, 0x1F, 0x18, 0x5E, 0x5E}, "SETE", ""},
      {{0x87, 0x1F, 0x1F, 0x5E, 0x5E}, "SETS", ""},
      {{0x47, 0x00, 0x5E, 0x5E}, "CLRC", ""},
      {{0x47, 0x01, 0x5E, 0x5E}, "CLRV", ""},
      {{0x47, 0x1F, 0x18, 0x5E, 0x5E}, "CLRE", ""},
      {{0x47, 0x1F, 0x1F, 0x5E, 0x5E}, "CLRS", ""},
      {{0x07, 0x00, 0x5E, 0x5E}, "BITCHG.X", "#0,SR,SR"},
      {{0x87, 0x02, 0x5E, 0x5E}, "BITSET.X", "#2,SR,SR"},
      {{0x87, 0x00, 0x5E, 0x11}, "BITSET.X", "#0,SR,R1"},
      {{0x0B, 0x11, 0x12, 0x12}, "MODS.B", "R1,R2"},
      {{0x4C, 0x11, 0x12, 0x12}, "MODU.W", "R1,R2"},
      {{0x0B, 0x11, 0x12, 0x1F}, "DIVS.B", "R1,R2"},
      {{0xD7, 0x11, 0x12, 0x1F}, "MULU.X", "R1,R2"},
      {{0x93, 0x3E, 0x11}, "POP.L", "R1"},
      {{0x93, 0x3D, 0x11}, "POPD.L", "R1"},
      {{0x93, 0x11, 0x4E}, "PUSH.L", "R1"},
      {{0x13, 0x11, 0x4D}, "PUSHD.B", "R1"},
      // A pop takes precedence over a push.
      {{0x93, 0x3E, 0x4E}, "POP.L", "-(SP)"},
      {{0x01, 0x8B, 0xE1, 0xE1}, "FPSQR", "FP1"},
      {{0x01, 0x8B, 0xE1, 0xE2}, "FPMUL", "FP1,FP2"},
      {{0x01, 0x80, 0xE1, 0xE1}, "INTTOFP", "FP1"},
      {{0x01, 0xA6, 0xE2, 0xE2}, "FPSINH", "FP2"},
      {{0x01, 0x88, 0xE2, 0xE2}, "FPADD", "FP2,FP2"},
  });
}

TEST(DisAsm, ExtensionPage) {
  // Set here so that COP #05 shows this name. COP #FF shows (Illegal) without any name set.
  cpu68_COPNames[5] = "Assemble";
  Check({
      {{0x01, 0x00, 0x05}, "TRAP", "#5"},
      {{0x01, 0x00, 0x0F}, "TRAP", "#F"},
      {{0x01, 0x00, 0x10}, "TRAP", "???"},
      {{0x01, 0x01, 0x05}, "COP", "#05 (Assemble)"},
      {{0x01, 0x01, 0xFF}, "COP", "#FF (Illegal)"},
      {{0x01, 0x02}, "STOP", ""},
      {{0x01, 0x03}, "ILLEGAL", ""},
      {{0x01, 0x04}, "RESET", ""},
      {{0x01, 0x05, 0x3F, 0, 0, 0, 0x10, 0x55}, "LINK", "#00000010,R5"},
      {{0x01, 0x05, 0x07, 0xE5}, "LINK", "#7,SP,R5"},
      {{0x01, 0x05, 0x08, 0x15}, "LINK", "#FFFFFFF8,R1,R5"},
      {{0x01, 0x05, 0x07, 0xF5}, "LINK", "#7,???,R5"},
      {{0x01, 0x05, 0x07, 0xEF}, "LINK", "#7,SP,???"},
      {{0x01, 0x05, 0x07, 0xEE}, "LINK", "#7,???"},
      {{0x01, 0x06, 0x55}, "UNLINK", "R5"},
      {{0x01, 0x06, 0x15}, "UNLINK", "R1,R5"},
      {{0x01, 0x07}, "RTS", ""},
      {{0x01, 0x08}, "RTE", ""},
      {{0x01, 0x09, 0x12, 0x34}, "RTD", "#1234"},
      {{0x01, 0x0A}, "RTR", ""},
      {{0x01, 0x0D, 0x21, 0x22}, "CLRBLK", "(R1),(R2)"},
      {{0x01, 0x0E, 0x11, 0x22, 0x23}, "SETBLK", "R1,(R2),(R3)"},
      {{0x01, 0x0F, 0x11, 0x22, 0x23}, "MOVEBLK", "R1,(R2),(R3)"},
      {{0x01, 0x0F, 0x11, 0x12, 0x23}, "MOVEBLK", "R1,???,(R3)"},
      {{0x01, 0x10, 0x11, 0x22}, "MMUSET", "R1,(R2)"},
      {{0x01, 0x11, 0x21, 0x12}, "MMUGET", "(R1),R2"},
      {{0x01, 0x12, 0x0F}, "MMUBITS", "#FF"},
      {{0x01, 0x13, 0x11, 0x12, 0x23}, "MMUALLOC", "R1,R2,(R3)"},
      {{0x01, 0x14, 0x11, 0x12}, "MMUINFO", "R1,R2"},
      {{0x01, 0x1F, 0x11}, "CPUREV", "R1"},
      {{0x01, 0x20, 0x11}, "GETCLOCK", "R1"},
      {{0x01, 0x21, 0x11}, "SETCLOCK", "R1"},
      {{0x01, 0x22, 0x11}, "SECONDS", "R1"},
      {{0x01, 0x23, 0x11}, "MILLISEC", "R1"},
      {{0x01, 0x24, 0x11}, "MICROSEC", "R1"},
      {{0x01, 0x25, 0x11}, "NANOSEC", "R1"},
      {{0x01, 0x26, 0x11}, "RANDOM", "R1"},
      {{0x01, 0x27, 0x11}, "RANDSEED", "R1"},
      {{0x01, 0x28, 0x11}, "SUSPEND", "R1"},
      {{0x01, 0x30, 0x11, 0x22}, "GPUSET", "R1,(R2)"},
      {{0x01, 0x31, 0x21, 0x12}, "GPUGET", "(R1),R2"},
      {{0x01, 0x32, 0x11, 0x12, 0x13}, "GPUCSET", "R1,R2,R3"},
      {{0x01, 0x33, 0x11, 0x12, 0x13}, "GPUCGET", "R1,R2,R3"},
      {{0x01, 0x34, 0x0F}, "GPUCHAR", "#FF"},
      {{0x01, 0x35}, "GPUCRSR", ""},
      {{0x01, 0x36, 0x11, 0x12}, "GPUCPLOT", "R1,R2"},
      {{0x01, 0x37, 0x11, 0x12, 0x13}, "GPUCHLIN", "R1,R2,R3"},
      {{0x01, 0x38, 0x11, 0x12, 0x13}, "GPUCVLIN", "R1,R2,R3"},
      {{0x01, 0x39, 0x11, 0x12, 0x13}, "GPUCSCRN", "R1,R2,R3"},
      {{0x01, 0x40, 0x0F, 0x12}, "GPUPLOT", "#FFFF,R2"},
      {{0x01, 0x41, 0x11, 0x12}, "GPULINE", "R1,R2"},
      {{0x01, 0x42, 0x11, 0x12}, "GPURECT", "R1,R2"},
      {{0x01, 0x43, 0x11, 0x12}, "GPUFRECT", "R1,R2"},
      {{0x01, 0x44, 0x11, 0x12}, "GPUOVAL", "R1,R2"},
      {{0x01, 0x45, 0x11, 0x12}, "GPUFOVAL", "R1,R2"},
      {{0x01, 0x46, 0x11, 0x12, 0x13}, "GPUSCRN", "R1,R2,R3"},
      {{0x01, 0x60, 0x11, 0x22}, "CORERUN", "R1,(R2)"},
      {{0x01, 0x61, 0x11}, "CORESTOP", "R1"},
      {{0x01, 0x62, 0x11}, "CORECONT", "R1"},
      {{0x01, 0x63, 0x11}, "CORENUM", "R1"},
      {{0x01, 0x64, 0x11, 0x12}, "CORESR", "R1,R2"},
      {{0x01, 0x80, 0x11, 0xE2}, "INTTOFP", "R1,FP2"},
      {{0x01, 0x81, 0xE1, 0x12}, "FPTOINT", "FP1,R2"},
      {{0x01, 0x83, 0x00, 0x03, 0x21}, "FPMOVEM", "<FP01>,(R1)"},
      {{0x01, 0x83, 0xC0, 0x01, 0x4E}, "FPPUSHM", "<FP0EF>"},
      {{0x01, 0x84, 0x21, 0x00, 0x03}, "FPMOVEM", "(R1),<FP01>"},
      {{0x01, 0x84, 0x3E, 0xFF, 0xFF}, "FPPOPM", "<FP0123456789ABCDEF>"},
      {{0x01, 0x90, 0xE1}, "FPCLR", "FP1"},
      {{0x01, 0x91, 0xE1}, "FPTST", "FP1"},
  });
}

// The floating-point operations of a source and a destination.
TEST(DisAsm, FloatingPointPairs) {
  const std::pair<uint8_t, const char*> ops[] = {
      {0x88, "FPADD"},   {0x89, "FPSUB"},   {0x8A, "FPCMP"},   {0x8B, "FPMUL"},   {0x8C, "FPDIV"},
      {0x8D, "FPMOD"},   {0x8E, "FPEXP"},   {0x8F, "FPLOG"},   {0x98, "FPTRUNC"}, {0x99, "FPFRAC"},
      {0x9A, "FPABS"},   {0x9B, "FPNEG"},   {0x9C, "FPRECIP"}, {0xA0, "FPSIN"},   {0xA1, "FPCOS"},
      {0xA2, "FPTAN"},   {0xA3, "FPASIN"},  {0xA4, "FPACOS"},  {0xA5, "FPATAN"},  {0xA6, "FPSINH"},
      {0xA7, "FPCOSH"},  {0xA8, "FPTANH"},  {0xA9, "FPASINH"}, {0xAA, "FPACOSH"}, {0xAB, "FPATANH"},
      {0xB0, "FPSQRT"},  {0xB1, "FPEXPN"},  {0xB2, "FPEXP2"},  {0xB3, "FPEXP10"}, {0xB4, "FPLOGN"},
      {0xB5, "FPLOG2"},  {0xB6, "FPLOG10"},
  };
  std::vector<Case> cases;
  // Source FP1 (0xE1) and destination FPF (0xEF) differ, which keeps every operation in its
  // two-operand form. With equal registers some of them read otherwise, as FPSQR shows.
  for (const auto& [code, name] : ops) cases.push_back({{0x01, code, 0xE1, 0xEF}, name, "FP1,FPF"});
  Check(cases);
}

// A byte that cannot be read shows as "--" and counts as 0xFF; decoding goes on.
TEST(DisAsm, UnreadableBytes) {
  Open();
  cpu68_DisAsmAddress = kMemoryEnd;
  cpu68_DisAsm();
  EXPECT_EQ(cpu68_DisAsmText, "???");
  EXPECT_EQ(cpu68_DisAsmBytes, "-- ");
  EXPECT_EQ(cpu68_DisAsmAddress, kMemoryEnd + 1);

  // An instruction cut off by the end of memory.
  Load(kMemoryEnd - 2, {0x93, 0x3F});
  cpu68_DisAsmAddress = kMemoryEnd - 2;
  cpu68_DisAsm();
  EXPECT_EQ(cpu68_DisAsmText, "MOVE.L   #FFFFFFFF,???");
  EXPECT_EQ(cpu68_DisAsmBytes, "93 3F -------- -- ");
  EXPECT_EQ(cpu68_DisAsmAddress, kMemoryEnd + 5);

  Load(kMemoryEnd - 1, {0x06});
  cpu68_DisAsmAddress = kMemoryEnd - 1;
  cpu68_DisAsm();
  EXPECT_EQ(cpu68_DisAsmText, "B??.B    04000001 {-1}");
}

// The second call starts where the first stopped: 00 is a one-byte NOP, and 01 07 is RTS. Its text
// and bytes hold that instruction alone. One byte past INT64_MAX the address wraps to INT64_MIN.
TEST(DisAsm, TheTextStartsAfreshAndTheAddressWraps) {
  Open();
  Load(kAt, {0x00, 0x01, 0x07});
  cpu68_DisAsmAddress = kAt;
  cpu68_DisAsm();
  cpu68_DisAsm();
  EXPECT_EQ(cpu68_DisAsmText, "RTS");
  EXPECT_EQ(cpu68_DisAsmBytes, "01 07 ");
  cpu68_DisAsmAddress = INT64_MAX;
  cpu68_DisAsm();
  EXPECT_EQ(cpu68_DisAsmAddress, INT64_MIN);
}

TEST(DisAsm, RegisterStoresReportTheirOperands) {
  Open();
  // MOVEM.L with mask 0x4003 to (R1) comes first, then FPMOVEM with mask 0x0003 to -(SP) at kAt +
  // 4. Each logs its operands under its code; 0x94 logs as 14 once the size bits are dropped.
  Load(kAt, {0x94, 0x40, 0x03, 0x21, 0x01, 0x83, 0x00, 0x03, 0x4E});
  LogCapture log;
  cpu68_DisAsmAddress = kAt;
  cpu68_DisAsm();
  cpu68_DisAsm();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"14: param1 = R01,SP", "14: param2 = (R1)", "83: param1 = FP01",
                                                   "83: param2 = -(SP)"}));
}

// The line holds the 10-digit address, the bytes, padding and the text. From width 109 up the text
// starts after column 52, and at 80 after column 37. At 60 the padding shrinks to three blanks. At
// 40 the bytes and the text are cut, and at 6 or less the address goes. Length stays 4 at every
// width.
TEST(DisAsmLine, FieldsByWidth) {
  Open();
  Load(kAt, {0x13, 0x6F, 0xFE, 0x11});
  const std::string text = "MOVE.B   -02(PC),R1 {00001001}";
  struct Width {
    int64_t width;
    std::string line;
  };
  const std::string head = "0000001000: 13 6F FE 11 ";
  const Width widths[] = {
      {139, head + std::string(52 - head.size(), ' ') + " " + text},
      {110, head + std::string(52 - head.size(), ' ') + " " + text},
      {109, head + std::string(52 - head.size(), ' ') + " " + text},
      {80, head + std::string(37 - head.size(), ' ') + " " + text},
      {60, head + "   " + " " + text},
      {40, "0000001000: 13 6F" + std::string(" ") + text.substr(0, 21)},
      {6, " " + text.substr(0, 4)},
      {-5, " "},
  };
  for (const Width& w : widths) {
    SCOPED_TRACE(w.width);
    const cpu68_DisAsmListing l = cpu68_DisAsmLine(kAt, w.width);
    EXPECT_EQ(std::string(l.Line.begin(), l.Line.end()), w.line);
    EXPECT_EQ(l.Length, 4);
  }
}

TEST(DisAsmLine, AddressesBeyond32Bits) {
  Open();
  const cpu68_DisAsmListing l = cpu68_DisAsmLine(0x123456789AB, 139);
  const std::string line(l.Line.begin(), l.Line.end());
  EXPECT_EQ(line.substr(0, 15), "23456789AB: -- ");
  EXPECT_EQ(line.substr(52), " ???");
  EXPECT_EQ(l.Length, 1);
}

}  // namespace

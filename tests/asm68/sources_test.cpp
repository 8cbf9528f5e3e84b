// Whole 68QV64 sources through the file assembler, with the encoder and the
// link phase's 68QV64 branch installed as the application installs them:
// bytes in memory, listing entries, link errors under their statements.
#include <algorithm>
#include <string>
#include <vector>

#include "asm68/statement_encoder.h"
#include "assembler/assembler_fixture.h"
#include "assembler/link_phase.h"
#include "cpu68/machine68.h"
#include "cpu68/names.h"

#include <gtest/gtest.h>

namespace {

using asmtest::Entries;
using asmtest::Listed;
using asmtest::Peek;
using asmtest::WithStatement;

using Bytes8 = std::vector<uint8_t>;

class Sources : public ::testing::Test {
 protected:
  void SetUp() override {
    asm_InstallAsm68();
    const char* names[] = {"", "source", "destination", "address", "register-list"};
    for (int i = 0; i < 5; ++i) cpu68_OperandNames[static_cast<size_t>(i)] = names[i];
  }
  void TearDown() override {
    asm_Asm68CommandHook = nullptr;
    asm_Link68Hook = nullptr;
  }

  static void Run(std::string_view source) {
    asmtest::Use("68QV64");
    asmtest::Assemble(source);
  }

  // The error entry framed under the statement's entry (quoted as the
  // listing quotes it, without blanks), "" when none.
  static std::string ErrorUnder(const std::string& quoted) {
    const std::vector<std::string> e = Entries();
    for (size_t i = 0; i < e.size(); ++i)
      if (e[i].ends_with("// " + quoted)) return i + 2 < e.size() && e[i + 1].empty() ? e[i + 2] : "";
    return "no such statement";
  }

  // The entry of the statement as the listing shows an instruction.
  static std::string Instruction(int64_t address, const std::string& hex, const std::string& text,
                                 const std::string& statement) {
    std::string code = hex;
    code.resize(51, ' ');
    return WithStatement(asmtest::Text(hex10bytes(address)) + ":  " + code + text, statement);
  }
};

TEST_F(Sources, LabelsForwardReferencesModulesAndData) {
  Run("CPU 68QV64\n"
      "ORG $1000\n"
      "LBL START\n"
      "MOVE.L #COUNT,R1     ; a forward immediate: patched in place\n"
      "LEA TABLE,R2         ; a forward address\n"
      "LBL LOOP\n"
      "MOVE.B (R2)+,R3\n"
      "DBNE R1,LOOP\n"
      "BRA DONE             ; a forward branch: assembled again\n"
      "JSR PRINT\n"
      "MDL PRINT\n"
      "RTS\n"
      "MDE\n"
      "MDL UNUSED\n"
      "NOP\n"
      "MDE\n"
      "LBL DONE\n"
      "WAIT\n"
      "EQU COUNT,5\n"
      "LBL TABLE\n"
      "DCD.W $1234,DONE\n"
      "DCD.L $11223344\n"
      "DCD.X -2\n");
  EXPECT_EQ(asm_errorCount, 0);
  const std::vector<std::string> expected = {
      Instruction(0x1000, "93 3F 00000005 11", "MOVE.L   #00000005,R1", "MOVE.L#COUNT,R1"),
      Instruction(0x1007, "40 CE 00001022 12", "LEA.X    00001022,R2", "LEATABLE,R2"),
      Instruction(0x100E, "13 32 13", "MOVE.B   (R2)+,R3", "MOVE.B(R2)+,R3"),
      Instruction(0x1011, "0A 15 FA", "DBNE.B   R1,0000100E {-6}", "DBNER1,LOOP"),
      Instruction(0x1014, "06 00 08", "BRA.B    0000101F {+8}", "BRADONE"),
      Instruction(0x1017, "80 CE 0000101D", "JSR.X    0000101D", "JSRPRINT"),
      // UNUSED is skipped: DONE follows PRINT's RTS.
      Instruction(0x101D, "01 07", "RTS", "RTS"),
      Instruction(0x101F, "06 00 FD", "WAIT", "WAIT"),
      // Data in big-endian order, a forward label among it.
      Instruction(0x1022, "1234 101F", "DCD.W    1234,101F", "DCD.W$1234,DONE"),
      Instruction(0x102A, "FFFFFFFFFFFFFFFE", "DCD.X    FFFFFFFFFFFFFFFE", "DCD.X-2"),
  };
  const std::vector<std::string> e = Entries();
  for (const std::string& line : expected) EXPECT_NE(std::find(e.begin(), e.end(), line), e.end()) << line;
  EXPECT_EQ(Peek(0x1022, 8), (Bytes8{0x12, 0x34, 0x10, 0x1F, 0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(asm_address, 0x1032);
}

TEST_F(Sources, AForwardFrameSizeIsPatchedBehindTheModeByte) {
  Run("CPU 68QV64\nORG $1000\nLINK #FRAME,SP,R6\nUNLINK SP,R6\nEQU FRAME,32");
  EXPECT_EQ(asm_errorCount, 0);
  EXPECT_EQ(Peek(0x1000, 11), (Bytes8{0x01, 0x05, 0x3F, 0, 0, 0, 0x20, 0xE6, 0x01, 0x06, 0xE6}));
}

TEST_F(Sources, AnAssembledProgramRunsOnTheCore) {
  Run("CPU 68QV64\n"
      "ORG $1000\n"
      "MOVE.L #0,R0\n"
      "MOVE.L #10,R1\n"
      "LEA TABLE,R2\n"
      "LBL LOOP\n"
      "ADD.W (R2)+,R0\n"
      "DEC.L R1\n"
      "BNE LOOP\n"
      "MOVE.L #$1234,R6\n"
      "JSR FRAMED\n"
      "PUSH.L R0\n"
      "POP.L R3\n"
      "LBL DONE\n"
      "WAIT\n"
      "LBL FRAMED\n"
      "LINK #16,R6\n"
      "MOVE.L #$77,(R6)      ; the frame lies above its register\n"
      "MOVE.L (R6),R7\n"
      "UNLINK R6\n"
      "RTS\n"
      "LBL TABLE\n"
      "DCD.W 1,2,3,4,5,6,7,8,9,$100\n");
  ASSERT_EQ(asm_errorCount, 0);
  const int64_t done = asm_FindSymbol("DONE").Value;
  cpu68_InitCore0();
  machine68::SetVectors();
  machine68::Reg(cpu68_SP) = machine68::kStack;
  machine68::Reg(cpu68_PC) = 0x1000;
  for (int n = 0; n < 1000 && machine68::Reg(cpu68_PC) != done; ++n) machine68::Step();
  ASSERT_EQ(machine68::Reg(cpu68_PC), done);
  EXPECT_EQ(machine68::Reg(cpu68_LastException), 0);
  EXPECT_EQ(machine68::Reg(0), 45 + 0x100);
  EXPECT_EQ(machine68::Reg(3), 45 + 0x100);
  EXPECT_EQ(machine68::Reg(7), 0x77);
  EXPECT_EQ(machine68::Reg(6), 0x1234);
  EXPECT_EQ(machine68::Reg(cpu68_SP), machine68::kStack);
}

TEST_F(Sources, AnOriginAboveTheMainMemoryMapsBlockThree) {
  Run("CPU 68QV64\nORG $2000000\nMOVE.W #$1234,R2\nNOP");
  EXPECT_EQ(asm_errorCount, 0);
  EXPECT_EQ(Peek(0x2000000, 6), (Bytes8{0x53, 0x2F, 0x12, 0x34, 0x12, 0x00}));
  EXPECT_EQ(asm_address, 0x2000006);
}

TEST_F(Sources, LinkErrorsGoUnderTheirStatements) {
  Run("CPU 68QV64\n"
      "ORG $1000\n"
      "MOVE.B #:B:BIG,R0\n"
      "MOVE.L :B:FAR(R1),R2\n"
      "MOVE.L :B:NEAR(R1),R2\n"
      "MOVE.L #NEVER,R3\n"
      "BRA.B AWAY\n"
      "EQU BIG,300\n"
      "EQU FAR,200\n"
      "EQU NEAR,-5\n"
      "ORG $1200\n"
      "LBL AWAY\n");
  EXPECT_EQ(ErrorUnder("MOVE.B#:B:BIG,R0"),
            "*** Linker Error: Symbol 'BIG' size (2 bytes) is greater than the reserved size (1 byte): \"BIG\"");
  // A displacement is read signed: 200 does not fit its byte, -5 does.
  EXPECT_EQ(ErrorUnder("MOVE.L:B:FAR(R1),R2"),
            "*** Linker Error: Symbol 'FAR' size (2 bytes) is greater than the reserved size (1 byte): \"FAR\"");
  EXPECT_EQ(ErrorUnder("MOVE.L:B:NEAR(R1),R2"), "");
  EXPECT_EQ(Peek(0x100A, 1), (Bytes8{0xFB}));
  EXPECT_EQ(ErrorUnder("MOVE.L#NEVER,R3"), "*** Linker Error: Symbol could not be resolved: \"NEVER\"");
  EXPECT_EQ(ErrorUnder("BRA.BAWAY"), "*** Illegal address for byte-branch: \"BRA.BAWAY\"");
  // The patch is written with its error too: the low byte of 300.
  EXPECT_EQ(Peek(0x1000, 4), (Bytes8{0x13, 0x1F, 0x2C, 0x10}));
  EXPECT_EQ(asm_errorCount, 4);
}

// A forward reference is stored only where its field, read as the core reads
// it, gives the value back: the same statement written after the definition
// would load that value or be refused, never load another one.
TEST_F(Sources, AForwardValueTheFieldCannotGiveBackIsALinkError) {
  const char* const negative = "' must not be negative (its field is read without sign)";
  const struct {
    std::string statement;
    std::string error;      // under its entry, "" when none
    Bytes8 bytes;           // from $1000 on, when it links
  } cases[] = {
      // Immediates of 1, 2 and 4 bytes and addresses are read zero-extended.
      {"MOVE #NEG1,R1", std::string("*** Linker Error: Symbol 'NEG1") + negative + ": \"NEG1\"", {}},
      {"MOVE.L #:B:NEG1,R2", std::string("*** Linker Error: Symbol 'NEG1") + negative + ": \"NEG1\"", {}},
      {"MOVE FWDADR,R4", std::string("*** Linker Error: Symbol 'FWDADR") + negative + ": \"FWDADR\"", {}},
      {"MOVE :X:FWDADR,R4", std::string("*** Linker Error: Symbol 'FWDADR") + negative + ": \"FWDADR\"", {}},
      {"LINK #NEG1,R5", std::string("*** Linker Error: Symbol 'NEG1") + negative + ": \"NEG1\"", {}},
      {"MOVE.B #:B:BIG,R0", "*** Linker Error: Symbol 'BIG' size (2 bytes) is greater than the reserved size (1 byte): \"BIG\"",
       {}},
      // An 8-byte immediate is read whole, a displacement sign-extended.
      {"MOVE #:X:NEG1,R1", "", {0xD3, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x11}},
      {"MOVE.L :B:NEG1(R1),R2", "", {0x93, 0x61, 0xFF, 0x12}},
      {"MOVE.L #TOP,R1", "", {0x93, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0x11}},
      {"MOVE.L #:W:BIG,R1", "", {0x93, 0x2F, 0x01, 0x2C, 0x11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    Run(std::string("CPU 68QV64\nORG $1000\n") + c.statement +
        "\nEQU NEG1,-1\nEQU FWDADR,-2\nEQU TOP,$FFFFFFFF\nEQU BIG,300\n");
    std::string quoted = c.statement;
    std::erase(quoted, ' ');
    EXPECT_EQ(ErrorUnder(quoted), c.error);
    EXPECT_EQ(asm_errorCount, c.error.empty() ? 0 : 1);
    if (!c.bytes.empty()) {
      EXPECT_EQ(Peek(0x1000, c.bytes.size()), c.bytes);
    }
  }
}

// Without a width prefix nothing says in which width a value below -8 is
// meant: refused when it is known, and refused the same way in the link
// phase when it was not, though an 8-byte field would hold it.
TEST_F(Sources, AForwardImmediateWithoutWidthIsRefusedAsWhenKnown) {
  const char* const kSource = "*** Illegal adressing-mode for source";
  const struct {
    std::string statement;
    const char* value;
    const char* error;  // "" when none
  } cases[] = {
      {"MOVE.B #V,R0", "-9", kSource},
      {"MOVE #V,R1", "-$8000", kSource},
      {"ADD.L #V+1,R2", "-10", kSource},
      {"MOVE.B #V,R0", "-8", ""},
      {"MOVE #:X:V,R1", "-9", ""},
      {"MOVE.L #V,R1", "9", ""},
  };
  for (const auto& c : cases) {
    for (const bool forward : {false, true}) {
      SCOPED_TRACE(c.statement + " with V = " + c.value + (forward ? " (forward)" : " (known)"));
      const std::string equate = std::string("EQU V,") + c.value + "\n";
      Run("CPU 68QV64\n@UNRESOLVED64\nORG $1000\n" +
          (forward ? c.statement + "\n" + equate : equate + c.statement + "\n"));
      std::string quoted = c.statement;
      std::erase(quoted, ' ');
      // The link phase quotes the statement between double quotes.
      const std::string shown = forward ? "\"" + quoted + "\"" : quoted;
      EXPECT_EQ(ErrorUnder(quoted), *c.error == '\0' ? "" : c.error + (": " + shown));
      EXPECT_EQ(asm_errorCount, *c.error == '\0' ? 0 : 1);
    }
  }
}

}  // namespace

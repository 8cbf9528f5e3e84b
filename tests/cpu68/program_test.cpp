// Whole programs, assembled by hand, run to STOP.
#include <gtest/gtest.h>

#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

TEST(Programs, LoopWithASubroutine) {
  const LogCapture log;
  Open();
  // The sum of the squares of 10 down to 1, each squared by a subroutine.
  Load(kCode, {
                  0xD3, 0x00, R(0),              // 1000 MOVE.X #0,R0
                  0xD3, Imm8, 10, R(1),          // 1003 MOVE.X #0A,R1
                  0xD3, R(1), R(2),              // 1007 loop: MOVE.X R1,R2
                  0x06, 0x01, 0x0B,              // 100A BSR.B square
                  0xC2, R(2), R(0),              // 100D ADD.X R2,R0
                  0xDC, Quick(1), R(1),          // 1010 SUB.X #1,R1
                  0x06, 0x05, 0xF1,              // 1013 BNE.B loop
                  0x01, 0x02,                    // 1016 STOP
                  0xD7, R(2), R(2), Void,        // 1018 square: MULU.X R2,R2
                  0x01, 0x07,                    // 101C RTS
              });
  EXPECT_EQ(cpu68_Run(), 2 + 10 * 7 + 1);
  EXPECT_EQ(Reg(0), 385);
  EXPECT_EQ(Reg(1), 0);
  EXPECT_EQ(Reg(cpu68_SP), kStack);
  EXPECT_EQ(Reg(cpu68_Level), 1);
  EXPECT_EQ(Reg(cpu68_LastException), 0);
}

TEST(Programs, TableCopy) {
  const LogCapture log;
  Open();
  for (int i = 0; i < 64; ++i) mmu_SetByte(0x3000 + i, 0xA0 ^ i, true);
  Load(kCode, {
                  0x40, 0xBE, 0x30, 0x00, R(1),  // 1000 LEA.X $3000,R1
                  0x40, 0xBE, 0x40, 0x00, R(2),  // 1005 LEA.X $4000,R2
                  0x53, Imm8, 15, R(3),          // 100A MOVE.W #0F,R3
                  0x93, PostInc(1), PostInc(2),  // 100E loop: MOVE.L (R1)+,(R2)+
                  0x4A, 0x31, 0xFF, 0xF9,        // 1011 DBF.W R3,loop
                  0x01, 0x02,                    // 1015 STOP
              });
  EXPECT_EQ(cpu68_Run(), 3 + 16 * 2 + 1);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Peek(0x4000 + i), 0xA0 ^ i) << i;
  EXPECT_EQ(Peek(0x4040), 0);
  EXPECT_EQ(Reg(1), 0x3040);
  EXPECT_EQ(Reg(2), 0x4040);
  EXPECT_EQ(Reg(3), 0xFFFF);
}

TEST(Programs, BubbleSortOfWords) {
  const LogCapture log;
  Open();
  const uint16_t data[8] = {0x0300, 0x0007, 0xFFFF, 0x1234, 0x0000, 0x0007, 0x8000, 0x0001};
  for (int i = 0; i < 8; ++i) mmu_SetWord(0x3000 + 2 * i, data[i], true);
  Load(kCode, {
                  0xD3, Quick(7), R(4),          // 1000 MOVE.X #7,R4
                  0x40, 0xBE, 0x30, 0x00, R(1),  // 1003 outer: LEA.X $3000,R1
                  0xD3, R(4), R(5),              // 1008 MOVE.X R4,R5
                  0x53, Ind(1), R(2),            // 100B inner: MOVE.W (R1),R2
                  0x53, 0x61, 0x02, R(3),        // 100E MOVE.W 02(R1),R3
                  0x49, R(2), R(3),              // 1012 CMP.W R2,R3
                  0x06, 0x02, 0x07,              // 1015 BCC.B noswap
                  0x53, R(3), Ind(1),            // 1018 MOVE.W R3,(R1)
                  0x53, R(2), 0x61, 0x02,        // 101B MOVE.W R2,02(R1)
                  0xC2, Quick(2), R(1),          // 101F noswap: ADD.X #2,R1
                  0xDC, Quick(1), R(5),          // 1022 SUB.X #1,R5
                  0x06, 0x05, 0xE3,              // 1025 BNE.B inner
                  0xDC, Quick(1), R(4),          // 1028 SUB.X #1,R4
                  0x06, 0x05, 0xD5,              // 102B BNE.B outer
                  0x01, 0x02,                    // 102E STOP
              });
  cpu68_Run();
  const uint16_t sorted[8] = {0x0000, 0x0001, 0x0007, 0x0007, 0x0300, 0x1234, 0x8000, 0xFFFF};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mmu_GetWord(0x3000 + 2 * i, true), sorted[i]) << i;
  EXPECT_EQ(Reg(4), 0);
  EXPECT_EQ(Reg(cpu68_LastException), 0);
}

TEST(Programs, SavedRegistersSurviveASubroutineThroughPushmAndPopm) {
  const LogCapture log;
  Open();
  Reg(3) = 0x33;
  Reg(4) = 0x44;
  Load(kCode, {
                  0x80, 0xBE, 0x20, 0x00,        // 1000 JSR.X $2000
                  0x01, 0x02,                    // 1004 STOP
              });
  Load(0x2000, {
                   0xD4, 0x00, 0x18, PreDec(14),  // 2000 PUSHM.X <R34>
                   0xD3, Quick(-1), R(3),         // 2004 MOVE.X #-1,R3
                   0xD3, Quick(-1), R(4),         // 2007 MOVE.X #-1,R4
                   0xD5, PostInc(14), 0x00, 0x18, // 200A POPM.X <R34>
                   0x01, 0x07,                    // 200E RTS
               });
  EXPECT_EQ(cpu68_Run(), 7);
  EXPECT_EQ(Reg(3), 0x33);
  EXPECT_EQ(Reg(4), 0x44);
  EXPECT_EQ(Reg(cpu68_SP), kStack);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 6);
}

}  // namespace

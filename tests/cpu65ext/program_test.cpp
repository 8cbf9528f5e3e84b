// A small 65QV24 program: 10! by a multiply loop over a long counter in the
// direct page, an exchange, and a vector add that doubles the result.
#include <gtest/gtest.h>

#include "cpu65ext/ext_machine.h"

namespace {

TEST(ExtProgram, FactorialDoubledRunsToStp) {
  machine65::Open(cpu_Type65QV24);
  machine65::Load(0x1000, {
                              0x42, 0xA1, 0x01, 0x00, 0x00, 0x00,  // LDA.L #1
                              0x42, 0xA0, 0x0A, 0x00, 0x00, 0x00,  // LDX.L #10
                              0x42, 0x94, 0x10,                    // STX.L $10
                              0xDB, 0x68, 0x10,                    // loop: MUL.L $10
                              0xCB, 0xF5, 0x10,                    // DEC.L $10
                              0xD0, 0xF8,                          // BNE loop
                              0x42, 0x95, 0x20,                    // STA.L $20
                              0x42, 0x38,                          // XAX.L
                              0x18,                                // CLC
                              0xDB, 0x3A, 0x40, 0x20, 0x20, 0x23,  // ADC.V $40,$20,$20,$23
                              0x42, 0x40,                          // STP
                          });
  cpu65_PC = 0x1000;
  const machine65::RunResult r = machine65::RunUntilSelfLoop(1000);
  // STP leaves the PC on its own prefix, which the runner also sees as a loop.
  EXPECT_NE(r.stop, machine65::Stop::Limit);
  EXPECT_FALSE(cpu65_Running.load());
  EXPECT_EQ(r.instructions, 3 + 10 * 3 + 5);
  // 10! = $375F00, now in Z:Y:X; C:B:A holds the last product's upper half.
  EXPECT_EQ(machine65::Differences({.A = 0, .B = 0, .C = 0, .X = 0x00, .Y = 0x5F, .Z = 0x0037, .PC = 0x1023}), "");
  EXPECT_EQ(machine65::MemoryDifferences({{0x10, 0}, {0x11, 0}, {0x12, 0}, {0x13, 0},
                                          {0x20, 0x00}, {0x21, 0x5F}, {0x22, 0x37}, {0x23, 0x00},
                                          {0x40, 0x00}, {0x41, 0xBE}, {0x42, 0x6E}, {0x43, 0x00}}),
            "");
}

}  // namespace

namespace {

// Prefixed instructions in the run loop, which hands each to its handler on
// the globals: a sum of four words through an index, a long call and return
// around it, and a vector fill, ended by the 65QV24 STP.
TEST(ExtProgramInTheRunLoop, SumsWordsThroughALongCall) {
  machine65::Open(cpu_Type65QV24);
  machine65::Load(0x2000, {0x01, 0x10, 0x02, 0x20, 0x03, 0x30, 0x04, 0x40});
  machine65::Load(0x1000, {
                              0x42, 0xA3, 0x00, 0x00,  // LDA.W #0
                              0xA2, 0x00,              // LDX #0
                              0x22, 0x00, 0x11, 0x00,  // loop: JSL add
                              0xE8, 0xE8,              // INX, INX
                              0xE0, 0x08,              // CPX #8
                              0xD0, 0xF6,              // BNE loop
                              0x42, 0x97, 0x30,        // STA.W $30
                              0xDB, 0x0A, 0x40, 0x43,  // STB.V $40,$43: A into $40-$43
                              0x42, 0x40,              // STP
                          });
  machine65::Load(0x1100, {
                              0x18,                    // add: CLC
                              0x42, 0x6E, 0x00, 0x20,  // ADC.W $2000,X
                              0x6B,                    // RTL
                          });
  cpu65_S = 0x01FF;
  cpu65_PC = 0x1000;
  const machine65::RunResult r = machine65::RunLoopUntilSelfLoop(1000);
  EXPECT_EQ(r.stop, machine65::Stop::Stopped);
  EXPECT_EQ(machine65::Differences({.A = 0x0A, .B = 0xA0, .X = 8, .S = 0x01FF, .PC = 0x1017}), "");
  EXPECT_EQ(machine65::MemoryDifferences({{0x30, 0x0A}, {0x31, 0xA0}, {0x40, 0x0A}, {0x43, 0x0A}}), "");
}

}  // namespace

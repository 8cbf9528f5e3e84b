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

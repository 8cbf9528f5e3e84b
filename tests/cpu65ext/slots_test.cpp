// The slot descriptions of pages 1 to 3: registers that fit the width, and a
// handler for every instruction on the 65QV24 only.
#include <gtest/gtest.h>

#include "cpu65/opcode_table.h"
#include "cpu65ext/ext_handlers.h"
#include "cpu65ext/ext_slots.h"
#include "cpu65/machine65.h"

namespace {

using Op = cpu65_ExtOp;
using R = cpu65_ExtReg;

int widthOf(R reg) {
  switch (reg) {
    case R::A: case R::B: case R::X: case R::Y: return 1;
    case R::C: case R::Z: case R::BA: case R::YX: return 2;
    case R::CBA: case R::ZYX: return 4;
    case R::None: break;
  }
  return 0;
}

// The width of each description matches its registers, so no slot reads a
// register at one width and flags it at another.
TEST(ExtSlots, RegistersMatchTheWidth) {
  for (size_t i = 0; i < cpu65_ExtSlots.size(); ++i) {
    const cpu65_ExtSlot& s = cpu65_ExtSlots[i];
    if (s.Reg != R::None) {
      EXPECT_EQ(widthOf(s.Reg), s.Width) << std::hex << "slot $" << i + 0x100;
    }
    if (s.Reg2 != R::None) {
      EXPECT_EQ(widthOf(s.Reg2), s.Width) << std::hex << "slot $" << i + 0x100;
    }
  }
}

TEST(ExtSlots, EveryInstructionHasAHandlerOnType5Only) {
  machine65::Open(cpu_Type65QV24);
  for (int slot = 0x100; slot < 0x400; ++slot) {
    const bool empty = slot >= 0x380 || cpu65_ExtSlots[static_cast<size_t>(slot - 0x100)].Op == Op::None;
    EXPECT_EQ(cpu65_OpHandler[static_cast<size_t>(slot)] == cpu65_NOP, empty) << std::hex << "slot $" << slot;
  }
  machine65::Open(cpu_Type65816);
  for (int slot = 0x100; slot < 0x400; ++slot)
    EXPECT_EQ(cpu65_OpHandler[static_cast<size_t>(slot)], cpu65_NOP) << std::hex << "slot $" << slot;
}

}  // namespace

// The slot descriptions against the rows that the assemblers and the
// disassembler read: every slot's operand form, and its operation, width and
// registers spelt back as the sized mnemonic.
#include <gtest/gtest.h>

#include <string>

#include "cpu65/opcode_rows_ext.h"
#include "cpu65/opcode_table.h"
#include "cpu65ext/ext_handlers.h"
#include "cpu65ext/ext_slots.h"
#include "cpu65/machine65.h"

namespace {

using Op = cpu65_ExtOp;
using F = cpu65_ExtForm;
using R = cpu65_ExtReg;

struct FormText {
  std::string_view Prefix, Suffix;
  uint8_t Code;
};

FormText textOf(F form) {
  switch (form) {
    case F::Impl: return {"", "", 0};
    case F::Imm8: return {"#", "", 1};
    case F::Imm16: return {"#", "", 2};
    case F::Imm32: return {"#", "", 4};
    case F::Dp: return {"", "", 1};
    case F::DpX: return {"", ",X", 1};
    case F::DpY: return {"", ",Y", 1};
    case F::Abs: return {"", "", 2};
    case F::AbsX: return {"", ",X", 2};
    case F::AbsY: return {"", ",Y", 2};
    case F::Long: return {"", "", 3};
    case F::LongX: return {"", ",X", 3};
    case F::DpInd: return {"(", ")", 1};
    case F::DpIndX: return {"(", "),X", 1};
    case F::DpIndLong: return {"[", "]", 1};
    case F::DpIndLongX: return {"[", "],X", 1};
    case F::AbsInd: return {"(", ")", 2};
    case F::AbsIndX: return {"(", "),X", 2};
    case F::AbsIndLong: return {"[", "]", 2};
    case F::AbsIndLongX: return {"[", "],X", 2};
    case F::Vec2: return {"", "", 32};
    case F::Vec3: return {"", "", 33};
    case F::Vec4: return {"", "", 34};
  }
  return {"?", "?", 255};
}

char letterOf(R reg) {
  switch (reg) {
    case R::A: case R::BA: case R::CBA: return 'A';
    case R::X: case R::YX: case R::ZYX: return 'X';
    case R::B: return 'B';
    case R::Y: return 'Y';
    case R::C: return 'C';
    case R::Z: return 'Z';
    case R::None: break;
  }
  return '?';
}

int widthOf(R reg) {
  switch (reg) {
    case R::A: case R::B: case R::X: case R::Y: return 1;
    case R::C: case R::Z: case R::BA: case R::YX: return 2;
    case R::CBA: case R::ZYX: return 4;
    case R::None: break;
  }
  return 0;
}

// The sized mnemonic that a description stands for.
std::string mnemonicOf(const cpu65_ExtSlot& s) {
  const std::string size = s.Width == 1 ? ".B" : s.Width == 2 ? ".W" : s.Width == 4 ? ".L" : "?";
  const char r = letterOf(s.Reg);
  const bool accumulator = r == 'A';
  switch (s.Op) {
    case Op::None: return "???";
    case Op::Load: return std::string("LD") + r + size;
    case Op::Store: return std::string("ST") + r + size;
    case Op::StoreZero: return "STZ" + size;
    case Op::Ora: return "ORA" + size;
    case Op::And: return "AND" + size;
    case Op::Eor: return "EOR" + size;
    case Op::Adc: return "ADC" + size;
    case Op::Sbc: return "SBC" + size;
    case Op::Compare: return (accumulator ? std::string("CMP") : std::string("CP") + r) + size;
    case Op::Asl: return "ASL" + size;
    case Op::Lsr: return "LSR" + size;
    case Op::Rol: return "ROL" + size;
    case Op::Ror: return "ROR" + size;
    case Op::Inc: return (r == 'X' ? "INX" : "INC") + size;
    case Op::Dec: return (r == 'X' ? "DEX" : "DEC") + size;
    case Op::Exchange: return std::string("X") + r + letterOf(s.Reg2) + size;
    case Op::Push: return std::string("PH") + r + size;
    case Op::Pull: return std::string("PL") + r + size;
    case Op::Mul: return "MUL" + size;
    case Op::Div: return "DIV" + size;
    case Op::Wait: return "WAI";
    case Op::Stop: return "STP";
    case Op::Jump: return "JMP" + size;
    case Op::Call: return "JSR" + size;
    case Op::CallLong: return "JSR" + size;
    case Op::VecMove: return "MOV.V";
    case Op::VecZero: return "STZ.V";
    case Op::VecFill: return "STB.V";
    case Op::VecRotate: return "ROL.V";
    case Op::VecAdd: return "ADC.V";
    case Op::VecSubtract: return "SBC.V";
  }
  return "?";
}

TEST(ExtSlots, FormsAgreeWithTheRowsOfAllThreePages) {
  for (int slot = 0x100; slot < 0x400; ++slot) {
    const cpu65_ExtRow& row = cpu65_ExtOpcodeRows[static_cast<size_t>(slot - 0x100)];
    const cpu65_ExtSlot s =
        slot < 0x380 ? cpu65_ExtSlots[static_cast<size_t>(slot - cpu65_ExtFirstSlot)] : cpu65_ExtSlot{};
    const FormText form = textOf(s.Form);
    EXPECT_EQ(row.Prefix, form.Prefix) << std::hex << "slot $" << slot;
    EXPECT_EQ(row.Suffix, form.Suffix) << std::hex << "slot $" << slot;
    EXPECT_EQ(row.OperandCode, form.Code) << std::hex << "slot $" << slot;
    const std::string rowName = row.MnemonicSized.empty() ? "???" : std::string(row.MnemonicSized);
    EXPECT_EQ(rowName, mnemonicOf(s)) << std::hex << "slot $" << slot;
  }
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

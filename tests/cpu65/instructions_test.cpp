// Page-0 instructions as a table: code at $1000, registers and memory before,
// the same after the given number of instructions.
#include <gtest/gtest.h>

#include "machine65.h"

namespace {

using namespace machine65::flags;

using machine65::Case;

// Each Case is run by RunCase from the tables below: name, processor type, code, state before,
// state after and an optional instruction count.
class Instruction : public ::testing::TestWithParam<Case> {};

TEST_P(Instruction, ChangesRegistersAndMemory) { machine65::RunCase(GetParam()); }

// Decimal: $99 + 1 gives $00 with C and Z, and $00 - 1 gives $99 with C clear (borrow) and N from
// bit 7. Binary $7F + 1 gives $80, setting N and V. CMP $10 with $11 gives N and clear C, while V
// is left as it was. ROR of $01 with C clear gives 0: C takes the old bit 0 and N the old carry.
// BIT immediate sets only Z. TSB with no common bits sets Z and writes $F0 | $0F = $FF.
const Case kAlu[] = {
    // Decimal mode applies to ADC and SBC.
    {"AdcDecimalCarriesOut", 4, {0x69, 0x01}, {.A = 0x99, .P = D}, {}, {.A = 0x00, .P = P0 | D | Z | C}},
    {"AdcDecimalCarriesIntoTens", 4, {0x69, 0x01}, {.A = 0x09, .P = D}, {}, {.A = 0x10, .P = P0 | D}},
    {"SbcDecimalBorrowsFromTens", 4, {0xE9, 0x01}, {.A = 0x10, .P = D | C}, {}, {.A = 0x09, .P = P0 | D | C}},
    {"SbcDecimalBelowZero", 4, {0xE9, 0x01}, {.A = 0x00, .P = D | C}, {}, {.A = 0x99, .P = P0 | D | N}},
    {"AdcBinaryOverflow", 0, {0x69, 0x01}, {.A = 0x7F, .P = 0}, {}, {.A = 0x80, .P = P0 | N | V}},
    {"SbcBinaryBorrow", 0, {0xE9, 0x01}, {.A = 0x00, .P = C}, {}, {.A = 0xFF, .P = P0 | N}},
    {"CmpEqual", 0, {0xC9, 0x10}, {.A = 0x10, .P = 0}, {}, {.A = 0x10, .P = P0 | Z | C}},
    {"CmpLess", 0, {0xC9, 0x11}, {.A = 0x10, .P = V}, {}, {.A = 0x10, .P = P0 | N | V}},
    {"AslAccumulator", 0, {0x0A}, {.A = 0x80, .P = 0}, {}, {.A = 0x00, .P = P0 | Z | C}},
    {"RorAccumulatorWithCarry", 0, {0x6A}, {.A = 0x01, .P = C}, {}, {.A = 0x80, .P = P0 | N | C}},
    {"LsrClearsN", 0, {0x4A}, {.A = 0xFF, .P = N}, {}, {.A = 0x7F, .P = P0 | C}},
    {"IncDirectWrapsToZero", 0, {0xE6, 0x40}, {.P = 0}, {{0x40, 0xFF}}, {.P = P0 | Z}, {{0x40, 0x00}}},
    {"DecDirectWrapsToFF", 0, {0xC6, 0x40}, {.P = 0}, {{0x40, 0x00}}, {.P = P0 | N}, {{0x40, 0xFF}}},
    {"IncAbsoluteWrapsToZero", 0, {0xEE, 0x00, 0x20}, {}, {{0x2000, 0xFF}}, {.P = P0 | Z}, {{0x2000, 0}}},
    {"RolAbsoluteThroughCarry", 0, {0x2E, 0x00, 0x20}, {.P = C}, {{0x2000, 0x40}}, {.P = P0 | N}, {{0x2000, 0x81}}},
    {"RorAbsoluteNIsOldCarry", 0, {0x6E, 0x00, 0x20}, {.P = 0}, {{0x2000, 0x01}}, {.P = P0 | Z | C}, {{0x2000, 0}}},
    {"BitImmediateSetsOnlyZ", 2, {0x89, 0x80}, {.A = 0x01, .P = V}, {}, {.P = P0 | V | Z}},
    {"BitDirectCopiesBits7And6", 0, {0x24, 0x40}, {.A = 0x01, .P = 0}, {{0x40, 0xC0}}, {.P = P0 | N | V | Z}},
    {"TsbNoCommonBits", 2, {0x04, 0x40}, {.A = 0x0F, .P = 0}, {{0x40, 0xF0}}, {.P = P0 | Z}, {{0x40, 0xFF}}},
    {"TrbNoCommonBits", 2, {0x14, 0x40}, {.A = 0x0F, .P = 0}, {{0x40, 0xF0}}, {.P = P0 | Z}, {{0x40, 0xF0}}},
    {"CpxImmediate", 0, {0xE0, 0x05}, {.X = 0x06, .P = 0}, {}, {.P = P0 | C}},
    {"LdyAbsoluteX", 0, {0xBC, 0x00, 0x20}, {.X = 0x03}, {{0x2003, 0x80}}, {.Y = 0x80, .P = P0 | N}},
    {"StzAbsoluteX", 2, {0x9E, 0x00, 0x20}, {.X = 0x01}, {{0x2001, 0x55}}, {}, {{0x2001, 0x00}}},
};
INSTANTIATE_TEST_SUITE_P(Alu, Instruction, ::testing::ValuesIn(kAlu),
                         [](const auto& info) { return std::string(info.param.name); });

// Indirect (dp) with D = $0300 and operand $FF reads the low byte at $03FF and the high byte at
// $0300, giving $1234. (dp,X) with $F0 + $20 wraps to $10. On type 4, D = $04F0 + $F0 = $05E0 is
// not wrapped. With E set, abs,X indexes by Y:X = $0101, so $FFFF + $0101 wraps in bank 0 to
// $0100. Long,X adds Z:Y:X = $010000, while abs,Y and (dp),Y use Y alone. [dp],Y carries into the
// bank: $01FFFF + 2 = $020001.
const Case kAddressing[] = {
    // Direct-page pointers and indexes wrap inside the page.
    {"DPIndirectHighByteWraps", 2, {0xB2, 0xFF}, {.D = 0x0300}, {{0x03FF, 0x34}, {0x0300, 0x12}, {0x1234, 0x77}},
     {.A = 0x77}},
    {"DPIndexedIndirectWraps", 0, {0xA1, 0xF0}, {.X = 0x20}, {{0x10, 0x00}, {0x11, 0x30}, {0x3000, 0x66}},
     {.A = 0x66}},
    {"DirectXWrapsInPage", 0, {0xB5, 0xF0}, {.X = 0x20, .D = 0x0400}, {{0x0410, 0x42}}, {.A = 0x42}},
    {"DirectOffsetNotWrapped", 4, {0xA5, 0xF0}, {.D = 0x04F0}, {{0x05E0, 0x43}}, {.A = 0x43}},
    {"AbsoluteXWrapsInBank", 4, {0xBD, 0xFF, 0xFF}, {.X = 1, .DBR = 0x020000}, {{0x020000, 0x11}}, {.A = 0x11}},
    {"AbsoluteXWideIndexWithE", 4, {0xBD, 0xFF, 0xFF}, {.X = 1, .Y = 1, .E = 1}, {{0x0100, 0x22}}, {.A = 0x22}},
    {"AbsoluteYIgnoresE", 4, {0xB9, 0x00, 0x20}, {.X = 5, .Y = 1, .E = 1}, {{0x2001, 0x33}}, {.A = 0x33}},
    {"DPIndirectYIgnoresE", 4, {0xB1, 0x10}, {.X = 5, .Y = 1, .E = 1}, {{0x10, 0x00}, {0x11, 0x20}, {0x2001, 0x34}},
     {.A = 0x34}},
    {"LongXAddsZWithE", 4, {0xBF, 0x00, 0x20, 0x00}, {.X = 0, .Y = 0, .Z = 1, .E = 1}, {{0x012000, 0x44}},
     {.A = 0x44}},
    {"LongXOnlyXWithoutE", 4, {0xBF, 0x00, 0x20, 0x00}, {.X = 2, .Y = 9, .Z = 1, .E = 0}, {{0x2002, 0x45}},
     {.A = 0x45}},
    {"DPIndirectLongY", 4, {0xB7, 0x10}, {.Y = 2}, {{0x10, 0xFF}, {0x11, 0xFF}, {0x12, 0x01}, {0x020001, 0x46}},
     {.A = 0x46}},
    {"StackRelative", 4, {0xA3, 0x02}, {.S = 0x01F0}, {{0x01F2, 0x47}}, {.A = 0x47}},
    {"StackRelativeIndirectY", 4, {0xB3, 0x02}, {.Y = 1, .S = 0x01F0, .DBR = 0x010000},
     {{0x01F2, 0x00}, {0x01F3, 0x30}, {0x013001, 0x48}}, {.A = 0x48}},
    {"AbsoluteUsesDataBank", 4, {0xAD, 0x00, 0x20}, {.DBR = 0x030000}, {{0x032000, 0x49}}, {.A = 0x49}},
    {"DirectYForLdx", 0, {0xB6, 0xFF}, {.Y = 0x02}, {{0x01, 0x4A}}, {.X = 0x4A}},
};
INSTANTIATE_TEST_SUITE_P(Addressing, Instruction, ::testing::ValuesIn(kAddressing),
                         [](const auto& info) { return std::string(info.param.name); });

// TXS replaces only S's low byte: $01F0 with X = $30 gives $0130. TCS builds S = $010203 from C,
// B, A. TCD shifts C up 8 bits ($0012 → $001200), and TDC shifts it back. REP $FF leaves only P0,
// and SEP $C3 sets N, V, Z and C. On type 0, the opcode $AF is a one-byte no-op, so its three
// operand bytes run as INX, and 4 instructions give X = 3.
const Case kRegisters[] = {
    {"TxsKeepsUpperBytes", 0, {0x9A}, {.X = 0x30, .S = 0x01F0}, {}, {.S = 0x0130}},
    {"TsxAfterTxs", 0, {0x9A, 0xBA}, {.X = 0x30, .S = 0x01F0}, {}, {.X = 0x30, .S = 0x0130}, {}, 2},
    {"TcsFromCBA", 4, {0x1B}, {.A = 0x03, .B = 0x02, .C = 0x0001, .P = 0}, {}, {.S = 0x010203, .P = P0 | N}},
    {"TscBack", 4, {0x3B}, {.S = 0x010203}, {}, {.A = 0x03, .B = 0x02, .C = 0x0001}},
    {"TcdShiftsC", 4, {0x5B}, {.C = 0x0012, .P = 0}, {}, {.D = 0x001200, .P = P0}},
    {"TcdThenDirectOperand", 4, {0x5B, 0xA5, 0x05}, {.C = 0x0012}, {{0x001205, 0x4B}}, {.A = 0x4B}, {}, 2},
    {"TcdZeroAndNegative", 4, {0x5B}, {.C = 0x8000, .P = Z}, {}, {.D = 0x800000, .P = P0 | N}},
    {"TdcGivesUpperBytes", 4, {0x7B}, {.C = 0xFFFF, .D = 0x123400}, {}, {.C = 0x1234}},
    {"XbaSwapsAAndB", 4, {0xEB}, {.A = 0x01, .B = 0x80}, {}, {.A = 0x80, .B = 0x01, .P = P0 | N}},
    {"XceSwapsEAndC", 4, {0xFB}, {.P = C, .E = 0}, {}, {.P = P0, .E = 1}},
    {"RepClearsFlags", 4, {0xC2, 0xFF}, {.P = 0xFF}, {}, {.P = P0}},
    {"SepSetsFlags", 4, {0xE2, 0xC3}, {.P = 0}, {}, {.P = P0 | N | V | Z | C}},
    {"Iny", 0, {0xC8}, {.Y = 0xFF}, {}, {.Y = 0, .P = P0 | Z}},
    {"Txy", 4, {0x9B}, {.X = 0x80, .Y = 0}, {}, {.Y = 0x80, .P = P0 | N}},
    {"WdmSkipsItsOperand", 4, {0x42, 0xEA}, {}, {}, {.PC = 0x1002}},
    // Opcodes a type lacks are one-byte no-operations; COP exists everywhere.
    {"IncAccumulatorAbsentOn6502", 0, {0x1A}, {.A = 0x05}, {}, {.A = 0x05, .PC = 0x1001}},
    {"IncAccumulatorOn65C02", 2, {0x1A}, {.A = 0x05}, {}, {.A = 0x06, .PC = 0x1001}},
    {"XbaAbsentOn65C02", 2, {0xEB}, {.A = 0x01, .B = 0x02}, {}, {.A = 0x01, .B = 0x02, .PC = 0x1001}},
    {"LongLoadAbsentOn6502RunsOperandAsCode", 0, {0xAF, 0xE8, 0xE8, 0xE8}, {.X = 0}, {}, {.X = 3, .PC = 0x1004},
     {}, 4},
    {"CopOn6502StepsOverCommandByte", 0, {0x02, 0x07}, {}, {}, {.PC = 0x1002}},
};
INSTANTIATE_TEST_SUITE_P(Registers, Instruction, ::testing::ValuesIn(kRegisters),
                         [](const auto& info) { return std::string(info.param.name); });

// RMB, SMB, BBR and BBS run only on types 1 and 3. RMB3 turns $FF into $F7. A taken BBS7 lands at
// $1003 + $10 = $1013, and BBR2 with $FD lands at $1003 - 3 = $1000. On types 0 and 2 the same
// slots are one-byte no-ops and leave memory as it was.
const Case kBitInstructions[] = {
    {"Rmb3", 1, {0x37, 0x40}, {.P = 0}, {{0x40, 0xFF}}, {.P = P0}, {{0x40, 0xF7}}},
    {"Smb3", 3, {0xB7, 0x40}, {.P = 0}, {{0x40, 0x00}}, {.P = P0}, {{0x40, 0x08}}},
    {"Bbs7Taken", 1, {0xFF, 0x40, 0x10}, {}, {{0x40, 0x80}}, {.PC = 0x1013}},
    {"Bbs7NotTaken", 1, {0xFF, 0x40, 0x10}, {}, {{0x40, 0x7F}}, {.PC = 0x1003}},
    {"Bbr0Taken", 3, {0x0F, 0x40, 0x10}, {}, {{0x40, 0xFE}}, {.PC = 0x1013}},
    {"Bbr0NotTaken", 3, {0x0F, 0x40, 0x10}, {}, {{0x40, 0x01}}, {.PC = 0x1003}},
    {"Bbr2BranchesToItself", 3, {0x2F, 0x40, 0xFD}, {}, {{0x40, 0x00}}, {.PC = 0x1000}},
    {"BitSlotIsDisabledOn6502", 0, {0x07, 0x40}, {}, {{0x40, 0xFF}}, {.PC = 0x1001}, {{0x40, 0xFF}}},
    {"BitSlotIsDisabledOn65C02", 2, {0x87, 0x40}, {}, {{0x40, 0x00}}, {.PC = 0x1001}, {{0x40, 0x00}}},
};
INSTANTIATE_TEST_SUITE_P(Bits, Instruction, ::testing::ValuesIn(kBitInstructions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstructionMemory, AnOperandFromAnUnmappedPageReadsAsZero) {
  machine65::Open(cpu_Type6502);
  machine65::Load(0x10FF, {0xA9});  // LDA #, its operand on the next page
  // Setting page $11's entry to 0 unmaps the page that holds the operand.
  mmu_StoreEntry(0x11, 0);
  cpu65_A = 0x55;
  cpu65_PC = 0x10FF;
  machine65::Step();
  // The operand reads as 0, so LDA loads 0 and sets Z, and PC still moves past both bytes to
  // $1101.
  EXPECT_EQ(cpu65_A, 0);
  EXPECT_EQ(cpu65_FlagZ, 1);
  EXPECT_EQ(cpu65_PC, 0x1101);
}

TEST(InstructionMemory, AWriteToAReadOnlyPageIsDropped) {
  machine65::Open(cpu_Type6502);
  mmu_StoreEntry(0x20, (0x20 << 8) | 0xA2);  // t_memory, supervisor read only
  // LDA #$99 then STA $2000: the store is dropped, t_memory keeps its 0, and execution continues
  // to $1005.
  machine65::Execute(0x1000, {0xA9, 0x99, 0x8D, 0x00, 0x20}, 2);
  EXPECT_EQ(t_memory[0x2000], 0);
  EXPECT_EQ(cpu65_PC, 0x1005);
}

}  // namespace

// Operand decoding: every addressing mode with its data bytes, register steps
// and failures; the result setters and the condition test.
#include <gtest/gtest.h>

#include "cpu68/machine68.h"
#include "cpu68/operands.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;
using enum cpu68_Role;

// R0 holds this base in every decode case, and the byte pattern below starts here, so expected
// locations are written as offsets from it; Indexed28BitSameRegister, for one, expects 2 * kBase -
// 1 = 0x5FFF.
constexpr int64_t kBase = 0x3000;  // R0 in the cases
// R1 holds this index, so the scaled and indexed cases add multiples of it: ScaledByRegister
// expects kBase + kIdx * 3 = 0x3300.
constexpr int64_t kIdx = 0x0100;   // R1

// One mode byte decoded at one size and role; value, location and status are the fields the
// returned cpu68_Operand must hold, pcAdvance counts the data bytes the decoder must consume,
// after checks only the registers it names, and user runs with S clear and passes false as the
// last argument of cpu68_GetOperand.
struct DecodeCase {
  const char* name;
  uint8_t mode;
  uint8_t size;
  cpu68_Role role;
  std::vector<uint8_t> data;  // the bytes at the PC
  int64_t value, location, status;
  int pcAdvance;
  Regs after = {};
  bool user = false;
};

// Lets gtest name each parameter by its case name rather than printing the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, ValueLocationStatusAndSideEffects) {
  const DecodeCase& c = GetParam();
  Open();
  Load(kCode, c.data);
  Reg(0) = kBase;
  Reg(1) = kIdx;
  Reg(2) = 0x20;
  Reg(3) = 3;
  Reg(cpu68_SavedUSP) = 0x7777;
  Reg(cpu68_FP0 + 3) = 0x4008000000000000;
  // S is left out only for user cases; the bits 0x1234500 lie above the low nibble and leave it
  // zero, so the byte-sized SR read in StatusRegisterAsByteIsTheConditionCodes sees just N | C.
  Reg(cpu68_SR) = (c.user ? 0 : S) | 0x1234500 | N | C;
  // Memory the modes point at: a recognisable byte pattern from kBase.
  for (int i = 0; i < 0x400; ++i) mmu_SetByte(kBase + i, (i * 7 + 1) & 0xFF, true);
  // The indirect absolute forms read an 8-byte pointer first: AbsoluteIndirect8 reads it at $60
  // and expects kBase + 0x10, while the 16-, 32- and 64-bit forms all point at $1234 and expect
  // kBase + 0x20.
  PokeX(0x60, kBase + 0x10);      // pointers for the indirect absolute forms
  PokeX(0x1234, kBase + 0x20);
  const cpu68_Operand op = cpu68_GetOperand(Core(), c.mode, c.size, c.role, !c.user);
  EXPECT_EQ(op.Value, c.value);
  EXPECT_EQ(op.Location, c.location);
  EXPECT_EQ(op.Status, c.status);
  // A failing decode, such as status -3 for a mode the role does not allow, must leave the PC at
  // kCode, so its pcAdvance is 0.
  EXPECT_EQ(Reg(cpu68_PC), kCode + c.pcAdvance);
  EXPECT_EQ(Differences(c.after), "");
}

// The byte at kBase + i is (i * 7 + 1) mod 256.
constexpr int64_t at(int i) { return (i * 7 + 1) & 0xFF; }

// at(i) gives the expected memory bytes, so IndirectWord reads at(0) = 1 and at(1) = 8 as the
// big-endian word 0x0108; the quick cases show the 4-bit -1 widened to the size, 0xFF at byte size
// and -1 at extended size.
INSTANTIATE_TEST_SUITE_P(
    Modes, Decode,
    ::testing::Values(
        DecodeCase{"QuickMinusOneByte", 0x0F, B, Source, {}, 0xFF, -3, 0, 0},
        DecodeCase{"QuickMinusOneWord", 0x0F, W, Source, {}, 0xFFFF, -3, 0, 0},
        DecodeCase{"QuickMinusOneLong", 0x0F, L, Source, {}, 0xFFFFFFFF, -3, 0, 0},
        DecodeCase{"QuickMinusOneExtended", 0x0F, X, Source, {}, -1, -3, 0, 0},
        DecodeCase{"QuickSevenExtended", 0x07, X, Source, {}, 7, -3, 0, 0},
        DecodeCase{"QuickAsDestination", 0x01, B, Destination, {}, -3, -3, -3, 0},
        DecodeCase{"RegisterReducedToTheSize", 0x10, B, Source, {}, 0x00, -10, 0, 0},
        DecodeCase{"RegisterWord", 0x10, W, Destination, {}, kBase, -10, 0, 0},
        DecodeCase{"RegisterAsAddress", 0x10, X, Address, {}, -3, -3, -3, 0},
        DecodeCase{"Immediate8", 0x1F, X, Source, {0x80}, 0x80, -3, 0, 1},
        DecodeCase{"VoidDestinationReadsNothing", 0x1F, X, Destination, {0x80}, 0, -25, 0, 0},
        DecodeCase{"Immediate16ZeroExtendedAtByteSize", 0x2F, B, Source, {0x81, 0x02}, 0x8102, -3, 0, 2},
        DecodeCase{"Immediate16AsDestination", 0x2F, W, Destination, {0x81, 0x02}, -3, -3, -3, 0},
        DecodeCase{"Immediate32", 0x3F, X, Source, {0x89, 0xAB, 0xCD, 0xEF}, 0x89ABCDEF, -3, 0, 4},
        DecodeCase{"Immediate64", 0x4F, B, Source, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10},
                   static_cast<int64_t>(0xFEDCBA9876543210), -3, 0, 8},
        DecodeCase{"IndirectWord", 0x20, W, Source, {}, at(0) << 8 | at(1), kBase, 0, 0},
        DecodeCase{"IndirectAsAddressReadsNothing", 0x20, X, Address, {}, 0, kBase, 0, 0},
        DecodeCase{"PostIncrementOfSPByOneByte", 0x3E, B, Source, {}, 0, kStack, 0, 0, {.SP = kStack + 1}},
        DecodeCase{"PreDecrementExtendedStepsFirst", 0x40, X, Destination, {}, 0, kBase - 8, 0, 0,
                   {.R0 = kBase - 8}},
        DecodeCase{"PostIncrementAsAddressStillSteps", 0x30, L, Address, {}, 0, kBase, 0, 0, {.R0 = kBase + 4}},
        DecodeCase{"ScaledByRegister", 0x51, B, Address, {0x03}, 0, kBase + kIdx * 3, 0, 1},
        DecodeCase{"ScaledByByte", 0x51, B, Address, {0x0E, 0x04}, 0, kBase + kIdx * 4, 0, 2},
        DecodeCase{"ScaledBy24Bits", 0x52, B, Address, {0x0F, 0x01, 0x00, 0x02}, 0, kBase + 0x20 * 0x010002, 0, 4},
        DecodeCase{"StatusRegisterAsByteIsTheConditionCodes", 0x5E, B, Source, {}, N | C, -42, 0, 0},
        DecodeCase{"StatusRegisterAsAddress", 0x5E, X, Address, {}, -3, -3, -3, 0},
        DecodeCase{"SavedUserSP", 0x5F, X, Destination, {}, 0x7777, -43, 0, 0},
        DecodeCase{"SavedUserSPInUserState", 0x5F, X, Source, {}, -2, -2, -2, 0, {}, true},
        DecodeCase{"Displacement8Negative", 0x60, B, Source, {0xFE}, 0, kBase - 2, 0, 1},
        DecodeCase{"Displacement8FromThePCAfterIt", 0x6F, B, Address, {0x00}, 0, kCode + 1, 0, 1},
        DecodeCase{"Displacement16", 0x70, B, Source, {0x01, 0x00}, at(0x100), kBase + 0x100, 0, 2},
        DecodeCase{"Displacement32", 0x80, B, Address, {0xFF, 0xFF, 0xFF, 0xF0}, 0, kBase - 16, 0, 4},
        DecodeCase{"Displacement64", 0x90, B, Address, {0, 0, 0, 1, 0, 0, 0, 0}, 0, kBase + 0x100000000, 0, 8},
        DecodeCase{"Indexed4BitMinusOne", 0xA2, B, Address, {0x3F}, 0, 3 + 0x20 - 1, 0, 1},
        DecodeCase{"Indexed4BitFromThePC", 0xA0, B, Address, {0xF2}, 0, kBase + kCode + 1 + 2, 0, 1},
        DecodeCase{"Indexed12BitMinusOne", 0xB2, B, Address, {0x3F, 0xFF}, 0, 3 + 0x20 - 1, 0, 2},
        DecodeCase{"Indexed12BitOne", 0xB0, B, Address, {0x1F, 0xFF}, 0, kBase + kIdx - 1, 0, 2},
        DecodeCase{"Indexed12BitMaximum", 0xB0, B, Address, {0x17, 0xFF}, 0, kBase + kIdx + 2047, 0, 2},
        DecodeCase{"Indexed28BitSameRegister", 0xC0, B, Address, {0x0F, 0xFF, 0xFF, 0xFF}, 0, 2 * kBase - 1, 0, 4},
        DecodeCase{"Indexed60Bit", 0xD0, B, Address, {0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0}, 0,
                   kBase + kIdx - 16, 0, 8},
        DecodeCase{"Absolute8", 0xAE, B, Source, {0x40}, 0, 0x40, 0, 1},
        DecodeCase{"AbsoluteIndirect8", 0xAF, B, Address, {0x60}, 0, kBase + 0x10, 0, 1},
        DecodeCase{"Absolute16", 0xBE, B, Source, {0x30, 0x05}, at(5), kBase + 5, 0, 2},
        DecodeCase{"AbsoluteIndirect16", 0xBF, B, Source, {0x12, 0x34}, at(0x20), kBase + 0x20, 0, 2},
        DecodeCase{"Absolute32", 0xCE, B, Address, {0x00, 0x00, 0x30, 0x01}, 0, kBase + 1, 0, 4},
        DecodeCase{"AbsoluteIndirect32", 0xCF, B, Address, {0x00, 0x00, 0x12, 0x34}, 0, kBase + 0x20, 0, 4},
        DecodeCase{"Absolute64", 0xDE, B, Address, {0, 0, 0, 0, 0, 0, 0x30, 0x02}, 0, kBase + 2, 0, 8},
        DecodeCase{"Absolute64WithBit63IsOutsideTheMemory", 0xDE, B, Address, {0x80, 0, 0, 0, 0, 0, 0, 0}, -1, -1,
                   -1, 8},
        DecodeCase{"AbsoluteIndirect64", 0xDF, B, Address, {0, 0, 0, 0, 0, 0, 0x12, 0x34}, 0, kBase + 0x20, 0, 8},
        DecodeCase{"FloatingPointRegister", 0xE3, X, Source, {}, 0x4008000000000000, -29, 0, 0},
        DecodeCase{"FloatingPointRegisterAsAddress", 0xE3, X, Address, {}, -3, -3, -3, 0},
        DecodeCase{"IllegalModeByte", 0xF5, X, Source, {}, -3, -3, -3, 0}));

// The post-increment of R1 happens even though the read at $50000 fails: R1 ends at $50008, one
// extended step, with status and location -1.
TEST(Decode, UnmappedReadFailsAfterTheStep) {
  Open();
  // Unmap marks the page table as changed, so the next Open rebuilds it and later tests get the
  // page back.
  Unmap(0x50000);
  Reg(1) = 0x50000;
  const cpu68_Operand op = cpu68_GetOperand(Core(), 0x31, X, Source, true);
  EXPECT_EQ(op.Status, -1);
  EXPECT_EQ(op.Location, -1);
  EXPECT_EQ(Reg(1), 0x50008);
}

// The source read fails at the unmapped $50000, yet R1 still steps by 4 for the long size and R2
// drops from $3010 to $300C before the exception (-1) is raised.
TEST(Fetchers, OperandsFollowEachOtherAndAllStepsHappenAfterAFailure) {
  Open();
  Unmap(0x50000);
  const LogCapture log;
  // ADD.L (R1)+,-(R2) with (R1) unmapped: the destination is still decoded.
  Reg(1) = 0x50000;
  Reg(2) = 0x3010;
  Execute({0x82, PostInc(1), PreDec(2)});
  EXPECT_EQ(Reg(1), 0x50004);
  EXPECT_EQ(Reg(2), 0x300C);
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  // MOVE.W #$1234,$3000.W: mode 1, its data, mode 2, its data.
  Open();
  // Opcode $53, mode Imm16 with $1234, then mode $BE (Absolute16) with $3000: the word is stored
  // big-endian and the PC moves 1 + 3 + 3 = 7 bytes.
  Execute({0x53, Imm16, 0x12, 0x34, 0xBE, 0x30, 0x00});
  EXPECT_EQ(Peek(0x3000), 0x12);
  EXPECT_EQ(Peek(0x3001), 0x34);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 7);
}

TEST(Fetchers, AModeByteThatCannotBeReadRaisesItsStatus) {
  Open();
  Unmap(0x50000);
  const LogCapture log;
  // The opcode sits at $4FFFE and the source mode at $4FFFF, so the destination mode byte would
  // come from the unmapped $50000; R0 keeping $55 shows no result was written.
  Load(0x4FFFE, {0x13, R(1)});  // MOVE.B R1, and the destination mode byte beyond the page
  Reg(cpu68_PC) = 0x4FFFE;
  Reg(0) = 0x55;
  Step();
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_EQ(Reg(0), 0x55);
}

// Byte, word and long results replace only their own low bits of a register, so $...7788 with byte
// $80 becomes $...7780; an extended result replaces all 64 bits.
TEST(Setters, RegistersKeepTheBitsAboveTheSize) {
  Open();
  Reg(5) = 0x1122334455667788;
  EXPECT_EQ(cpu68_SetResultByteNZ(Core(), 0x80, cpu68_RegisterLocation(5), true), 0);
  EXPECT_EQ(Reg(5), 0x1122334455667780);
  EXPECT_EQ(cpu68_SetResultWordNZ(Core(), 0, cpu68_RegisterLocation(5), true), 0);
  EXPECT_EQ(Reg(5), 0x1122334455660000);
  EXPECT_EQ(Reg(cpu68_SR) & 15, Z);
  EXPECT_EQ(cpu68_SetResultLongNZ(Core(), 0xFFFFFFFF, cpu68_RegisterLocation(5), true), 0);
  EXPECT_EQ(Reg(5), 0x11223344FFFFFFFF);
  EXPECT_EQ(cpu68_SetResultExtendedNZ(Core(), 1, cpu68_RegisterLocation(5), true), 0);
  EXPECT_EQ(Reg(5), 1);
  EXPECT_EQ(Reg(cpu68_SR) & 15, 0);
}

// Byte and word writes to SR replace the whole low 8 or 16 bits, so the V set beforehand is gone
// after writing $0C.
TEST(Setters, SmallWritesOfSRReplaceItsLowBitsWithoutCheck) {
  Open();
  Reg(cpu68_SR) = 0x80000000 | V;
  EXPECT_EQ(cpu68_SetResultByteNZ(Core(), 0x0C, cpu68_LocationSR, false), 0);
  EXPECT_EQ(Reg(cpu68_SR), 0x8000000C);
  EXPECT_EQ(cpu68_SetResultWordNZ(Core(), 0x0301, cpu68_LocationSR, false), 0);
  EXPECT_EQ(Reg(cpu68_SR), 0x80000301);
}

// A refused write returns -2 and leaves SR as it was; the flag check covers only S, as the next
// call from user state shows.
TEST(Setters, WritesOfSRGuardOnlyTheSupervisorBit) {
  Open();
  const LogCapture log;
  // A 64-bit write from user state that sets S: logged, refused.
  Reg(cpu68_InstructionAddress) = 0x1A2B;
  Reg(cpu68_SR) = 0x0C;
  EXPECT_EQ(cpu68_SetResultExtendedNZ(Core(), 0x80000000, cpu68_LocationSR, false), -2);
  EXPECT_EQ(Reg(cpu68_SR), 0x0C);
  EXPECT_TRUE(log.contains("cpu68_SetResultExtendedNZ: Privilege violation, PC = $1A2B"));
  // From user state every other bit can be written, the Running-Flag too.
  EXPECT_EQ(cpu68_SetResultExtended(Core(), cpu68_RunningFlag | 0x3, cpu68_LocationSR, false), 0);
  EXPECT_EQ(Reg(cpu68_SR), cpu68_RunningFlag | 0x3);
  // A Long write in supervisor state that clears S: the stacks change places,
  // the upper half of SR survives.
  Reg(cpu68_SR) = 0x1234567880000000;
  Reg(cpu68_SP) = 0x9000;
  Reg(cpu68_SavedUSP) = 0x5000;
  EXPECT_EQ(cpu68_SetResultLongNZ(Core(), 0x00000004, cpu68_LocationSR, true), 0);
  EXPECT_EQ(Reg(cpu68_SR), 0x1234567800000004);
  EXPECT_EQ(Reg(cpu68_SP), 0x5000);
  EXPECT_EQ(Reg(cpu68_SavedSSP), 0x9000);
  EXPECT_TRUE(log.contains("cpu68_SetResultLongNZ: Switching to User-Mode, PC = $1A2B"));
  // A Long write that keeps S replaces the whole SR with the 32-bit value.
  Reg(cpu68_SR) = 0x1234567880000000;
  EXPECT_EQ(cpu68_SetResultLongNZ(Core(), 0x80000001, cpu68_LocationSR, true), 0);
  EXPECT_EQ(Reg(cpu68_SR), 0x80000001);
}

// A bit result aimed at the PC location returns -3 and touches no flag; value 5 to the scratch
// slot stores 0 and sets Z, while -5 to register location 14 lands in SP with the flags clear, and
// the two calls differ in their fourth argument.
TEST(Setters, BitSetter) {
  Open();
  Reg(cpu68_SR) = S | 0xFF;
  EXPECT_EQ(cpu68_SetResultBit(Core(), 5, cpu68_LocationPC, true, true), -3);
  EXPECT_EQ(Reg(cpu68_SR), S | 0xFF);
  EXPECT_EQ(cpu68_SetResultBit(Core(), 5, cpu68_LocationScratch, true, true), 0);
  EXPECT_EQ(Reg(cpu68_Scratch), 0);
  EXPECT_EQ(Reg(cpu68_SR), S | Z);
  EXPECT_EQ(cpu68_SetResultBit(Core(), -5, cpu68_RegisterLocation(14), false, true), 0);
  EXPECT_EQ(Reg(cpu68_SP), -5);
  EXPECT_EQ(Reg(cpu68_SR), S);
}

// Condition 2's mask 0x5555 holds for every even f, that is whenever C is clear; condition 4's
// 0xF0F0 holds whenever bit 2, Z, is set.
TEST(Conditions, EveryConditionOverEveryFlagCombination) {
  // Bit f of each mask: the condition holds for the flags f = N Z V C.
  constexpr uint16_t holds[16] = {0xFFFF, 0x0000, 0x5555, 0xAAAA, 0xF0F0, 0x0F0F, 0xFAFA, 0x0505,
                                  0x00FF, 0xFF00, 0x3333, 0xCCCC, 0xCC33, 0x33CC, 0x0C03, 0xF3FC};
  Open();
  for (int condition = 0; condition < 16; ++condition)
    for (int flags = 0; flags < 16; ++flags) {
      // S stays set so the write keeps supervisor state, and the flag combination fills the low
      // four bits.
      Reg(cpu68_SR) = S | flags;
      EXPECT_EQ(cpu68_TestCondition(Core(), condition), (holds[condition] >> flags) & 1)
          << "condition " << condition << " flags " << flags;
    }
  // A condition number beyond 15 gives -3 rather than true or false.
  EXPECT_EQ(cpu68_TestCondition(Core(), 16), -3);
}

}  // namespace

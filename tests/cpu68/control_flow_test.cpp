// Branches, DBcc, SETcc, JSR and JMP; shifts and rotations; bit instructions.
#include <gtest/gtest.h>

#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

// Each row holds a name, the code bytes, the state before, the state after, and optionally memory
// before and after. In a DBcc byte the high nibble is the register and the low nibble the
// condition, so $31 is R3 with condition 1 and $E1 names SP.
TEST(Branches, TakenNotTakenAndTheirFailures) {
  // Displacements count from the end of the instruction: $FD is -3 from kCode + 3 and lands on
  // kCode, and $FFF0 is -16 from kCode + 4. DbfByteFallsThroughPastZero takes the low byte of $100
  // from 0 to $FF and keeps bit 8, so R3 becomes $1FF and the loop ends. The word and long forms
  // clear bits 32 to 63 of the count instead.
  RunCases({
      {"BraByteZeroContinuesBehind", {0x06, 0x00, 0x00}, {}, {.PC = kCode + 3}},
      {"WaitBranchesToItself", {0x06, 0x00, 0xFD}, {}, {.PC = kCode}},
      {"BneWordBackwards", {0x46, 0x05, 0xFF, 0xF0}, {}, {.PC = kCode + 4 - 16}},
      {"BeqLongNotTaken", {0x86, 0x04, 0x00, 0x01, 0x00, 0x00}, {}, {.PC = kCode + 6}},
      {"BeqLongTaken", {0x86, 0x04, 0x00, 0x01, 0x00, 0x00}, {.Flags = Z}, {.PC = kCode + 6 + 0x10000}},
      {"BgtWithNegativeOverflow", {0x06, 0x0E, 0x10}, {.Flags = N | V}, {.PC = kCode + 3 + 0x10}},
      {"BsrWordPushesTheReturnAddress", {0x46, 0x01, 0x00, 0x20}, {.SP = 0x1000 + 0x10000, .Level = 4},
       {.SP = 0x10FF8, .PC = kCode + 4 + 0x20, .Level = 5}, {},
       {{0x10FF8 + 6, (kCode + 4) >> 8}, {0x10FF8 + 7, (kCode + 4) & 0xFF}}},
      {"ConditionAbove15RaisesAfterTheDisplacement", {0x06, 0x10, 0x00}, {},
       {.PC = kHandler, .Exception = -3}},
      {"DbfWordCountsThroughZeroAndClearsTheUpperHalf", {0x4A, 0x31, 0xFF, 0xFC}, {.R3 = 0x0000000100000000},
       {.R3 = 0xFFFF, .PC = kCode + 4}},
      {"DbfByteBranchesWhileNotPastZero", {0x0A, 0x31, 0xF0}, {.R3 = 0x101}, {.R3 = 0x100, .PC = kCode + 3 - 16}},
      {"DbfByteFallsThroughPastZero", {0x0A, 0x31, 0xF0}, {.R3 = 0x100}, {.R3 = 0x1FF, .PC = kCode + 3}},
      {"DbfLongClearsTheUpperHalf", {0x8A, 0x31, 0, 0, 0, 0x10}, {.R3 = static_cast<int64_t>(0xFFFFFFFF00000002)},
       {.R3 = 1, .PC = kCode + 6 + 0x10}},
      {"DbeqWithZSetDoesNothingEvenWithRegister15", {0x0A, 0xF4, 0x10}, {.Flags = Z},
       {.PC = kCode + 3, .Flags = Z}},
      {"DbfOnSPIsIllegal", {0x0A, 0xE1, 0x10}, {}, {.PC = kHandler, .Exception = -3}},
      {"DbtNeverCounts", {0x0A, 0x30, 0x10}, {.R3 = 5}, {.R3 = 5, .PC = kCode + 3}},
      {"SetEqualOnSPIsIllegal", {0x0F, 0x04, 0x1E}, {.Flags = Z}, {.PC = kHandler, .Exception = -3}},
      {"SetFalseClearsTheLowByteOnly", {0x0F, 0x01, R(0)}, {.R0 = 0x1234}, {.R0 = 0x1200, .PC = kCode + 3}},
      {"SetTrueOnMemoryLeavesTheFlags", {0x0F, 0x00, Ind(1)}, {.R1 = 0x3000, .Flags = Z | C},
       {.Flags = Z | C}, {}, {{0x3000, 0xFF}}},
      {"SetConditionAbove15", {0x0F, 0x10, R(0)}, {}, {.PC = kHandler, .Exception = -3}},
      {"JsrPushesThePCBehindTheOperand", {0x80, Ind(1)}, {.R1 = 0x4000, .Level = 1},
       {.SP = kStack - 8, .PC = 0x4000, .Level = 2}, {},
       {{kStack - 2, (kCode + 2) >> 8}, {kStack - 1, (kCode + 2) & 0xFF}}},
      {"JsrPostIncrementStepsByFour", {0x80, PostInc(1)}, {.R1 = 0x4000}, {.R1 = 0x4004, .PC = 0x4000}},
      {"JmpRelativeToThePC", {0xC0, 0x6F, 0x10}, {.Level = 3}, {.PC = kCode + 3 + 0x10, .Level = 3}},
  });
}

TEST(Branches, FailedReturnAddressStoreLeavesSPLowered) {
  const LogCapture log;
  Open();
  Unmap(0x50000);
  Reg(cpu68_SP) = 0x50100;
  Reg(cpu68_Level) = 1;
  // The return address falls into the unmapped page at $50000, so its push fails, LastException -1
  // marks the emergency vector and Level stays 1.
  Execute({0x46, 0x01, 0x00, 0x20});  // BSR.W
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_EQ(Reg(cpu68_Level), 1);
  // The frame could not be pushed either: SP is 8 + 4 * 8 lower and the
  // emergency vector was taken.
  EXPECT_EQ(Reg(cpu68_SP), 0x50100 - 8 - 32);
  EXPECT_TRUE(log.contains("cpu68_Exception: PC could not be saved on the stack."));
  EXPECT_EQ(Reg(cpu68_PC), kHandler);
}

// ---- Shifts and rotations ---------------------------------------------------------------------------

// The shifts one step at a time, as their flags are defined.
struct StepResult {
  uint64_t value;
  // c is the last bit shifted out; v, set only by ASL, records whether the sign ever left its
  // starting value.
  bool c, v;
};

// Applies k single-bit steps. With k = 0 the value is unchanged and c and v come back false, which
// is what a zero count must leave in the flags.
StepResult shiftStepwise(int op, uint64_t d, unsigned k, int bits) {
  // A 64-bit size needs its own mask because shifting 1 by 64 bits is undefined.
  const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  const uint64_t top = uint64_t{1} << (bits - 1);
  const bool topOfD = d & top;
  uint64_t r = d;
  bool c = false, v = false;
  for (unsigned i = 0; i < k; ++i) {
    if (op == 0x05) {  // ASL
      c = r & top;
      r = (r << 1) & mask;
      // Sticky: once any step changes the sign, v stays set, so ASL of the byte $01 by 8 sets v at
      // step 7 though the result is 0.
      v |= ((r & top) != 0) != topOfD;
    } else if (op == 0x10) {  // ASR
      c = r & 1;
      // The original sign is shifted in at every step, so ASR of $80 by 9 gives $FF with carry
      // set.
      r = (r >> 1) | (topOfD ? top : 0);
    } else {  // LSR
      c = r & 1;
      r >>= 1;
    }
  }
  return {r, c, v};
}

TEST(Shifts, EveryCountAgainstTheStepByStepDefinition) {
  Open();
  const uint8_t sizes[] = {B, W, L, X};
  for (const uint8_t size : sizes) {
    // A size >> 6 of 0 to 3 gives 8, 16, 32 and 64 bits.
    const int bits = 8 << (size >> 6);
    const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const uint64_t top = uint64_t{1} << (bits - 1);
    // Edge values: zero, one, the sign bit alone and with bit 0, all ones, all but the sign, both
    // alternating patterns, and the bit below the sign with bit 1.
    const uint64_t values[] = {0, 1, top, top | 1, mask, mask >> 1, 0x5555555555555555 & mask,
                               0xAAAAAAAAAAAAAAAA & mask, (top >> 1) | 2};
    for (const uint8_t op : {uint8_t{0x05}, uint8_t{0x10}, uint8_t{0x12}})
      for (const uint64_t d : values)
        for (unsigned count = 0; count <= 66; ++count) {
          // Bits above the size are set and must come back unchanged.
          Reg(0) = static_cast<int64_t>(d | ~mask);  // bits above the size stay
          Reg(1) = count;
          // C and V start set, so a zero count, which the model answers with both clear, has to
          // clear them.
          Reg(cpu68_SR) = S | C | V;
          Execute({Op(op, size), R(1), R(0)});
          const StepResult want = shiftStepwise(op, d, count & 63, bits);
          const int64_t flags = (want.c ? C : 0) | (want.v ? V : 0) | ((want.value & top) ? N : 0) |
                                (want.value == 0 ? Z : 0);
          ASSERT_EQ(static_cast<uint64_t>(Reg(0)), want.value | ~mask)
              << std::hex << "op " << int{op} << " size " << int{size} << " d " << d << std::dec << " count " << count;
          ASSERT_EQ(Reg(cpu68_SR) & 15, flags)
              << std::hex << "op " << int{op} << " size " << int{size} << " d " << d << std::dec << " count " << count;
        }
  }
}

TEST(Shifts, RotationsThroughCarryAndTheNamedCases) {
  // A rotation through carry turns over size + 1 bits: 9 steps on a byte and 17 on a word bring
  // value and carry back, and RORC long by 32 equals one step left, turning 1 into 2. A count of
  // 64 acts as 0, so RolcByZero keeps C. The memory word $0123 shifted left by 4 becomes $1230.
  RunCases({
      {"AslByteIntoTheSign", {0x05, Quick(1), R(0)}, {.R0 = 0x40}, {.R0 = 0x80, .Flags = N | V}},
      {"AslByteByEightLeavesBitZeroInCarry", {0x05, Imm8, 8, R(0)}, {.R0 = 0x01}, {.R0 = 0, .Flags = Z | V | C}},
      {"AsrByteByNine", {0x10, Imm8, 9, R(0)}, {.R0 = 0x80}, {.R0 = 0xFF, .Flags = N | C}},
      {"LsrByteByNine", {0x12, Imm8, 9, R(0)}, {.R0 = 0xFF}, {.R0 = 0, .Flags = Z}},
      {"CountOf64ShiftsByZero", {0x05, Imm8, 64, R(0)}, {.R0 = 0x81, .Flags = C | V}, {.R0 = 0x81, .Flags = N}},
      {"RolcByteOutOfTheTop", {0x1A, Quick(1), R(0)}, {.R0 = 0x80}, {.R0 = 0, .Flags = Z | V | C}},
      {"RorcByteCarryIntoTheTop", {0x1B, Quick(1), R(0)}, {.R0 = 0x01, .Flags = C}, {.R0 = 0x80, .Flags = N | V | C}},
      {"RolcByZeroKeepsTheCarry", {0x1A, Imm8, 64, R(0)}, {.R0 = 0x01, .Flags = C}, {.R0 = 0x01, .Flags = C}},
      {"RolcByteNineStepsIsAFullTurn", {0x1A, Imm8, 9, R(0)}, {.R0 = 0x35, .Flags = C},
       {.R0 = 0x35, .Flags = V | C}},
      {"RorcWordSeventeenStepsIsAFullTurn", {0x5B, Imm8, 17, R(0)}, {.R0 = 0x1234}, {.R0 = 0x1234, .Flags = V}},
      {"RolcExtendedByOne", {0xDA, Quick(1), R(0)}, {.R0 = INT64_MIN, .Flags = C}, {.R0 = 1, .Flags = V | C}},
      {"RorcLongByThirtyTwo", {0x9B, Imm8, 32, R(0)}, {.R0 = 0x00000001}, {.R0 = 0x00000002, .Flags = V}},
      {"ShiftOfMemoryWord", {0x45, Quick(4), Ind(1)}, {.R1 = 0x3000}, {.Flags = 0}, {{0x3000, 0x01}, {0x3001, 0x23}},
       {{0x3000, 0x12}, {0x3001, 0x30}}},
  });
}

// ---- Bit instructions --------------------------------------------------------------------------------

TEST(BitInstructions, ChangeClearSetTestAndTheFlagAliases) {
  const LogCapture log;
  // Operands are the bit number, the source and the destination, which receives the source with
  // that bit changed while Z shows the old bit: bit 5 of 0 is clear, so R1 gets $20 and Z is set.
  // The number $43 is taken as 3, and a memory destination takes all eight bytes, big-endian. With
  // SR as both operands, bit 0 is C, bit 1 V, $18 E and $1F S.
  RunCases({
      {"BitsetIntoAnotherRegister", {0x87, Quick(5), R(0), R(1)}, {.R0 = 0, .R1 = -1, .Flags = N | C | V},
       {.R0 = 0, .R1 = 0x20, .Flags = Z}},
      {"BitchgOfASetBit", {0x07, Quick(0), R(0), R(0)}, {.R0 = 0x101}, {.R0 = 0x100, .Flags = 0}},
      {"BitclrNumberIsTakenModulo64", {0x47, Imm8, 0x43, R(0), R(0)}, {.R0 = 0xF}, {.R0 = 0x7, .Flags = 0}},
      {"BitclrIntoMemoryWritesEightBytes", {0x47, Imm8, 63, R(0), Ind(1)},
       {.R0 = -1, .R1 = 0x3000}, {.Flags = 0}, {}, {{0x3000, 0x7F}, {0x3007, 0xFF}}},
      {"BittstOfBit63KeepsCarryAndOverflow", {0xC7, Imm8, 63, R(0)}, {.R0 = INT64_MIN, .Flags = N | Z | C | V},
       {.Flags = C | V}},
      {"BittstOfAClearBit", {0xC7, Quick(1), R(0)}, {.R0 = 1}, {.R0 = 1, .Flags = Z}},
      {"BitsetIntoVoidIsIllegal", {0x87, Quick(1), R(0), Void}, {}, {.PC = kHandler, .Exception = -3}},
      {"SetcLeavesTheOtherFlags", {0x87, Quick(0), SR, SR}, {.Flags = N | Z | V}, {.Flags = N | Z | V | C}},
      {"ClrvLeavesTheOtherFlags", {0x47, Quick(1), SR, SR}, {.Flags = N | V | C}, {.Flags = N | C}},
      {"SeteSetsBit24", {0x87, Imm8, 0x18, SR, SR}, {.Sr = S | Z}, {.Sr = S | cpu68_FlagE | Z}},
      {"SetsInSupervisorStateChangesNothing", {0x87, Imm8, 0x1F, SR, SR}, {.Sr = S | C}, {.Sr = S | C}},
  });
}

TEST(BitInstructions, TheSupervisorBitThroughSR) {
  const LogCapture log;
  // CLRS in supervisor state: user state, the stacks change places.
  Open();
  Reg(cpu68_SavedUSP) = 0x6000;
  // CLRS swaps the stacks: SP takes the saved user pointer $6000 and kStack is kept in SavedSSP.
  Execute({0x47, Imm8, 0x1F, SR, SR});
  EXPECT_EQ(Reg(cpu68_SR) & S, 0);
  EXPECT_EQ(Reg(cpu68_SP), 0x6000);
  EXPECT_EQ(Reg(cpu68_SavedSSP), kStack);
  EXPECT_TRUE(log.contains("cpu68_SetResultBit: _Core00 switching to User-Mode, PC = $1000"));
  // CLRS again, in user state: nothing changes.
  const int64_t sr = Reg(cpu68_SR);
  Execute({0x47, Imm8, 0x1F, SR, SR});
  EXPECT_EQ(Reg(cpu68_SR), sr);
  EXPECT_EQ(Reg(cpu68_SP), 0x6000);
  // SETS in user state: a privilege violation, taken into supervisor state.
  Execute({0x87, Imm8, 0x1F, SR, SR});
  EXPECT_TRUE(log.contains("cpu68_SetResultBit: _Core00 Privilege Violation, PC = $1000"));
  EXPECT_EQ(Reg(cpu68_LastException), -2);
  EXPECT_EQ(Reg(cpu68_PC), kHandler);
}

}  // namespace

// Integer data and arithmetic instructions: results and flags at every size.
#include <gtest/gtest.h>

#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

// Its low 32 bits are zero, so ORing in a byte, word or long value leaves the upper half
// recognisable. A case that still expects kTop after a narrow operation shows that bits above the
// operand size are kept. For example, AddByteCarriesToZeroKeepingTheUpperBits starts from kTop |
// 0xFF, adds 1 at byte size and expects kTop with Z and C, so the carry stops at bit 8.
constexpr int64_t kTop = 0x1234567800000000;  // upper half that narrow results keep

// The case names show that the size sits in the top two bits of the opcode. 0x02, 0x42, 0x82 and
// 0xC2 are the byte, word, long and extended adds, and the subtracts follow the same steps from
// 0x1C to 0xDC. Each entry gives a name, the instruction bytes, the state before and the expected
// state after.
TEST(AddSubtract, FlagsAtEverySize) {
  // Worked cases: 0x7F + 1 at byte size gives 0x80 with N and V, and INT64_MIN + INT64_MIN gives 0
  // with Z, V and C. In AddByteWideImmediateComparesWhole the 16-bit immediate 0x0100 is added at
  // byte size; the low bytes sum to 0, yet C is still expected. Compares keep their destination
  // but set flags as for destination minus source: 1 - 0x8000 at word size gives N, V and C, and
  // INT64_MIN - 1 at extended size gives V alone.
  RunCases({
      {"AddByteIntoTheSign", {0x02, Quick(1), R(0)}, {.R0 = 0x7F}, {.R0 = 0x80, .Flags = N | V}},
      {"AddByteCarriesToZeroKeepingTheUpperBits", {0x02, Quick(1), R(0)}, {.R0 = kTop | 0xFF},
       {.R0 = kTop, .Flags = Z | C}},
      {"AddByteWideImmediateComparesWhole", {0x02, Imm16, 0x01, 0x00, R(0)}, {.R0 = 0}, {.R0 = 0, .Flags = Z | C}},
      {"AddWordIntoTheSign", {0x42, Quick(1), R(0)}, {.R0 = 0x7FFF}, {.R0 = 0x8000, .Flags = N | V}},
      {"AddWordCarry", {0x42, Quick(1), R(0)}, {.R0 = 0xFFFF}, {.R0 = 0, .Flags = Z | C}},
      {"AddLongIntoTheSign", {0x82, Quick(1), R(0)}, {.R0 = 0x7FFFFFFF}, {.R0 = 0x80000000, .Flags = N | V}},
      {"AddLongCarry", {0x82, Quick(1), R(0)}, {.R0 = kTop | 0xFFFFFFFF}, {.R0 = kTop, .Flags = Z | C}},
      {"AddExtendedIntoTheSign", {0xC2, Quick(1), R(0)}, {.R0 = INT64_MAX}, {.R0 = INT64_MIN, .Flags = N | V}},
      {"AddExtendedCarry", {0xC2, Quick(1), R(0)}, {.R0 = -1}, {.R0 = 0, .Flags = Z | C}},
      {"AddExtendedTwoNegatives", {0xC2, R(1), R(0)}, {.R0 = INT64_MIN, .R1 = INT64_MIN},
       {.R0 = 0, .Flags = Z | V | C}},
      {"AddQuickMinusOneIsAllOnesAtTheSize", {0x42, Quick(-1), R(0)}, {.R0 = 1}, {.R0 = 0, .Flags = Z | C}},
      {"AddCarryByteWithCarryToZero", {0x03, Quick(0), R(0)}, {.R0 = 0xFF, .Flags = C}, {.R0 = 0, .Flags = Z | C}},
      {"AddCarryByteWithCarryIntoTheSign", {0x03, Quick(0), R(0)}, {.R0 = 0x7F, .Flags = C},
       {.R0 = 0x80, .Flags = N | V}},
      {"AddCarryLongAllOnes", {0x83, R(1), R(0)}, {.R0 = 0xFFFFFFFF, .R1 = 0xFFFFFFFF, .Flags = C},
       {.R0 = 0xFFFFFFFF, .Flags = N | C}},
      {"AddCarryExtendedOutOfBit63", {0xC3, Quick(0), R(0)}, {.R0 = -1, .Flags = C}, {.R0 = 0, .Flags = Z | C}},
      {"SubtractByteBorrow", {0x1C, Quick(1), R(0)}, {.R0 = 0}, {.R0 = 0xFF, .Flags = N | C}},
      {"SubtractByteOverflow", {0x1C, Quick(1), R(0)}, {.R0 = 0x80}, {.R0 = 0x7F, .Flags = V}},
      {"SubtractWordOverflow", {0x5C, Quick(1), R(0)}, {.R0 = 0x8000}, {.R0 = 0x7FFF, .Flags = V}},
      {"SubtractLongToZero", {0x9C, R(1), R(0)}, {.R0 = kTop | 5, .R1 = 5}, {.R0 = kTop, .Flags = Z}},
      {"SubtractExtendedBorrow", {0xDC, Quick(1), R(0)}, {.R0 = 0}, {.R0 = -1, .Flags = N | C}},
      {"SubtractExtendedOverflow", {0xDC, Quick(1), R(0)}, {.R0 = INT64_MIN}, {.R0 = INT64_MAX, .Flags = V}},
      {"SubtractCarryByteZeroMinusZero", {0x1D, Quick(0), R(0)}, {.R0 = 0, .Flags = C}, {.R0 = 0xFF, .Flags = N | C}},
      {"SubtractCarryByteEqualValues", {0x1D, R(1), R(0)}, {.R0 = 5, .R1 = 5, .Flags = C},
       {.R0 = 0xFF, .Flags = N | C}},
      {"SubtractCarryLongOverflow", {0x9D, Quick(0), R(0)}, {.R0 = 0x80000000, .Flags = C},
       {.R0 = 0x7FFFFFFF, .Flags = V}},
      {"SubtractCarryExtendedBorrowOfMaximum", {0xDD, R(1), R(0)}, {.R0 = 0, .R1 = -1, .Flags = C},
       {.R0 = 0, .Flags = Z | C}},
      {"CompareWordLeavesBothOperands", {0x49, R(1), R(0)}, {.R0 = 1, .R1 = 0x8000},
       {.R0 = 1, .R1 = 0x8000, .Flags = N | V | C}},
      {"CompareByteEqual", {0x09, Quick(7), R(0)}, {.R0 = kTop | 7}, {.R0 = kTop | 7, .Flags = Z}},
      {"CompareLongUnsignedBelow", {0x89, R(1), R(0)}, {.R0 = 1, .R1 = 2}, {.Flags = N | C}},
      {"CompareExtendedSignedBelow", {0xC9, R(1), R(0)}, {.R0 = INT64_MIN, .R1 = 1}, {.Flags = V}},
  });
}

TEST(AddSubtract, CompareWritesOnlyTheScratchSlot) {
  Open();
  Reg(0) = 1;
  Reg(1) = 0x8000;
  Execute({0x49, R(1), R(0)});
  // The difference 1 - 0x8000 = -0x7FFF, cut to a word, is 0x8001. It lands in the scratch slot
  // while the destination register keeps 1.
  EXPECT_EQ(Reg(cpu68_Scratch), 0x8001);
  EXPECT_EQ(Reg(0), 1);
}

// Immediates are read high byte first. Imm32 0x12 0x34 0x56 0x78 yields 0x12345678 and leaves PC
// at kCode + 7: opcode, mode byte, four data bytes and destination byte. The Imm64 case ends at
// kCode + 11. Moves set N and Z from the value but keep C and V, as MoveByteWideImmediateSetsZ
// shows. A move into Void stores nothing and leaves the flags as they were.
TEST(DataMovement, ResultsAndFlags) {
  // The extend opcodes name both sizes: 0x4F, 0x8F and 0xCF widen a byte, 0x91 and 0xD1 widen a
  // word, and 0x51 widens a long. Bits above the destination size stay, and ExtendWordToExtended
  // of 0xFFFF0000 sees a zero low word, giving 0 with Z. Swap exchanges nibbles at byte size (0x1F
  // becomes 0xF1), bytes at word size and halves at long and extended size. Negate and the logic
  // operations keep C and V. PushEffectiveAddress lowers SP by 8 and writes 0x4444 high byte
  // first, ending at kStack - 1.
  RunCases({
      {"MoveByteWideImmediateSetsZ", {0x13, Imm16, 0x01, 0x00, R(0)}, {.R0 = 0x55, .Flags = C | V},
       {.R0 = 0, .Flags = Z | C | V}},
      {"MoveByteQuickMinusOne", {0x13, Quick(-1), R(0)}, {.R0 = kTop}, {.R0 = kTop | 0xFF, .Flags = N}},
      {"MoveExtendedQuickMinusOne", {0xD3, Quick(-1), R(0)}, {.R0 = 0}, {.R0 = -1, .Flags = N}},
      {"MoveLongImmediateReadsItsFourBytesFirst", {0x93, Imm32, 0x12, 0x34, 0x56, 0x78, R(1)}, {.R1 = kTop},
       {.R1 = kTop | 0x12345678, .PC = kCode + 7, .Flags = 0}},
      {"MoveExtendedImmediate", {0xD3, Imm64, 0x80, 0, 0, 0, 0, 0, 0, 1, R(2)}, {},
       {.R2 = INT64_MIN + 1, .PC = kCode + 11, .Flags = N}},
      {"MoveToVoidDropsTheWriteAndTheFlags", {0xD3, R(1), Void}, {.R1 = 0, .Flags = N}, {.PC = kCode + 3, .Flags = N}},
      {"ClearWordKeepsTheRest", {0x48, R(0)}, {.R0 = kTop | 0x8765, .Flags = N | C}, {.R0 = kTop, .Flags = Z | C}},
      {"ClearExtended", {0xC8, R(0)}, {.R0 = -1}, {.R0 = 0, .Flags = Z}},
      {"TestLongSeesOnlyItsBits", {0x9F, R(0)}, {.R0 = kTop | 0x80000000, .Flags = V}, {.Flags = N | V}},
      {"TestByteZero", {0x1F, R(0)}, {.R0 = 0x100}, {.R0 = 0x100, .Flags = Z}},
      {"NegateByteOfTheMinimumKeepsCarryAndOverflow", {0x18, R(0)}, {.R0 = 0x80, .Flags = C | V},
       {.R0 = 0x80, .Flags = N | C | V}},
      {"NegateWordOfOne", {0x58, R(0)}, {.R0 = kTop | 1}, {.R0 = kTop | 0xFFFF, .Flags = N}},
      {"NegateLongOfZero", {0x98, R(0)}, {.R0 = kTop}, {.R0 = kTop, .Flags = Z}},
      {"NegateExtended", {0xD8, R(0)}, {.R0 = 1}, {.R0 = -1, .Flags = N}},
      {"AndLongKeepsCarryAndOverflow", {0x84, Imm32, 0xF0, 0, 0, 0x0F, R(0)}, {.R0 = -1, .Flags = C | V},
       {.R0 = static_cast<int64_t>(0xFFFFFFFFF000000F), .Flags = N | C | V}},
      {"OrByte", {0x19, Imm8, 0x80, R(0)}, {.R0 = 0x01}, {.R0 = 0x81, .Flags = N}},
      {"ExclusiveOrExtendedToZero", {0xCD, R(1), R(0)}, {.R0 = kTop, .R1 = kTop}, {.R0 = 0, .Flags = Z}},
      {"SwapByteNibbles", {0x1E, R(0)}, {.R0 = kTop | 0x1F}, {.R0 = kTop | 0xF1, .Flags = N}},
      {"SwapWordBytes", {0x5E, R(0)}, {.R0 = 0x1234}, {.R0 = 0x3412, .Flags = 0}},
      {"SwapLongHalves", {0x9E, R(0)}, {.R0 = kTop | 0x12345678}, {.R0 = kTop | 0x56781234, .Flags = 0}},
      {"SwapExtendedHalves", {0xDE, R(0)}, {.R0 = 0x0000000180000000}, {.R0 = static_cast<int64_t>(0x8000000000000001),
                                                                       .Flags = N}},
      {"ByteSwapLong", {0x81, R(0)}, {.R0 = kTop | 0x12345678}, {.R0 = kTop | 0x78563412, .Flags = 0}},
      {"ByteSwapExtended", {0xC1, R(0)}, {.R0 = 0x0123456789ABCDEF},
       {.R0 = static_cast<int64_t>(0xEFCDAB8967452301), .Flags = N}},
      {"ExtendByteToWord", {0x4F, R(0)}, {.R0 = kTop | 0x1280}, {.R0 = kTop | 0xFF80, .Flags = N}},
      {"ExtendByteToLong", {0x8F, R(0)}, {.R0 = kTop | 0x7F}, {.R0 = kTop | 0x7F, .Flags = 0}},
      {"ExtendByteToExtended", {0xCF, R(0)}, {.R0 = 0x80}, {.R0 = -128, .Flags = N}},
      {"ExtendWordToLong", {0x91, R(0)}, {.R0 = kTop | 0x8000}, {.R0 = kTop | 0xFFFF8000, .Flags = N}},
      {"ExtendWordToExtended", {0xD1, R(0)}, {.R0 = 0xFFFF0000}, {.R0 = 0, .Flags = Z}},
      {"ExtendLongToExtended", {0x51, R(0)}, {.R0 = 0x80000000}, {.R0 = -int64_t{0x80000000}, .Flags = N}},
      {"ExchangeLongSwapsTheLowHalvesAndKeepsSR", {0x8E, R(0), R(1)},
       {.R0 = 0x1111111100000000, .R1 = 0x2222222280000001, .Flags = Z | V},
       {.R0 = 0x1111111180000001, .R1 = 0x2222222200000000, .Flags = Z | V}},
      {"LoadEffectiveAddress", {0x40, 0x62, 0x10, R(3)}, {.R2 = 0x3000}, {.R3 = 0x3010, .Flags = 0}},
      {"LoadEffectiveAddressIntoVoidJumps", {0x40, 0x62, 0x10, Void}, {.R2 = 0x3000}, {.PC = 0x3010}},
      {"PushEffectiveAddress", {0x40, Ind(1), PreDec(14)}, {.R1 = 0x4444}, {.SP = kStack - 8}, {},
       {{kStack - 2, 0x44}, {kStack - 1, 0x44}}},
  });
}

// The wider value replaces the source at the same address. The byte 0x80 at 0x3000 becomes the
// word 0xFF80, stored over 0x3000 and 0x3001. Through (R1)+ the register steps by the source size,
// 2 for a word, while the long result is written across 0x3000 to 0x3003.
TEST(DataMovement, ExtendInMemoryWritesTheWiderValueAtTheSameAddress) {
  RunCases({
      {"ExtendByteToWordInMemory", {0x4F, Ind(1)}, {.R1 = 0x3000}, {.R1 = 0x3000, .Flags = N}, {{0x3000, 0x80}},
       {{0x3000, 0xFF}, {0x3001, 0x80}}},
      {"ExtendWordToLongThroughPostIncrementStepsTwo", {0x91, PostInc(1)}, {.R1 = 0x3000}, {.R1 = 0x3002},
       {{0x3000, 0x12}, {0x3001, 0x34}}, {{0x3000, 0}, {0x3001, 0}, {0x3002, 0x12}, {0x3003, 0x34}}},
  });
}

// Flags come from the byte as it was read, before bit 7 is set. The byte 0x01 gives neither N nor
// Z and becomes 0x81, 0x80 gives N, and 0x00 gives Z and becomes 0x80. A C flag set beforehand
// stays set. A register operand raises exception -1 and control goes to kHandler.
TEST(DataMovement, TestAndSet) {
  RunCases({
      {"SetsBitSevenInMemory", {0x11, Ind(1)}, {.R1 = 0x3000, .Flags = C}, {.Flags = C}, {{0x3000, 0x01}},
       {{0x3000, 0x81}}},
      {"NegativeByte", {0x11, Ind(1)}, {.R1 = 0x3000}, {.Flags = N}, {{0x3000, 0x80}}, {{0x3000, 0x80}}},
      {"ZeroByte", {0x11, Ind(1)}, {.R1 = 0x3000}, {.Flags = Z}, {{0x3000, 0x00}}, {{0x3000, 0x80}}},
      {"RegisterHasNoMemoryPlace", {0x11, R(1)}, {.R1 = 0x80}, {.PC = kHandler, .Flags = N, .Exception = -1}},
  });
}

// At byte size, 16 * 16 = 256 leaves a zero low byte, yet Z is expected clear. The long 0x10000 *
// 0x10000 and extended INT64_MIN * 4 cases also have zero low parts and do expect Z. Dividing the
// minimum by -1 never traps: the quotient wraps to the minimum itself, with remainder 0 and N.
TEST(MultiplyDivide, ProductsQuotientsAndFlags) {
  const LogCapture log;  // keeps the trace lines off the test output
  // For multiplies, the second operand takes the low part and the third the high part; for divides
  // they take the quotient and the remainder. For example, 0xFFFE (-2) times 300 at word size is
  // -600 = 0xFFFFFDA8, split into 0xFDA8 and 0xFFFF. In every case here V is set exactly when the
  // high part or the remainder is nonzero. When both destinations are R0, R0 ends with the
  // remainder: 17 % 7 = 3.
  RunCases({
      {"MultiplyUnsignedByteHandsTheWholeProductToZ", {0x17, R(1), R(2), R(3)}, {.R1 = 16, .R2 = 16, .R3 = kTop},
       {.R2 = 0, .R3 = kTop | 1, .Flags = V}},
      {"MultiplySignedByteMinusOneTimesOne", {0x16, R(1), R(2), R(3)}, {.R1 = 0xFF, .R2 = 1, .R3 = 0},
       {.R2 = 0xFF, .R3 = 0xFF, .Flags = N | V}},
      {"MultiplySignedWord", {0x56, Imm16, 0x01, 0x2C, R(2), R(3)}, {.R2 = 0xFFFE, .R3 = 0},
       {.R2 = 0xFDA8, .R3 = 0xFFFF, .Flags = N | V}},
      {"MultiplyUnsignedLongMaximum", {0x97, R(1), R(2), R(3)}, {.R1 = 0xFFFFFFFF, .R2 = 0xFFFFFFFF, .R3 = 0},
       {.R2 = 1, .R3 = 0xFFFFFFFE, .Flags = V}},
      {"MultiplySignedLongNegativeProduct", {0x96, Quick(-2), R(2), R(3)}, {.R2 = 3, .R3 = 5, .Flags = V},
       {.R2 = 0xFFFFFFFA, .R3 = 0xFFFFFFFF, .Flags = N | V}},
      {"MultiplySignedExtendedMinusOne", {0xD6, Quick(-1), R(2), R(3)}, {.R2 = 1, .R3 = 0},
       {.R2 = -1, .R3 = -1, .Flags = N | V}},
      {"MultiplyUnsignedExtendedInto128Bits", {0xD7, Quick(4), R(2), R(3)}, {.R2 = INT64_MIN, .R3 = 0},
       {.R2 = 0, .R3 = 2, .Flags = Z | V}},
      {"MultiplyExtendedSmallProduct", {0xD7, Quick(6), R(2), R(3)}, {.R2 = 7, .R3 = 9, .Flags = V},
       {.R2 = 42, .R3 = 0, .Flags = 0}},
      {"MultiplyIntoVoidDiscardsTheHighPart", {0x97, R(1), R(2), Void}, {.R1 = 0x10000, .R2 = 0x10000},
       {.R2 = 0, .PC = kCode + 4, .Flags = Z | V}},
      {"DivideSignedByteFiveByMinusSeven", {0x0B, R(1), R(2), R(3)}, {.R1 = 0xF9, .R2 = 5, .R3 = 0},
       {.R2 = 0, .R3 = 5, .Flags = Z | V}},
      {"DivideSignedWordExact", {0x4B, Quick(2), R(2), R(3)}, {.R2 = 0xFFFA, .R3 = 9},
       {.R2 = 0xFFFD, .R3 = 0, .Flags = N}},
      {"DivideSignedByteMinimumByMinusOne", {0x0B, Quick(-1), R(2), R(3)}, {.R2 = 0x80, .R3 = 1},
       {.R2 = 0x80, .R3 = 0, .Flags = N}},
      {"DivideSignedLongMinimumByMinusOne", {0x8B, Quick(-1), R(2), R(3)}, {.R2 = 0x80000000, .R3 = 1},
       {.R2 = 0x80000000, .R3 = 0, .Flags = N}},
      {"DivideSignedExtendedMinimumByMinusOneDoesNotTrap", {0xCB, Quick(-1), R(2), R(3)},
       {.R2 = INT64_MIN, .R3 = 1, .Flags = V}, {.R2 = INT64_MIN, .R3 = 0, .Flags = N}},
      {"DivideSignedExtendedRemainderTakesTheDividendsSign", {0xCB, Quick(3), R(2), R(3)}, {.R2 = -7},
       {.R2 = -2, .R3 = -1, .Flags = N | V}},
      {"DivideUnsignedWord", {0x4C, Quick(7), R(2), R(3)}, {.R2 = kTop | 100, .R3 = kTop},
       {.R2 = kTop | 14, .R3 = kTop | 2, .Flags = V}},
      {"DivideUnsignedExtendedOfAllOnes", {0xCC, Quick(2), R(2), R(3)}, {.R2 = -1},
       {.R2 = INT64_MAX, .R3 = 1, .Flags = V}},
      {"ModuloSignedByteLeavesTheRemainder", {0x0B, Quick(7), R(0), R(0)}, {.R0 = 0x11}, {.R0 = 3, .Flags = V}},
      {"DivideIntoVoidStillReportsTheRemainder", {0x4B, R(1), R(2), Void}, {.R1 = 3, .R2 = 7},
       {.R2 = 2, .Flags = V}},
  });
}

TEST(MultiplyDivide, DivisionByZeroStoresNothingAndWritesNoTrace) {
  const LogCapture log;
  // A zero divisor raises -4 before anything is stored, so R2 and R3 keep 7 and 9.
  RunCase({"DivideSignedLongByZero", {0x8B, R(1), R(2), R(3)}, {.R1 = 0, .R2 = 7, .R3 = 9},
           {.R2 = 7, .R3 = 9, .PC = kHandler, .Exception = -4}});
  // rfind from position 0 matches only at the start, so no captured line may begin with DIVS.
  for (const auto& line : log.lines()) EXPECT_EQ(line.rfind("DIVS", 0), std::string::npos) << line;
}

TEST(MultiplyDivide, TraceLines) {
  struct TraceCase {
    const char* name;
    std::vector<uint8_t> code;
    int64_t r1, r2;
    std::string line;
  };
  const TraceCase cases[] = {
      {"MulsWordLeavesItsLineOpen", {0x56, R(1), R(2), R(3)}, 0xFFFF, 3,
       "MULS.W: Source = -1, Destination = 3, Result = -3 = $FFFD: next"},
      {"MulsLong", {0x96, R(1), R(2), R(3)}, 0x80000000, 2,
       "MULS.L: Source = -2147483648, Destination = 2, Result = -4294967296 = $00000000: "
       "Overflow = 4294967295 = $FFFFFFFF: "},
      {"MulsExtended", {0xD6, R(1), R(2), R(3)}, -2, 3,
       "MULS.X: Source = -2, Destination = 3, Sign = -1, Result = $FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFA"},
      {"DivsWord", {0x4B, R(1), R(2), R(3)}, 0xFFFE, 7,
       "DIVS.W: Source = -2 = $FFFE, Destination = 7, Result = -3 = $FFFD: "},
      {"DivsLong", {0x8B, R(1), R(2), R(3)}, 2, 0x80000000,
       "DIVS.L: Source = 2 = $00000002, Destination = -2147483648, Result = -1073741824 = $C0000000: "},
  };
  // Each case starts a fresh machine and capture, runs one instruction and then logs "next", and
  // only the first captured line is compared. The word multiply's expected line ends in "next", so
  // it leaves its line unbroken, while the other lines end before it. MulsLong traces -2147483648
  // * 2 = -4294967296, whose low long is 0 and high long 0xFFFFFFFF.
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    const LogCapture log;
    Reg(1) = c.r1;
    Reg(2) = c.r2;
    Execute(c.code);
    printlog("next");
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.line);
  }
}

TEST(Failures, WritesAndReadsThatFailRaiseTheirStatus) {
  // After each Open, these three pages are made read-only, rights-less and unmapped again. A move
  // into the rights-less page fails with -2, like the write to the read-only one. The unmapped
  // page gives -1, and modes that are illegal for their operand give -3. R0 is preset to 0x77 and
  // must survive each failure.
  constexpr int64_t kReadOnly = 0x30000, kNoRights = 0x40000, kUnmapped = 0x50000;
  auto prepare = [] {
    SetPageRights(kReadOnly, mmu_SupervisorRead | mmu_UserRead);
    SetPageRights(kNoRights, 0);
    Unmap(kUnmapped);
  };
  struct FailCase {
    const char* name;
    std::vector<uint8_t> code;
    int64_t r1;
    int64_t exception;
  };
  const FailCase cases[] = {
      {"MoveIntoReadOnlyFailsOnTheWrite", {0x13, Quick(5), Ind(1)}, kReadOnly, -2},
      {"MoveIntoUnreadableFailsOnTheRead", {0x13, Quick(5), Ind(1)}, kNoRights, -2},
      {"MoveIntoUnmapped", {0x13, Quick(5), Ind(1)}, kUnmapped, -1},
      {"MoveFromUnmapped", {0x13, Ind(1), R(0)}, kUnmapped, -1},
      {"AddIntoReadOnlyLeavesCarryAndOverflowClear", {0x02, Quick(5), Ind(1)}, kReadOnly, -2},
      {"IllegalModeForTheRole", {0x13, Quick(5), Quick(1)}, 0, -3},
      {"FFModeByte", {0x13, 0xF0, R(0)}, 0, -3},
      {"ImmediateAsAddress", {0x40, Imm16, 0, 0, R(0)}, 0, -3},
      {"RegisterAsAddress", {0x40, R(1), R(0)}, 0, -3},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    prepare();
    const LogCapture log;
    Reg(0) = 0x77;
    Reg(1) = c.r1;
    Reg(cpu68_SR) |= C | V;
    Execute(c.code);
    EXPECT_EQ(Reg(cpu68_LastException), c.exception);
    EXPECT_EQ(Reg(cpu68_PC), kHandler);
    EXPECT_EQ(Reg(0), 0x77);
    if (c.r1 == kReadOnly) {
      // The failed write left the first byte of the read-only page at 0.
      EXPECT_EQ(Peek(kReadOnly), 0);
    }
  }
  // The arithmetic setter cleared C and V before its store failed.
  Open();
  // The failing add is repeated outside the loop so that the frame it pushed can be read while it
  // is still on the stack.
  prepare();
  const LogCapture log;
  Reg(1) = kReadOnly;
  Reg(cpu68_SR) |= C | V;
  Execute({0x02, Quick(5), Ind(1)});
  // The frame's saved SR shows the flags as the failed instruction left them.
  EXPECT_EQ(PeekX(Reg(cpu68_SP) + 24) & (C | V), 0);
}

}  // namespace

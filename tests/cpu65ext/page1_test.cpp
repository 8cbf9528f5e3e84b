// Page 1 (prefix $42): the .W and .L forms on B:A, C:B:A, Y:X and Z:Y:X,
// the 8-bit read-modify-write forms, exchanges, pushes, pulls and jumps.
#include <gtest/gtest.h>

#include "cpu65ext/ext_machine.h"
#include "support/log_capture.h"

namespace {

using namespace ext65;

// Word and long sums set N from bit 15 or bit 31, and set V when two operands of one sign give the
// other sign. So $7FFF + 1 gives $8000 with N and V, and $80000000 + $80000000 + carry gives 1
// with C and V.
TEST(Page1, AddAndSubtractAtSixteenAndThirtyTwoBits) {
  // Each case is name, code bytes, registers before, memory before, registers after, memory after,
  // then an optional start address and step count. The $73 form takes one immediate byte and
  // zero-extends it, so $0001 + $FF gives $0100. With D set, $09 + 1 still gives $0A.
  RunCases({
      {"AdcWordOverflowsIntoTheSign", {0x42, 0x63, 0x01, 0x00}, {.A = 0xFF, .B = 0x7F, .C = 0x1234, .P = kP}, {},
       {.A = 0x00, .B = 0x80, .C = 0x1234, .P = kP | kN | kV}},
      {"AdcLongCarriesOutOfBit31", {0x42, 0x61, 0x01, 0, 0, 0}, {.A = 0xFF, .B = 0xFF, .C = 0xFFFF, .P = kP}, {},
       {.A = 0, .B = 0, .C = 0, .P = kP | kC | kZ}},
      {"AdcLongOverflowsIntoTheSign", {0x42, 0x61, 0x01, 0, 0, 0}, {.A = 0xFF, .B = 0xFF, .C = 0x7FFF, .P = kP}, {},
       {.A = 0, .B = 0, .C = 0x8000, .P = kP | kN | kV}},
      {"AdcLongTwoNegativesAndCarryIn", {0x42, 0x61, 0, 0, 0, 0x80}, {.A = 0, .B = 0, .C = 0x8000, .P = kP | kC}, {},
       {.A = 1, .B = 0, .C = 0, .P = kP | kC | kV}},
      {"AdcWordIgnoresDecimalMode", {0x42, 0x73, 0x01}, {.A = 0x09, .B = 0, .P = kP | kD}, {},
       {.A = 0x0A, .B = 0, .P = kP | kD}},
      {"AdcLongIgnoresDecimalMode", {0x42, 0x71, 0x01}, {.A = 0x99, .B = 0x99, .C = 0, .P = kP | kD}, {},
       {.A = 0x9A, .B = 0x99, .C = 0, .P = kP | kD}},
      {"AdcWordByteImmediateIsZeroExtended", {0x42, 0x73, 0xFF}, {.A = 0x01, .B = 0, .P = kP}, {},
       {.A = 0x00, .B = 0x01, .P = kP}},
      {"AdcWordFromLongAddress", {0x42, 0x67, 0x00, 0x20, 0x03}, {.A = 0x01, .B = 0x01, .P = kP},
       {{0x032000, 0xFF}, {0x032001, 0xFE}}, {.A = 0x00, .B = 0x00, .P = kP | kC | kZ}},
      {"SbcLongBorrowsThroughZero", {0x42, 0xE1, 0x01, 0, 0, 0}, {.A = 0, .B = 0, .C = 0, .P = kP | kC}, {},
       {.A = 0xFF, .B = 0xFF, .C = 0xFFFF, .P = kP | kN}},
      {"SbcWordSignedOverflow", {0x42, 0xF3, 0x01}, {.A = 0x00, .B = 0x80, .P = kP | kC}, {},
       {.A = 0xFF, .B = 0x7F, .P = kP | kC | kV}},
      {"SbcWordBorrowIn", {0x42, 0xF3, 0x00}, {.A = 0, .B = 0, .P = kP}, {}, {.A = 0xFF, .B = 0xFF, .P = kP | kN}},
      {"SbcWordIgnoresDecimalMode", {0x42, 0xF3, 0x01}, {.A = 0x10, .B = 0, .P = kP | kC | kD}, {},
       {.A = 0x0F, .B = 0, .P = kP | kC | kD}},
      {"SbcLongFromDataBank", {0x42, 0xE9, 0x00, 0x20}, {.A = 0, .B = 0, .C = 0x0001, .DBR = 0x020000, .P = kP | kC},
       {{0x022000, 0x01}}, {.A = 0xFF, .B = 0xFF, .C = 0, .P = kP | kC}},
      {"SbcLongSignedOverflow", {0x42, 0xE1, 0x01, 0, 0, 0}, {.A = 0, .B = 0, .C = 0x8000, .P = kP | kC}, {},
       {.A = 0xFF, .B = 0xFF, .C = 0x7FFF, .P = kP | kC | kV}},
  });
}

// The logic operations leave C and V as they were, as EorWordToZero shows with both kept beside
// the new Z.
TEST(Page1, LogicKeepsCarryAndOverflow) {
  // The $3A immediate is two bytes and zero-extended, so $00FF clears the top 24 bits of C:B:A.
  // OraWordDirectX forms $FF + 2 inside the page and reads $0101 and $0102 rather than $0201.
  RunCases({
      {"OraLongImmediate32", {0x42, 0x01, 0, 0, 0, 0x80}, {.A = 1, .P = kP}, {}, {.A = 1, .C = 0x8000, .P = kP | kN}},
      {"AndLongWordImmediateClearsTheTop", {0x42, 0x3A, 0xFF, 0x00}, {.A = 0xFF, .B = 0xFF, .C = 0xFFFF, .P = kP | kN},
       {}, {.A = 0xFF, .B = 0, .C = 0, .P = kP}},
      {"EorWordToZero", {0x42, 0x53, 0xFF}, {.A = 0xFF, .B = 0, .P = kP | kC | kV}, {},
       {.A = 0, .B = 0, .P = kP | kC | kV | kZ}},
      {"AndLongDirectPage", {0x42, 0x35, 0x10}, {.A = 0xFF, .B = 0xFF, .C = 0xFFFF, .D = 0x0300, .P = kP},
       {{0x0310, 0x0F}, {0x0313, 0x80}}, {.A = 0x0F, .B = 0, .C = 0x8000, .P = kP | kN}},
      {"OraWordDirectXWrapsInsideThePage", {0x42, 0x1B, 0xFF}, {.A = 0, .B = 0, .X = 2, .D = 0x0100, .P = kP},
       {{0x0101, 0x34}, {0x0102, 0x12}, {0x0201, 0xFF}}, {.A = 0x34, .B = 0x12, .P = kP}},
      {"EorLongThroughDirectIndirectX", {0x42, 0x5C, 0x10}, {.A = 0, .X = 4, .DBR = 0x010000, .P = kP},
       {{0x10, 0x00}, {0x11, 0x40}, {0x014004, 0x11}, {0x014005, 0x22}, {0x014006, 0x33}, {0x014007, 0x44}},
       {.A = 0x11, .B = 0x22, .C = 0x4433, .P = kP}},
  });
}

// At 32 bits N is set only when the subtraction borrows. $80000000 - 0 leaves N clear, 0 -
// $80000001 sets it, and $FFFFFFFF - 1 leaves it clear.
TEST(Page1, CompareSetsBorrowAsNAtThirtyTwoBits) {
  // At 16 bits N still comes from bit 15 of the difference, so $8000 - 0 sets N, and 1 - 2 = $FFFF
  // sets N with C clear.
  RunCases({
      {"CmpLongHighBitAgainstZero", {0x42, 0xC1, 0, 0, 0, 0}, {.A = 0, .B = 0, .C = 0x8000, .P = kP}, {},
       {.C = 0x8000, .P = kP | kC}},
      {"CmpWordHighBitAgainstZero", {0x42, 0xC3, 0, 0}, {.A = 0, .B = 0x80, .P = kP}, {}, {.B = 0x80, .P = kP | kC | kN}},
      {"CmpLongZeroAgainstLarge", {0x42, 0xC1, 0x01, 0, 0, 0x80}, {.A = 0, .B = 0, .C = 0, .P = kP | kC}, {},
       {.P = kP | kN}},
      {"CmpLongEqual", {0x42, 0xC1, 0x78, 0x56, 0x34, 0x12}, {.A = 0x78, .B = 0x56, .C = 0x1234, .P = kP | kV}, {},
       {.A = 0x78, .P = kP | kV | kZ | kC}},
      {"CmpWordLessGivesBit15", {0x42, 0xD3, 0x02}, {.A = 0x01, .B = 0, .P = kP | kC}, {}, {.P = kP | kN}},
      {"CpxLongFarAboveIsNotNegative", {0x42, 0xD0, 0x01}, {.X = 0xFF, .Y = 0xFF, .Z = 0xFFFF, .P = kP}, {},
       {.P = kP | kC}},
      {"CpxWordEqualFromAbs", {0x42, 0xCA, 0x00, 0x20}, {.X = 0x34, .Y = 0x12, .P = kP},
       {{0x2000, 0x34}, {0x2001, 0x12}}, {.P = kP | kZ | kC}},
  });
}

// A byte immediate for a long load is zero-extended, so $80 gives $00000080 with N clear, and B
// and C are cleared.
TEST(Page1, LoadsFillTheWholeRegister) {
  // LdxWordDirectPage reads $02FF and then $0300, crossing the page unlike the X-indexed direct
  // forms. With E set, the long,X index is all of Z:Y:X ($00010210), so operand $010000 reaches
  // $020210. In LdaWordAbsX, $FFF0 + $20 wraps to $0010 in bank $03.
  RunCases({
      {"LdaLongByteImmediate", {0x42, 0xB1, 0x80}, {.B = 0x11, .C = 0x2222, .P = kP | kN}, {},
       {.A = 0x80, .B = 0, .C = 0, .P = kP}},
      {"LdaWordKeepsTheRegisterC", {0x42, 0xA3, 0x00, 0x80}, {.C = 0x1234, .P = kP}, {},
       {.A = 0, .B = 0x80, .C = 0x1234, .P = kP | kN}},
      {"LdxLongImmediate32", {0x42, 0xA0, 0x78, 0x56, 0x34, 0x12}, {.P = kP | kZ}, {},
       {.X = 0x78, .Y = 0x56, .Z = 0x1234, .P = kP}},
      {"LdxWordDirectPageReadsPastThePage", {0x42, 0xB6, 0xFF}, {.D = 0x0200, .P = kP},
       {{0x02FF, 0x00}, {0x0300, 0x80}, {0x0200, 0x11}}, {.X = 0, .Y = 0x80, .P = kP | kN}},
      {"LdaLongLongXWithWideIndex", {0x42, 0xAD, 0x00, 0x00, 0x01}, {.X = 0x10, .Y = 0x02, .Z = 0x0001, .E = 1},
       {{0x020210, 1}, {0x020211, 2}, {0x020212, 3}, {0x020213, 4}}, {.A = 1, .B = 2, .C = 0x0403}},
      {"LdaWordAbsXWrapsInTheBank", {0x42, 0xAE, 0xF0, 0xFF}, {.X = 0x20, .Y = 0, .DBR = 0x030000, .P = kP, .E = 1},
       {{0x030010, 0xCD}, {0x030011, 0xAB}}, {.A = 0xCD, .B = 0xAB, .P = kP | kN}},
      {"LdaWordDirectIndirectLongX", {0x42, 0xBF, 0x20}, {.X = 1, .P = kP},
       {{0x20, 0x00}, {0x21, 0x50}, {0x22, 0x02}, {0x025001, 0x5A}}, {.A = 0x5A, .B = 0, .P = kP}},
      {"LdaLongZeroSetsZ", {0x42, 0xA5, 0x00, 0x30, 0x00}, {.A = 1, .B = 2, .C = 3, .P = kP}, {},
       {.A = 0, .B = 0, .C = 0, .P = kP | kZ}},
  });
}

// Stores leave P untouched, as the kept Z in StaLongAbs shows, and they write the low byte at the
// lowest address.
TEST(Page1, StoresWriteLittleEndianAndLeaveTheFlags) {
  // A word store aimed at $FFFFFF writes neither $FFFFFF nor $000000, while one at $FFFFFE writes
  // both of its bytes. StzLong clears four bytes and leaves the fifth.
  RunCases({
      {"StaLongAbs", {0x42, 0x89, 0x00, 0x30}, {.A = 0x44, .B = 0x33, .C = 0x1122, .DBR = 0x010000, .P = kP | kZ}, {},
       {.P = kP | kZ}, {{0x013000, 0x44}, {0x013001, 0x33}, {0x013002, 0x22}, {0x013003, 0x11}}},
      {"StxLongLong", {0x42, 0x84, 0x00, 0x40, 0x00}, {.X = 0xD4, .Y = 0xC3, .Z = 0xA1B2}, {}, {},
       {{0x4000, 0xD4}, {0x4001, 0xC3}, {0x4002, 0xB2}, {0x4003, 0xA1}}},
      {"StaWordDirectXWrapsInsideThePage", {0x42, 0x9B, 0xFF}, {.A = 0x34, .B = 0x12, .X = 2, .D = 0x0100}, {}, {},
       {{0x0101, 0x34}, {0x0102, 0x12}}},
      {"StzLongDirectPage", {0x42, 0x98, 0x08}, {.D = 0x0400},
       {{0x0408, 1}, {0x0409, 2}, {0x040A, 3}, {0x040B, 4}, {0x040C, 5}}, {},
       {{0x0408, 0}, {0x0409, 0}, {0x040A, 0}, {0x040B, 0}, {0x040C, 5}}},
      {"StzWordAbsX", {0x42, 0x92, 0x00, 0x50}, {.X = 3}, {{0x5003, 9}, {0x5004, 9}, {0x5005, 9}}, {},
       {{0x5003, 0}, {0x5004, 0}, {0x5005, 9}}},
      {"StaWordAtTheLastAddressWritesNothing", {0x42, 0x87, 0xFF, 0xFF, 0xFF}, {.A = 0x34, .B = 0x12},
       {{0xFFFFFF, 0xEE}, {0x000000, 0xEE}}, {}, {{0xFFFFFF, 0xEE}, {0x000000, 0xEE}}},
      {"StaWordBelowTheLastAddress", {0x42, 0x87, 0xFE, 0xFF, 0xFF}, {.A = 0x34, .B = 0x12}, {}, {},
       {{0xFFFFFE, 0x34}, {0xFFFFFF, 0x12}}},
  });
}

// The long rotate of 1 with carry in gives $80000000 with C out. The byte and word memory forms
// touch only their own width, as the unchanged $3001 in RorByteLongXCarryIn and $3002 in
// IncWordLongX show.
TEST(Page1, ShiftsRotatesIncrementsAndDecrements) {
  // AslLongLongX works on $2004-$2007, shifting $C0000000 to $80000000 with C. With E set, the
  // byte form indexes by Z:Y:X ($00010000), so $3000 becomes $013000. InxLong carries $0000FFFF
  // into Z = 1, while InxWord wraps Y:X to 0 and leaves the Z register alone.
  RunCases({
      {"RorLongAccumulator", {0x42, 0x76}, {.A = 1, .B = 0, .C = 0, .P = kP | kC}, {},
       {.A = 0, .B = 0, .C = 0x8000, .P = kP | kC | kN}},
      {"IncLongLongXWrapsToZero", {0x42, 0xE8, 0x00, 0x20, 0x00}, {.X = 0, .P = kP | kC},
       {{0x2000, 0xFF}, {0x2001, 0xFF}, {0x2002, 0xFF}, {0x2003, 0xFF}}, {.P = kP | kC | kZ},
       {{0x2000, 0}, {0x2001, 0}, {0x2002, 0}, {0x2003, 0}}},
      {"AslWordAccumulator", {0x42, 0x12}, {.A = 0x01, .B = 0x80, .P = kP}, {}, {.A = 0x02, .B = 0, .P = kP | kC}},
      {"AslLongLongX", {0x42, 0x0A, 0x00, 0x20, 0x00}, {.X = 4, .P = kP}, {{0x2007, 0xC0}}, {.P = kP | kC | kN},
       {{0x2004, 0}, {0x2007, 0x80}}},
      {"LsrLongAccumulatorClearsN", {0x42, 0x36}, {.A = 1, .B = 0, .C = 0x8000, .P = kP | kN}, {},
       {.A = 0, .B = 0, .C = 0x4000, .P = kP | kC}},
      {"LsrWordLongX", {0x42, 0x26, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3000, 0x01}, {0x3001, 0x80}}, {.P = kP | kC},
       {{0x3000, 0x00}, {0x3001, 0x40}}},
      {"RolWordAccumulatorCarryIn", {0x42, 0x52}, {.A = 0, .B = 0x80, .P = kP | kC}, {}, {.A = 1, .B = 0, .P = kP | kC}},
      {"RolLongLongXToZero", {0x42, 0x4A, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3003, 0x80}}, {.P = kP | kC | kZ},
       {{0x3003, 0x00}}},
      {"RorWordLongX", {0x42, 0x66, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3000, 0x01}}, {.P = kP | kC | kZ},
       {{0x3000, 0x00}}},
      {"RorByteLongXCarryIn", {0x42, 0x62, 0x00, 0x30, 0x00}, {.P = kP | kC}, {{0x3000, 0x02}}, {.P = kP | kN},
       {{0x3000, 0x81}, {0x3001, 0x00}}},
      {"RolByteLongX", {0x42, 0x42, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3000, 0x80}, {0x3001, 0x55}},
       {.P = kP | kC | kZ}, {{0x3000, 0x00}, {0x3001, 0x55}}},
      {"AslByteLongXWithWideIndex", {0x42, 0x02, 0x00, 0x30, 0x00}, {.X = 0, .Y = 0, .Z = 1, .P = kP, .E = 1},
       {{0x013000, 0x40}}, {.P = kP | kN}, {{0x013000, 0x80}}},
      {"LsrByteLongX", {0x42, 0x22, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3000, 0x01}}, {.P = kP | kC | kZ},
       {{0x3000, 0x00}}},
      {"IncByteLongX", {0x42, 0xE0, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3000, 0xFF}, {0x3001, 0x07}}, {.P = kP | kZ},
       {{0x3000, 0x00}, {0x3001, 0x07}}},
      {"DecByteLongX", {0x42, 0xE2, 0x00, 0x30, 0x00}, {.P = kP | kC}, {}, {.P = kP | kC | kN}, {{0x3000, 0xFF}}},
      {"IncWordLongX", {0x42, 0xE4, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3000, 0xFF}, {0x3001, 0x7F}}, {.P = kP | kN},
       {{0x3000, 0x00}, {0x3001, 0x80}, {0x3002, 0x00}}},
      {"DecWordLongX", {0x42, 0xE6, 0x00, 0x30, 0x00}, {.P = kP}, {{0x3001, 0x01}}, {.P = kP},
       {{0x3000, 0xFF}, {0x3001, 0x00}}},
      {"DecLongLongXFromZero", {0x42, 0xEA, 0x00, 0x30, 0x00}, {.P = kP}, {}, {.P = kP | kN},
       {{0x3000, 0xFF}, {0x3001, 0xFF}, {0x3002, 0xFF}, {0x3003, 0xFF}, {0x3004, 0x00}}},
      {"IncWordAccumulatorKeepsC", {0x42, 0xF0}, {.A = 0xFF, .B = 0xFF, .C = 0x1234, .P = kP}, {},
       {.A = 0, .B = 0, .C = 0x1234, .P = kP | kZ}},
      {"DecLongAccumulatorFromZero", {0x42, 0xF6}, {.A = 0, .B = 0, .C = 0, .P = kP}, {},
       {.A = 0xFF, .B = 0xFF, .C = 0xFFFF, .P = kP | kN}},
      {"InxWordKeepsZ", {0x42, 0x10}, {.X = 0xFF, .Y = 0xFF, .Z = 0x0042, .P = kP}, {},
       {.X = 0, .Y = 0, .Z = 0x0042, .P = kP | kZ}},
      {"InxLongCarriesIntoZ", {0x42, 0x14}, {.X = 0xFF, .Y = 0xFF, .Z = 0, .P = kP}, {},
       {.X = 0, .Y = 0, .Z = 1, .P = kP}},
      {"DexWordFromZero", {0x42, 0x30}, {.X = 0, .Y = 0, .P = kP}, {}, {.X = 0xFF, .Y = 0xFF, .P = kP | kN}},
      {"DexLongToZero", {0x42, 0x34}, {.X = 1, .Y = 0, .Z = 0, .P = kP}, {}, {.X = 0, .P = kP | kZ}},
      {"DexLongWrapsZ", {0x42, 0x34}, {.X = 0, .Y = 0, .Z = 0, .P = kP}, {},
       {.X = 0xFF, .Y = 0xFF, .Z = 0xFFFF, .P = kP | kN}},
  });
}

// Pushes store the high byte first at the higher address, so the value sits little-endian from the
// new S + 1. A word push at S = $0100 writes $0100 and then $01FF, with S wrapping inside page 1.
TEST(Page1, PushesPullsAndExchanges) {
  // Pulls set N from the top bit of their width, so $91 at $01FF gives N for the long pull.
  // Exchanges set the flags from what lands in the accumulator or index pair. In XcaWord the old C
  // of zero gives Z, while C takes $8000.
  RunCases({
      {"PhaLongHighByteFirst", {0x42, 0x08}, {.A = 0x44, .B = 0x33, .C = 0x1122, .S = 0x01FF}, {}, {.S = 0x01FB},
       {{0x01FF, 0x11}, {0x01FE, 0x22}, {0x01FD, 0x33}, {0x01FC, 0x44}}},
      {"PhxWord", {0x42, 0x44}, {.X = 0xCD, .Y = 0xAB, .S = 0x01FF}, {}, {.S = 0x01FD},
       {{0x01FF, 0xAB}, {0x01FE, 0xCD}}},
      {"PhxLong", {0x42, 0x04}, {.X = 4, .Y = 3, .Z = 0x0102, .S = 0x01FF}, {}, {.S = 0x01FB},
       {{0x01FF, 1}, {0x01FE, 2}, {0x01FD, 3}, {0x01FC, 4}}},
      {"PhaWordWrapsInStackPage", {0x42, 0x48}, {.A = 0x22, .B = 0x11, .S = 0x0100}, {}, {.S = 0x01FE},
       {{0x0100, 0x11}, {0x01FF, 0x22}}},
      {"PlaLong", {0x42, 0x28}, {.S = 0x01FB, .P = kP | kZ},
       {{0x01FC, 0x44}, {0x01FD, 0x33}, {0x01FE, 0x22}, {0x01FF, 0x91}},
       {.A = 0x44, .B = 0x33, .C = 0x9122, .S = 0x01FF, .P = kP | kN}},
      {"PlxWordZero", {0x42, 0x64}, {.X = 5, .Y = 5, .S = 0x01FD, .P = kP}, {}, {.X = 0, .Y = 0, .S = 0x01FF, .P = kP | kZ}},
      {"PlxLong", {0x42, 0x24}, {.S = 0x01FB, .P = kP},
       {{0x01FC, 1}, {0x01FD, 2}, {0x01FE, 3}, {0x01FF, 4}}, {.X = 1, .Y = 2, .Z = 0x0403, .S = 0x01FF, .P = kP}},
      {"PlaWord", {0x42, 0x68}, {.C = 0x5555, .S = 0x01FD, .P = kP}, {{0x01FE, 0x00}, {0x01FF, 0x80}},
       {.A = 0, .B = 0x80, .C = 0x5555, .S = 0x01FF, .P = kP | kN}},
      {"XaxWord", {0x42, 0x18}, {.A = 0, .B = 0x80, .X = 1, .Y = 0, .P = kP}, {},
       {.A = 1, .B = 0, .X = 0, .Y = 0x80, .P = kP | kN}},
      {"XaxLong", {0x42, 0x38}, {.A = 0, .B = 0, .C = 0, .X = 0x78, .Y = 0x56, .Z = 0x1234, .P = kP}, {},
       {.A = 0x78, .B = 0x56, .C = 0x1234, .X = 0, .Y = 0, .Z = 0, .P = kP | kZ}},
      {"XcaWordFlagsFromTheOldC", {0x42, 0x58}, {.A = 0, .B = 0x80, .C = 0, .P = kP | kN}, {},
       {.A = 0, .B = 0, .C = 0x8000, .P = kP | kZ}},
      {"XzxWord", {0x42, 0x78}, {.X = 2, .Y = 0, .Z = 0x8001, .P = kP}, {},
       {.X = 1, .Y = 0x80, .Z = 2, .P = kP | kN}},
      {"XbyByte", {0x42, 0x60}, {.B = 0x80, .Y = 1, .P = kP}, {}, {.B = 1, .Y = 0x80, .P = kP | kN}},
      {"XyxByte", {0x42, 0xF8}, {.X = 5, .Y = 0, .P = kP}, {}, {.X = 0, .Y = 5, .P = kP | kZ}},
  });
}

// The word jumps add the pointer to both the program bank and the data bank. From $021000 with DBR
// $010000, the pointer $3000 gives $033000. From $FF1000 the sum $1003000 keeps only 24 bits,
// giving $003000.
TEST(Page1, JumpsStayInTheProgramBank) {
  // The byte jump lands at D + n in the program bank, so $0500 + $34 gives $020534. The JSR cases
  // push the address of their last byte ($1002, or $00001003 for the long form), and the RTS or
  // RTL in the second step returns one past it. JsrLongLandsAtThePointer reads its pointer $123456
  // through DBR at $072000 and pushes four bytes.
  RunCases({
      {"JmpByteToTheDirectPage", {0x42, 0x50, 0x34}, {.D = 0x0500}, {}, {.PC = 0x020534}, {}, 0x021000},
      {"JmpWordThroughDirectPointer", {0x42, 0x54, 0x10}, {.DBR = 0x010000}, {{0x10, 0x00}, {0x11, 0x30}},
       {.PC = 0x033000}, {}, 0x021000},
      {"JmpWordTargetStaysIn24Bits", {0x42, 0x54, 0x10}, {.DBR = 0x010000}, {{0x10, 0x00}, {0x11, 0x30}},
       {.PC = 0x003000}, {}, 0xFF1000},
      {"JsrByteAndRts", {0x42, 0x70, 0x40, 0xEA}, {.D = 0x0200, .S = 0x01FF}, {{0x0240, 0x60}},
       {.S = 0x01FF, .PC = 0x1003}, {{0x01FF, 0x10}, {0x01FE, 0x02}}, 0x1000, 2},
      {"JsrWordThroughDirectPointerAndRts", {0x42, 0x74, 0x10}, {.S = 0x01FF},
       {{0x10, 0x00}, {0x11, 0x30}, {0x3000, 0x60}}, {.S = 0x01FF, .PC = 0x1003},
       {{0x01FF, 0x10}, {0x01FE, 0x02}}, 0x1000, 2},
      {"JsrLongThroughPointerAndRtl", {0x42, 0x20, 0x00, 0x20}, {.S = 0x01FF},
       {{0x2000, 0x00}, {0x2001, 0x40}, {0x2002, 0x05}, {0x054000, 0x6B}}, {.S = 0x01FF, .PC = 0x1004},
       {{0x01FF, 0x00}, {0x01FE, 0x00}, {0x01FD, 0x10}, {0x01FC, 0x03}}, 0x1000, 2},
      {"JsrLongLandsAtThePointer", {0x42, 0x20, 0x00, 0x20}, {.S = 0x01FF, .DBR = 0x070000},
       {{0x072000, 0x56}, {0x072001, 0x34}, {0x072002, 0x12}}, {.S = 0x01FB, .PC = 0x123456}},
  });
}

// The target is D + n plus the program bank, so a direct page in bank 1 called
// from bank 1 lands in bank 2.
TEST(Page1, JsrByteWarnsWhenTheDirectPageLiesInAnotherBank) {
  // From program bank 0 with D = $020000, the target $020040 is formed and the warning is logged,
  // since the bank of the direct page is not the program bank.
  LogCapture log;
  const Case c{"JsrByteOtherBank", {0x42, 0x70, 0x40}, {.D = 0x020000, .S = 0x01FF}, {}, {.PC = 0x020040}};
  Prepare(c);
  machine65::Step();
  Check(c);
  EXPECT_TRUE(log.contains("CPU 65QV24: JSR.B 00 command warning! Direct Page not in the JSR-64K-bank."));

  // The log is cleared so the check below sees only the second run's lines.
  log.clear();
  // From $011000 with D = $010000 the banks match, so no warning is logged, and $010040 plus the
  // program bank $010000 gives $020040.
  RunCases({{"JsrByteSameBank", {0x42, 0x70, 0x40}, {.D = 0x010000, .S = 0x01FF}, {}, {.PC = 0x020040}, {}, 0x011000}});
  EXPECT_FALSE(log.contains("CPU 65QV24: JSR.B 00 command warning! Direct Page not in the JSR-64K-bank."));
}

// The STP leaves the PC on its prefix rather than past it, clears Running and logs the STP line,
// both for a start in mid memory and for one at the top of the 24-bit space.
TEST(Page1, StpStopsWithThePcOnThePrefix) {
  // At $FFFFFE the opcode byte lies at $FFFFFF and the PC has wrapped to 0.
  for (const int64_t at : {int64_t{0x1000}, int64_t{0xFFFFFE}}) {
    Prepare({"Stp", {0x42, 0x40}, {}, {}, {}, {}, at});
    LogCapture log;
    // Running is set first so that the STP clearing it can be seen.
    cpu65_Running = true;
    machine65::Step();
    EXPECT_EQ(cpu65_PC, at);
    EXPECT_FALSE(cpu65_Running.load());
    EXPECT_TRUE(log.contains("cpu65_65QV24_140: CPU 65QV24 STP command"));
  }
}

// WAI keeps the PC on its prefix and leaves Running set, so the second step runs the same WAI
// again, and each step logs one line.
TEST(Page1, WaiRunsItselfAgain) {
  Prepare({"Wai", {0x42, 0x00}, {.A = 7}, {}, {}});
  LogCapture log;
  cpu65_Running = true;
  machine65::Step(2);
  EXPECT_EQ(cpu65_PC, 0x1000);
  EXPECT_TRUE(cpu65_Running.load());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"CPU 65QV24: WAI command.", "CPU 65QV24: WAI command."}));
}

}  // namespace

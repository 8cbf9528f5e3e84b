// Floating point: results as bit patterns and flags, the special values, the
// functions against the C library, conversions and the FP register moves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

// Operand byte for FP register n; for example, FP(1) is 0xE1.
constexpr uint8_t FP(int n) { return static_cast<uint8_t>(0xE0 + n); }
// Results are compared as bit patterns, so -0.0 differs from 0.0 and NaN payloads can be checked.
int64_t Bits(double v) { return std::bit_cast<int64_t>(v); }
double Value(int64_t bits) { return std::bit_cast<double>(bits); }
// A reference into the register file from cpu68_FP0 on, so tests can set and read FP registers
// directly.
int64_t& FPReg(int n) { return Reg(cpu68_FP0 + n); }

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int64_t kNegativeNaN = static_cast<int64_t>(0xFFF8000000000000);

// One two-operand instruction "op FP1,FP0": source FP1, destination FP0.
void RunFP(uint8_t code, double d, double s, int64_t flagsBefore = 0) {
  // Each call starts from a fresh machine. flagsBefore is ORed in so that a case can check which
  // flags the instruction leaves alone.
  Open();
  FPReg(0) = Bits(d);
  FPReg(1) = Bits(s);
  Reg(cpu68_SR) |= flagsBefore;
  Execute({0x01, code, FP(1), FP(0)});
}

// One row of the two-operand table; result is the expected value in FP0.
struct Arithmetic {
  const char* name;
  uint8_t code;
  double d, s;
  double result;
  int64_t flags;  // N, Z after; C and V stay as they were (set before)
};

// FPEXP raises the destination to the source, 2^10 = 1024, and FPLOG takes the log of the
// destination in the source's base, log2 8 = 3. FPMOD keeps the dividend's sign: -7.5 mod 2 =
// -1.5. N and Z follow the result's pattern, so -0.0 + -0.0 gives N.
TEST(FloatingPoint, ArithmeticResultsAndFlags) {
  const Arithmetic cases[] = {
      {"FPADD", 0x88, 1.5, 2.25, 3.75, 0},
      {"FPADD to zero", 0x88, 1.0, -1.0, 0.0, Z},
      {"FPADD -0 + -0", 0x88, -0.0, -0.0, -0.0, N},  // -0.0 is no pattern 0: N, not Z
      {"FPADD inf + -inf", 0x88, kInf, -kInf, kNaN, 0},
      {"FPSUB", 0x89, 1.0, 3.0, -2.0, N},
      {"FPMUL", 0x8B, -1.5, 4.0, -6.0, N},
      {"FPMUL 0 * inf", 0x8B, 0.0, kInf, kNaN, 0},
      {"FPDIV", 0x8C, 1.0, 4.0, 0.25, 0},
      {"FPDIV 1 / 0", 0x8C, 1.0, 0.0, kInf, 0},
      {"FPDIV -1 / 0", 0x8C, -1.0, 0.0, -kInf, N},
      {"FPDIV 0 / 0", 0x8C, 0.0, 0.0, kNaN, 0},
      {"FPMOD", 0x8D, 7.5, 2.0, 1.5, 0},
      {"FPMOD negative", 0x8D, -7.5, 2.0, -1.5, N},
      {"FPMOD by NaN", 0x8D, 7.5, kNaN, kNaN, 0},
      {"FPEXP 2^10", 0x8E, 2.0, 10.0, 1024.0, 0},
      {"FPLOG base 2 of 8", 0x8F, 8.0, 2.0, 3.0, 0},
  };
  for (const Arithmetic& c : cases) {
    SCOPED_TRACE(c.name);
    RunFP(c.code, c.d, c.s, C | V);
    EXPECT_EQ(Reg(cpu68_LastException), 0);
    if (std::isnan(c.result))
      EXPECT_TRUE(std::isnan(Value(FPReg(0))));
    else
      EXPECT_EQ(FPReg(0), Bits(c.result));
    // A NaN's sign is not fixed, so for NaN results N and Z are read back from SR. Only C, V and
    // the absence of other low flags are then checked.
    const int64_t nz = std::isnan(c.result) ? Reg(cpu68_SR) & (N | Z) : c.flags;
    EXPECT_EQ(Reg(cpu68_SR) & 15, nz | C | V);
    EXPECT_EQ(FPReg(1), Bits(c.s));
  }
}

// Both +0 and -0 as divisor raise -4 and leave FP0 at 7.5.
TEST(FloatingPoint, ModuloByEitherZeroIsADivisionByZero) {
  for (const double zero : {0.0, -0.0}) {
    RunFP(0x8D, 7.5, zero);
    EXPECT_EQ(Reg(cpu68_LastException), -4);
    EXPECT_EQ(FPReg(0), Bits(7.5));
  }
}

// The one-operand instructions "op FP1,FP0" against the C library.
TEST(FloatingPoint, FunctionsAgainstTheCLibrary) {
  struct Function {
    uint8_t code;
    double (*f)(double);
  };
  // 0xB6 is log10 computed as ln x divided by ln 10. For 1000 that gives 2.9999999999999996 rather
  // than 3, as NamedResultsOfTheFunctions expects.
  const Function functions[] = {
      {0x98, [](double x) { return std::trunc(x); }},      {0x99, [](double x) { return x - std::trunc(x); }},
      {0x9C, [](double x) { return 1.0 / x; }},            {0xA0, [](double x) { return std::sin(x); }},
      {0xA1, [](double x) { return std::cos(x); }},        {0xA2, [](double x) { return std::tan(x); }},
      {0xA3, [](double x) { return std::asin(x); }},       {0xA4, [](double x) { return std::acos(x); }},
      {0xA5, [](double x) { return std::atan(x); }},       {0xA6, [](double x) { return std::sinh(x); }},
      {0xA7, [](double x) { return std::cosh(x); }},       {0xA8, [](double x) { return std::tanh(x); }},
      {0xA9, [](double x) { return std::asinh(x); }},      {0xAA, [](double x) { return std::acosh(x); }},
      {0xAB, [](double x) { return std::atanh(x); }},      {0xB0, [](double x) { return std::sqrt(x); }},
      {0xB1, [](double x) { return std::exp(x); }},        {0xB2, [](double x) { return std::exp2(x); }},
      {0xB3, [](double x) { return std::pow(10.0, x); }},  {0xB4, [](double x) { return std::log(x); }},
      {0xB5, [](double x) { return std::log2(x); }},       {0xB6, [](double x) { return std::log(x) / 2.302585092994046; }},
  };
  // Inputs read through a volatile, so the expected values come from the
  // library at run time as the instruction's do.
  volatile double inputs[] = {0.5, -0.75, 2.0, -0.0, 1000.0, 1e-300, kInf, -kInf};
  // Each function meets each input, including -0, a huge, a tiny and both infinite values. FP0
  // starts at 99.0, so an unwritten destination would show. Where the library yields a NaN only
  // NaN-ness is checked; otherwise the pattern must match, with Z for +0 only and N for any set
  // sign bit, -0 included.
  for (const Function& fn : functions) {
    for (const volatile double& in : inputs) {
      const double x = in;
      SCOPED_TRACE(testing::Message() << std::hex << int{fn.code} << " of " << x);
      RunFP(fn.code, 99.0, x);
      const double want = fn.f(x);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(Value(FPReg(0))));
      } else {
        EXPECT_EQ(FPReg(0), Bits(want));
        EXPECT_EQ(Reg(cpu68_SR) & (N | Z), want == 0 && !std::signbit(want) ? Z : std::signbit(want) ? N : 0);
      }
    }
  }
}

TEST(FloatingPoint, NamedResultsOfTheFunctions) {
  struct Case {
    const char* name;
    uint8_t code;
    double s;
    int64_t result;
  };
  const Case cases[] = {
      {"FPFRAC keeps the sign", 0x99, -2.75, Bits(-0.75)},
      {"FPTRUNC toward zero", 0x98, -2.75, Bits(-2.0)},
      {"FPLOG10 divides by ln 10", 0xB6, 1000.0, Bits(2.9999999999999996)},
      {"FPABS of -0", 0x9A, -0.0, 0},
      {"FPABS of a negative NaN keeps the payload", 0x9A, Value(kNegativeNaN), 0x7FF8000000000000},
      {"FPNEG of +0", 0x9B, 0.0, static_cast<int64_t>(0x8000000000000000)},
      {"FPNEG of a NaN flips only the sign", 0x9B, Value(0x7FF8000000000001), static_cast<int64_t>(0xFFF8000000000001)},
      {"FPRECIP of -0", 0x9C, -0.0, Bits(-kInf)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunFP(c.code, 99.0, c.s);
    EXPECT_EQ(FPReg(0), c.result);
    // Read as a signed integer, a pattern is 0 only for +0, giving Z, and is negative exactly when
    // the sign bit is set, giving N. So FPNEG of +0 expects N.
    EXPECT_EQ(Reg(cpu68_SR) & (N | Z), c.result == 0 ? Z : c.result < 0 ? N : 0);
  }
  RunFP(0xB0, 99.0, -1.0);  // FPSQRT of -1
  EXPECT_TRUE(std::isnan(Value(FPReg(0))));
}

// SR is preset with all four low flags and cpu68_Bit63, so each expected value lists everything
// left set, and every other one of these bits must be cleared. An ordered compare sets N and C
// when d is below s, and Z when they are equal, +0 against -0 included. A NaN d sets nothing, and
// a negative d against a NaN sets V alone. FPTST sets C for a NaN and V for an infinity, adding N
// for -inf.
TEST(FloatingPoint, CompareAndTestFlags) {
  struct Case {
    const char* name;
    uint8_t code;  // 0x8A FPCMP FP1,FP0 (d = FP0), 0x91 FPTST FP1
    double d, s;
    int64_t flags;
  };
  const Case cases[] = {
      {"equal", 0x8A, 2.0, 2.0, Z},
      {"+0 and -0 are equal", 0x8A, 0.0, -0.0, Z},
      {"d below s", 0x8A, 1.0, 2.0, N | C},
      {"d above s", 0x8A, 3.0, 2.0, 0},
      {"d below a negative s", 0x8A, -3.0, -2.0, N | C},
      {"d far below s", 0x8A, -1e308, 1e308, N | C},
      {"NaN", 0x8A, kNaN, 1.0, 0},
      {"a negative d against a NaN", 0x8A, -1.0, kNaN, V},
      {"test of -0", 0x91, 0, -0.0, Z},
      {"test of a negative number", 0x91, 0, -2.0, N},
      {"test of a NaN", 0x91, 0, kNaN, C},
      {"test of -inf", 0x91, 0, -kInf, N | V},
      {"test of +inf", 0x91, 0, kInf, V},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    FPReg(0) = Bits(c.d);
    FPReg(1) = Bits(c.s);
    Reg(cpu68_SR) |= 15 | cpu68_Bit63;
    if (c.code == 0x8A)
      Execute({0x01, c.code, FP(1), FP(0)});
    else
      Execute({0x01, c.code, FP(1)});
    EXPECT_EQ(Reg(cpu68_SR) & (15 | cpu68_Bit63), c.flags);
    EXPECT_EQ(FPReg(0), Bits(c.d));  // nothing stored
  }
}

// INTTOFP rounds 2^53 + 1 to the nearest double, 2^53, and turns -1 into 0xBFF0000000000000 with
// N.
TEST(FloatingPoint, ConversionsToAndFromIntegers) {
  LogCapture log;
  struct ToDouble {
    int64_t i;
    int64_t pattern;
    int64_t flags;
  };
  for (const ToDouble& c : {ToDouble{(int64_t{1} << 53) + 1, Bits(9007199254740992.0), 0},
                            ToDouble{-1, static_cast<int64_t>(0xBFF0000000000000), N}, ToDouble{0, 0, Z}}) {
    Open();
    Reg(1) = c.i;
    Execute({0x01, 0x80, R(1), FP(2)});  // INTTOFP R1,FP2
    EXPECT_EQ(FPReg(2), c.pattern);
    EXPECT_EQ(Reg(cpu68_SR) & (N | Z), c.flags);
  }
  struct ToInteger {
    double s;
    int64_t result;  // R1 before is 77
    bool overflow;
  };
  // FPTOINT truncates toward zero and maps NaN to 0. 9223372036854774784 = 2^63 - 1024 still
  // converts, while 1e19, -2^63 and both infinities overflow: R1 keeps 77, V is set and the log
  // line appears. V is preset only in cases with no overflow, so those also check that V gets
  // cleared.
  const ToInteger cases[] = {
      {2.9, 2, false},
      {-2.9, -2, false},
      {kNaN, 0, false},
      {9223372036854774784.0, 9223372036854774784, false},  // the largest that fits
      {-9223372036854774784.0, -9223372036854774784, false},
      {1e19, 77, true},
      {-9223372036854775808.0, 77, true},  // -2^63 itself
      {kInf, 77, true},
      {-kInf, 77, true},
  };
  for (const ToInteger& c : cases) {
    SCOPED_TRACE(c.s);
    Open();
    log.clear();
    FPReg(1) = Bits(c.s);
    Reg(1) = 77;
    Reg(cpu68_SR) |= N | Z | (c.overflow ? 0 : V);
    Execute({0x01, 0x81, FP(1), R(1)});  // FPTOINT FP1,R1
    EXPECT_EQ(Reg(1), c.result);
    EXPECT_EQ(Reg(cpu68_SR) & 15, N | Z | (c.overflow ? V : 0));  // N and Z untouched
    EXPECT_EQ(log.contains("cpu68_CMD00_181: FP value does not fit in 64 bit integer"), c.overflow);
  }
}

// FPCLR stores the +0 pattern and sets Z alone, clearing the N set beforehand.
TEST(FloatingPoint, ClearStoresPositiveZero) {
  Open();
  FPReg(3) = Bits(-5.0);
  Reg(cpu68_SR) |= N;
  Execute({0x01, 0x90, FP(3)});  // FPCLR FP3
  EXPECT_EQ(FPReg(3), 0);
  EXPECT_EQ(Reg(cpu68_SR) & (N | Z), Z);
}

// The memory source holds the bits of 2.0 and R2 those of 1.25, so the sum 3.25 lands in R2 as a
// bit pattern.
TEST(FloatingPoint, AnyOperandIsTakenAsADouble) {
  Open();
  Reg(2) = Bits(1.25);
  PokeX(0x3000, Bits(2.0));
  Reg(3) = 0x3000;
  // FPADD (R3),R2: memory source, integer register destination.
  Execute({0x01, 0x88, Ind(3), R(2)});
  EXPECT_EQ(Reg(2), Bits(3.25));
  // FPMUL #imm64,FP4: the immediate's bits.
  FPReg(4) = Bits(3.0);
  Execute({0x01, 0x8B, Imm64, 0x40, 0x00, 0, 0, 0, 0, 0, 0, FP(4)});
  EXPECT_EQ(FPReg(4), Bits(6.0));
}

// Pushing list 0x0003 from SP 0x2000 puts FP0 at the higher address 0x1FF8 and FP1 at 0x1FF0,
// leaving SP at 0x1FF0. The push and the pop each log the list and the mode byte in hex, in
// operand order. The four-register list 0xC003 then lowers SP by 32, and the pop brings it back to
// 0x1FF0 with all four values restored.
TEST(FloatingPoint, PushAndPopOfRegisterLists) {
  LogCapture log;
  Open();
  log.clear();
  Reg(cpu68_SP) = 0x2000;
  FPReg(0) = Bits(1.0);
  FPReg(1) = Bits(2.0);
  FPReg(14) = Bits(14.0);
  FPReg(15) = Bits(15.0);
  // FPPUSHM FP0,FP1 = FPMOVEM list,-(SP)
  Execute({0x01, 0x83, 0x00, 0x03, PreDec(14)});
  EXPECT_EQ(PeekX(0x1FF8), Bits(1.0));
  EXPECT_EQ(PeekX(0x1FF0), Bits(2.0));
  EXPECT_EQ(Reg(cpu68_SP), 0x1FF0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"cpu68_CMD00_183: reglist = 3", "cpu68_CMD00_183: adrmode = 4E"}));
  // FP0, FP1, FP14 and FP15 out and back (bits 14 and 15 of the list included).
  Execute({0x01, 0x83, 0xC0, 0x03, PreDec(14)});
  FPReg(0) = FPReg(1) = FPReg(14) = FPReg(15) = 0;
  log.clear();
  Execute({0x01, 0x84, PostInc(14), 0xC0, 0x03});  // FPPOPM
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"cpu68_CMD00_184: adrmode = 3E", "cpu68_CMD00_184: reglist = C003"}));
  EXPECT_EQ(FPReg(0), Bits(1.0));
  EXPECT_EQ(FPReg(1), Bits(2.0));
  EXPECT_EQ(FPReg(14), Bits(14.0));
  EXPECT_EQ(FPReg(15), Bits(15.0));
  EXPECT_EQ(Reg(cpu68_SP), 0x1FF0);
}

// List 0x0007 writes from FP0 upward starting at 0xFFF8. FP0 fits below the unmapped page, and the
// write of FP1 at 0x10000 fails with -1 and ends the move.
TEST(FloatingPoint, RegisterMovesAndTheirFailures) {
  Open();
  // To memory: the first failed write ends the move.
  Reg(3) = 0xFFF8;  // FP0 fits below 0x10000, FP1 goes to the unmapped page
  Unmap(0x10000);
  FPReg(0) = Bits(1.0);
  Execute({0x01, 0x83, 0x00, 0x07, PostInc(3)});
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_EQ(PeekX(0xFFF8), Bits(1.0));
  EXPECT_EQ(Reg(3), 0x10000);  // only the decoding's step: the second write failed
  // From memory: every failed read raises, the others are still read.
  Open();
  Unmap(0x10000);
  PokeX(0xFFF8, Bits(5.0));
  Reg(3) = 0xFFF8;
  FPReg(0) = FPReg(1) = Bits(9.0);
  Execute({0x01, 0x84, PostInc(3), 0x00, 0x03});  // FP1 from $FFF8, FP0 from $10000
  EXPECT_EQ(FPReg(1), Bits(5.0));
  EXPECT_EQ(FPReg(0), Bits(9.0));
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  // An address operand that is a register is illegal.
  Open();
  Execute({0x01, 0x83, 0x00, 0x01, R(3)});
  EXPECT_EQ(Reg(cpu68_LastException), -3);
}

}  // namespace

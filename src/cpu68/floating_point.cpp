// The floating-point instructions: FP0-FP15 (slots 16-31) hold the bit
// patterns of IEEE doubles, and every operand is 64 bits taken as a double,
// whatever register, memory or immediate it comes from. The host's binary64
// arithmetic with its default rounding; infinities and NaNs are results like
// any other, and no floating-point trap exists.
#include <bit>
#include <cmath>
#include <string>

#include "cpu68/executor.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

using enum cpu68_Op;

constexpr uint64_t kSign = uint64_t{1} << 63;
constexpr uint64_t kExponent = 0x7FF0000000000000;
constexpr uint64_t kMantissa = 0x000FFFFFFFFFFFFF;
constexpr double kLn10 = 2.302585092994046;
// The largest double below 2^63: a value beyond it in either direction has
// no 64-bit integer.
constexpr double kLargestInteger = 9223372036854774784.0;

double asDouble(int64_t pattern) { return std::bit_cast<double>(pattern); }
int64_t patternOf(double v) { return std::bit_cast<int64_t>(v); }

// d := f(s) for the one-operand instructions; the names are the C library's.
struct FunctionRow {
  cpu68_Op Op;
  double (*Apply)(double);
};
constexpr FunctionRow kFunctions[] = {
    {FPTrunc, [](double s) { return std::trunc(s); }},
    {FPFrac, [](double s) { return s - std::trunc(s); }},
    {FPRecip, [](double s) { return 1.0 / s; }},
    {FPSin, [](double s) { return std::sin(s); }},
    {FPCos, [](double s) { return std::cos(s); }},
    {FPTan, [](double s) { return std::tan(s); }},
    {FPAsin, [](double s) { return std::asin(s); }},
    {FPAcos, [](double s) { return std::acos(s); }},
    {FPAtan, [](double s) { return std::atan(s); }},
    {FPSinh, [](double s) { return std::sinh(s); }},
    {FPCosh, [](double s) { return std::cosh(s); }},
    {FPTanh, [](double s) { return std::tanh(s); }},
    {FPAsinh, [](double s) { return std::asinh(s); }},
    {FPAcosh, [](double s) { return std::acosh(s); }},
    {FPAtanh, [](double s) { return std::atanh(s); }},
    {FPSqrt, [](double s) { return std::sqrt(s); }},
    {FPExpN, [](double s) { return std::exp(s); }},
    {FPExp2, [](double s) { return std::exp2(s); }},
    {FPExp10, [](double s) { return std::pow(10.0, s); }},
    {FPLogN, [](double s) { return std::log(s); }},
    {FPLog2, [](double s) { return std::log2(s); }},
    // The natural logarithm divided by ln 10, not a base-10 logarithm of its own.
    {FPLog10, [](double s) { return std::log(s) / kLn10; }},
};

// d := d op s for the two-operand instructions.
struct ArithmeticRow {
  cpu68_Op Op;
  double (*Apply)(double d, double s);
};
constexpr ArithmeticRow kArithmetic[] = {
    {FPAdd, [](double d, double s) { return d + s; }},
    {FPSub, [](double d, double s) { return d - s; }},
    {FPMul, [](double d, double s) { return d * s; }},
    {FPDiv, [](double d, double s) { return d / s; }},
    {FPMod, [](double d, double s) { return std::fmod(d, s); }},
    {FPExp, [](double d, double s) { return std::pow(d, s); }},
    {FPLog, [](double d, double s) { return std::log(d) / std::log(s); }},  // log of d to the base s
};

template <class Row, std::size_t N>
const Row& rowOf(const Row (&rows)[N], cpu68_Op op) {
  for (const Row& row : rows)
    if (row.Op == op) return row;
  return rows[0];  // the binding hands only operations of the table
}

void store(cpu68_Core& core, int64_t pattern, int64_t location, bool supervisor) {
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, pattern, location, supervisor));
}

// N, Z, V and C (and bit 63) cleared, then the ones given set.
void putFlags(cpu68_Core& core, bool n, bool z, bool v, bool c) {
  cpu68_PutSR(core, (cpu68_GetSR(core) & ~(int64_t{15} | cpu68_Bit63)) | (n ? cpu68_FlagN : 0) |
                        (z ? cpu68_FlagZ : 0) | (v ? cpu68_FlagV : 0) | (c ? cpu68_FlagC : 0));
}

// The list word or the mode byte of FPMOVEM, read at the PC and logged as read.
template <int Bytes>
cpu68_Read readLogged(cpu68_Core& core, bool supervisor, const std::string& line) {
  const cpu68_Read r = cpu68_ReadAtPC<Bytes>(core, supervisor);
  printlog(line + hexstring(r.Status < 0 ? r.Status : static_cast<int64_t>(r.Value)));
  return r;
}

}  // namespace

void cpu68_IntToFP(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  store(core, patternOf(static_cast<double>(f.Op[0].Value)), f.Op[1].Location, supervisor);
}

// FPTOINT: truncated toward zero. A value beyond the 64-bit integers sets V
// and leaves the destination; a NaN gives 0. N and Z stay.
void cpu68_FPToInt(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  cpu68_PutSR(core, cpu68_GetSR(core) & ~(cpu68_FlagV | cpu68_Bit63));
  const double s = asDouble(f.Op[0].Value);
  if (s > kLargestInteger || s < -kLargestInteger) {
    cpu68_PutSR(core, cpu68_GetSR(core) | cpu68_FlagV);
    printlog(cpu68_HandlerName(core, "181") + ": FP value does not fit in 64 bit integer");
    return;
  }
  const int64_t value = std::isnan(s) ? 0 : static_cast<int64_t>(s);
  cpu68_Failed(core, cpu68_SetResultExtended(core, value, f.Op[1].Location, supervisor));
}

void cpu68_FPArithmetic(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op op) {
  const double s = asDouble(f.Op[0].Value), d = asDouble(f.Op[1].Value);
  if (op == FPMod && s == 0.0) {  // +0.0 and -0.0; a NaN divisor is no zero
    cpu68_Exception(core, -4);
    return;
  }
  store(core, patternOf(rowOf(kArithmetic, op).Apply(d, s)), f.Op[1].Location, supervisor);
}

// FPABS and FPNEG change only the sign bit, of zeros and NaNs too.
void cpu68_FPFunction(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op op) {
  const auto s = static_cast<uint64_t>(f.Op[0].Value);
  uint64_t result;
  if (op == FPAbs) result = s & ~kSign;
  else if (op == FPNeg) result = s ^ kSign;
  else result = std::bit_cast<uint64_t>(rowOf(kFunctions, op).Apply(std::bit_cast<double>(s)));
  store(core, static_cast<int64_t>(result), f.Op[1].Location, supervisor);
}

// FPCMP: the flags of d - s; the comparisons are ordered, so a NaN sets none
// of N, Z and C, and +0.0 and -0.0 compare equal.
void cpu68_FPCompare(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  const double s = asDouble(f.Op[0].Value), d = asDouble(f.Op[1].Value);
  const double diff = d - s;
  const bool overflow = ((d < 0) != (s < 0)) && ((diff < 0) != (d < 0));
  putFlags(core, diff < 0, diff == 0, overflow, d < s);
}

// FPTST: N and Z of the value, then C for a NaN and V for an infinity.
void cpu68_FPTest(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  const auto p = static_cast<uint64_t>(f.Op[0].Value);
  const double x = std::bit_cast<double>(p);
  const bool special = (p & kExponent) == kExponent;
  putFlags(core, x < 0, x == 0, special && (p & kMantissa) == 0, special && (p & kMantissa) != 0);
}

// FPMOVEM list,ea (FPPUSHM with -(SP)): the list word, then the address
// operand. FP0 goes first; with -(Rm) it lands at the highest address. The
// mode's register moves by 8 per register; the first step is the decoding's.
void cpu68_FPMovemToMemory(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const std::string name = cpu68_HandlerName(core, "183");
  const cpu68_Read list = readLogged<2>(core, supervisor, name + ": reglist = ");
  if (cpu68_Failed(core, list.Status)) return;
  const cpu68_Read mode = readLogged<1>(core, supervisor, name + ": adrmode = ");
  if (cpu68_Failed(core, mode.Status)) return;
  const auto m = static_cast<uint8_t>(mode.Value);
  const cpu68_Operand a = cpu68_Decode<cpu68_SizeX, cpu68_A>(core, m, supervisor);
  if (cpu68_Failed(core, a.Status)) return;
  auto address = static_cast<uint64_t>(a.Location);
  bool first = true;
  for (int n = 0; n < 16; ++n) {
    if (!((list.Value >> n) & 1)) continue;
    const int64_t pattern = core.Registers[cpu68_FP0 + n];
    if (cpu68_Failed(core, mmu_SetExtended(static_cast<int64_t>(address), pattern, supervisor))) return;
    if (!first) cpu68_AdjustAddressRegister<cpu68_SizeX>(core, m);
    first = false;
    address = cpu68_IsPreDecrement(m) ? address - 8 : address + 8;
  }
}

// FPMOVEM ea,list (FPPOPM with (SP)+): the address operand, then the list
// word; FP15 first, so a list pushed by FPPUSHM comes back whole. A word that
// cannot be read raises its exception and the others are still read.
void cpu68_FPMovemFromMemory(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const std::string name = cpu68_HandlerName(core, "184");
  const cpu68_Read mode = readLogged<1>(core, supervisor, name + ": adrmode = ");
  if (cpu68_Failed(core, mode.Status)) return;
  const auto m = static_cast<uint8_t>(mode.Value);
  const cpu68_Operand a = cpu68_Decode<cpu68_SizeX, cpu68_A>(core, m, supervisor);
  if (cpu68_Failed(core, a.Status)) return;
  const cpu68_Read list = readLogged<2>(core, supervisor, name + ": reglist = ");
  if (cpu68_Failed(core, list.Status)) return;
  auto address = static_cast<uint64_t>(a.Location);
  bool first = true;
  for (int n = 15; n >= 0; --n) {
    if (!((list.Value >> n) & 1)) continue;
    const cpu68_Read v = cpu68_ReadMemory<8>(static_cast<int64_t>(address), supervisor);
    if (v.Status < 0)
      cpu68_Exception(core, v.Status);
    else
      core.Registers[cpu68_FP0 + n] = static_cast<int64_t>(v.Value);
    address = cpu68_IsPreDecrement(m) ? address - 8 : address + 8;
    if (!first) cpu68_AdjustAddressRegister<cpu68_SizeX>(core, m);
    first = false;
  }
}

// The integer instructions with more than one result or a special store:
// MULS, MULU, DIVS, DIVU, EXG, LEA.X, TAS.B and CLR.X.
#include <string>

#include "cpu68/executor.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

std::string dec(int64_t v) { return std::to_string(v); }

// The trace lines of MULS (every execution); MULS.B and MULS.W leave their
// line open, so that the next output continues it.
template <uint8_t Size>
void traceSignedProduct(uint64_t s, uint64_t d, const cpu68_Product& p) {
  const int64_t source = cpu68_SignExtend<Size>(s), destination = cpu68_SignExtend<Size>(d);
  const std::string head = std::string("MULS") + std::string(cpu68_SizeSuffix(Size)) + ": Source = " + dec(source);
  if constexpr (Size == cpu68_SizeB || Size == cpu68_SizeW) {
    const auto product = static_cast<int64_t>(p.Whole);
    printlogpiece(head + ", " + "Destination = " + dec(destination) + ", " + "Result = " + dec(product) + " = $" +
                  hex4string(product) + ": ");
  } else if constexpr (Size == cpu68_SizeL) {
    const auto product = static_cast<int64_t>(p.Whole);
    const int64_t overflow = static_cast<int64_t>(p.Whole >> 32);
    printlog(head + ", " + "Destination = " + dec(destination) + ", " + "Result = " + dec(product) + " = $" +
             hex8string(product) + ": " + "Overflow = " + dec(overflow) + " = $" + hex8string(overflow) +
             ": ");
  } else {
    const int sign = (source == 0 || destination == 0) ? 0 : ((source < 0) != (destination < 0) ? -1 : 1);
    printlog(head + ", Destination = " + dec(destination) + ", " + "Sign = " + dec(sign) + ", Result = $" +
             hex16string(static_cast<int64_t>(p.High)) + hex16string(static_cast<int64_t>(p.Low)));
  }
}

// V (and bit 63) cleared, then set when the high part or the remainder is not 0.
void setOverflow(cpu68_Core& core, bool v) {
  cpu68_PutSR(core, (cpu68_GetSR(core) & ~(cpu68_FlagV | cpu68_Bit63)) | (v ? cpu68_FlagV : 0));
}

}  // namespace

// The high part goes to the third operand first, then the low part to the
// second; with both the same place the low part stays. MULU.B and MULU.W hand
// the whole product to the low store, so its Z says the whole product is 0.
template <uint8_t Size, bool Signed>
void cpu68_MultiplyInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<Size, cpu68_S, cpu68_D, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const auto s = static_cast<uint64_t>(f.Op[0].Value), d = static_cast<uint64_t>(f.Op[1].Value);
  const cpu68_Product p = cpu68_Multiply<Size, Signed>(s, d);
  if constexpr (Signed) traceSignedProduct<Size>(s, d, p);
  if (cpu68_Failed(core, cpu68_SetResultNZ<Size>(core, p.High, f.Op[2].Location, supervisor))) return;
  constexpr bool wholeToLow = !Signed && (Size == cpu68_SizeB || Size == cpu68_SizeW);
  if (cpu68_Failed(core, cpu68_SetResultNZ<Size>(core, wholeToLow ? p.Whole : p.Low, f.Op[1].Location, supervisor)))
    return;
  setOverflow(core, p.High != 0);
}

// The remainder goes to the third operand first, then the quotient to the
// second unless both are the same place (MODS, MODU).
template <uint8_t Size, bool Signed>
void cpu68_DivideInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<Size, cpu68_S, cpu68_D, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const auto s = static_cast<uint64_t>(f.Op[0].Value), d = static_cast<uint64_t>(f.Op[1].Value);
  if (cpu68_Divisor<Size, Signed>(s) == 0) {
    cpu68_Exception(core, -4);
    return;
  }
  const cpu68_Quotient q = cpu68_Divide<Size, Signed>(s, d);
  if constexpr (Signed && (Size == cpu68_SizeW || Size == cpu68_SizeL)) {
    auto digits = [](int64_t v) { return Size == cpu68_SizeW ? hex4string(v) : hex8string(v); };
    const auto quotient = static_cast<int64_t>(q.Quotient);
    printlog(std::string("DIVS") + std::string(cpu68_SizeSuffix(Size)) + ": Source = " +
             dec(cpu68_SignExtend<Size>(s)) + " = $" + digits(static_cast<int64_t>(s)) + ", " +
             "Destination = " + dec(cpu68_SignExtend<Size>(d)) + ", " + "Result = " + dec(quotient) + " = $" +
             digits(quotient) + ": ");
  }
  const int64_t quotientAt = f.Op[1].Location, remainderAt = f.Op[2].Location;
  if (cpu68_Failed(core, cpu68_SetResultNZ<Size>(core, q.Remainder & cpu68_Mask<Size>, remainderAt, supervisor)))
    return;
  if (quotientAt != remainderAt &&
      cpu68_Failed(core, cpu68_SetResultNZ<Size>(core, q.Quotient & cpu68_Mask<Size>, quotientAt, supervisor)))
    return;
  setOverflow(core, q.Remainder != 0);
}

// Each value goes to the other's place through the NZ setter; the flags those
// stores set are undone when both succeed, so EXG changes no flag.
template <uint8_t Size>
void cpu68_ExchangeInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<Size, cpu68_D, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const int64_t sr = cpu68_GetSR(core);
  const int64_t first = cpu68_SetResultNZ<Size>(core, static_cast<uint64_t>(f.Op[0].Value), f.Op[1].Location, supervisor);
  const int64_t second = cpu68_SetResultNZ<Size>(core, static_cast<uint64_t>(f.Op[1].Value), f.Op[0].Location, supervisor);
  if (first == 0 && second == 0) {
    cpu68_PutSR(core, sr);
    return;
  }
  cpu68_Exception(core, first != 0 ? first : second);
}

#define CPU68_SIZED(S)                                                     \
  template void cpu68_MultiplyInstruction<S, true>(cpu68_Core&);   \
  template void cpu68_MultiplyInstruction<S, false>(cpu68_Core&);  \
  template void cpu68_DivideInstruction<S, true>(cpu68_Core&);     \
  template void cpu68_DivideInstruction<S, false>(cpu68_Core&);    \
  template void cpu68_ExchangeInstruction<S>(cpu68_Core&);
CPU68_SIZED(cpu68_SizeB)
CPU68_SIZED(cpu68_SizeW)
CPU68_SIZED(cpu68_SizeL)
CPU68_SIZED(cpu68_SizeX)
#undef CPU68_SIZED

// LEA.X: the first operand's address into the second. VOID (R15's place)
// makes it a jump; SR cannot take an address.
void cpu68_LeaInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<cpu68_SizeX, cpu68_A, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const int64_t address = f.Op[0].Location, location = f.Op[1].Location;
  if (location >= 0) {
    cpu68_Failed(core, mmu_SetExtended(location, address, supervisor));
  } else if (location == cpu68_LocationSR) {
    cpu68_Exception(core, -3);
  } else {
    core.Registers[cpu68_SlotOfLocation(location)] = address;  // VOID is the PC's slot
  }
}

// TAS.B: N and Z of the byte, then bit 7 of the byte set in memory. A
// register or immediate has no memory place: the second read fails.
void cpu68_TasInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<cpu68_SizeB, cpu68_S>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const int64_t location = f.Op[0].Location;
  cpu68_SetResultByteNZ(core, f.Op[0].Value & 0xFF, cpu68_LocationScratch, supervisor);
  const int64_t byte = mmu_GetByte(location, supervisor);
  if (cpu68_Failed(core, byte)) return;
  cpu68_Failed(core, mmu_SetByte(location, byte | 0x80, supervisor));
}

// CLR.X reports its failures on a line of its own before the exception.
void cpu68_ClearExtendedInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const cpu68_Operand d = cpu68_Decode<cpu68_SizeX, cpu68_D>(
      core, static_cast<uint8_t>(core.Registers[cpu68_SecondByte]), supervisor);
  if (d.Status < 0) {
    printlog(cpu68_HandlerName(core, "C8") + ": destination = Error = " + dec(d.Status) + ", address = " + dec(d.Location));
    cpu68_Exception(core, d.Status);
    return;
  }
  const int64_t status = cpu68_SetResultNZ<cpu68_SizeX>(core, 0, d.Location, supervisor);
  if (status != 0) {
    printlog(cpu68_HandlerName(core, "C8") + ": err = " + dec(status));
    cpu68_Exception(core, status);
  }
}

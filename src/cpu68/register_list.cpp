// MOVEM: a list of registers to memory and back (PUSHM and POPM when the
// address is -(SP) or (SP)+).
#include <string>

#include "cpu68/executor.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

template <uint8_t Size>
std::string valueDigits(int64_t v) {
  if constexpr (Size == cpu68_SizeB) return hexbyte(v);
  else if constexpr (Size == cpu68_SizeW) return hex4string(v);
  else return hex8string(v);
}

}  // namespace

// The list word stands in bytes 1 and 2, the address operand behind it. The
// mode's register is stepped once by the decoding and once more for every
// register after the first; with -(Rm) the lowest-numbered register lands at
// the highest address.
template <uint8_t Size>
void cpu68_MovemToMemory(cpu68_Core& core) {
  constexpr int u = cpu68_Bytes<Size>;
  const bool supervisor = cpu68_Supervisor(core);
  int64_t* r = core.Registers;
  r[cpu68_PC] -= 1;
  const cpu68_Read list = cpu68_ReadAtPC<2>(core, supervisor);
  if (cpu68_Failed(core, list.Status)) return;
  const cpu68_Read mode = cpu68_ReadAtPC<1>(core, supervisor);
  if (cpu68_Failed(core, mode.Status)) return;
  const auto m = static_cast<uint8_t>(mode.Value);
  const cpu68_Operand a = cpu68_Decode<Size, cpu68_A>(core, m, supervisor);
  if (cpu68_Failed(core, a.Status)) return;
  auto address = static_cast<uint64_t>(a.Location);
  bool first = true;
  for (int n = 0; n < 16; ++n) {
    if (!((list.Value >> n) & 1)) continue;
    const int64_t status = cpu68_WriteMemory<u>(static_cast<int64_t>(address),
                                                static_cast<uint64_t>(r[n]) & cpu68_Mask<Size>, supervisor);
    if (cpu68_Failed(core, status)) return;
    if (!first) cpu68_AdjustAddressRegister<Size>(core, m);
    first = false;
    address = cpu68_IsPreDecrement(m) ? address - u : address + u;
  }
}

// Registers from the highest number down (R13 at .B and .W, R15 at .L and
// .X), each read with a trace line at .B, .W and .L. A failed read raises
// its exception and the loop goes on. SP and PC cannot be loaded at .B and
// .W: each of them in the list raises the illegal-instruction exception.
template <uint8_t Size>
void cpu68_MovemFromMemory(cpu68_Core& core) {
  constexpr int u = cpu68_Bytes<Size>;
  const bool supervisor = cpu68_Supervisor(core);
  int64_t* r = core.Registers;
  const auto m = static_cast<uint8_t>(r[cpu68_SecondByte]);
  const cpu68_Operand a = cpu68_Decode<Size, cpu68_A>(core, m, supervisor);
  if (cpu68_Failed(core, a.Status)) return;
  const cpu68_Read list = cpu68_ReadAtPC<2>(core, supervisor);
  if (cpu68_Failed(core, list.Status)) return;
  constexpr bool narrow = Size == cpu68_SizeB || Size == cpu68_SizeW;
  auto address = static_cast<uint64_t>(a.Location);
  bool first = true;
  for (int n = narrow ? 13 : 15; n >= 0; --n) {
    if (!((list.Value >> n) & 1)) continue;
    const cpu68_Read v = cpu68_ReadMemory<u>(static_cast<int64_t>(address), supervisor);
    if constexpr (Size != cpu68_SizeX) {
      printlog("MOVEM" + std::string(cpu68_SizeSuffix(Size)) + ": $" + hexstring(static_cast<int64_t>(address)) +
               " = $" + valueDigits<Size>(v.Status < 0 ? v.Status : static_cast<int64_t>(v.Value)) + " --> R" +
               hexstring(n));
    }
    if (v.Status < 0) {
      cpu68_Exception(core, v.Status);
    } else {
      r[n] = static_cast<int64_t>((static_cast<uint64_t>(r[n]) & ~cpu68_Mask<Size>) | v.Value);
    }
    address = cpu68_IsPreDecrement(m) ? address - u : address + u;
    if (!first) cpu68_AdjustAddressRegister<Size>(core, m);
    first = false;
  }
  if constexpr (narrow) {
    if ((list.Value >> 14) & 1) cpu68_Exception(core, -3);
    if ((list.Value >> 15) & 1) cpu68_Exception(core, -3);
  }
}

template void cpu68_MovemToMemory<cpu68_SizeB>(cpu68_Core&);
template void cpu68_MovemToMemory<cpu68_SizeW>(cpu68_Core&);
template void cpu68_MovemToMemory<cpu68_SizeL>(cpu68_Core&);
template void cpu68_MovemToMemory<cpu68_SizeX>(cpu68_Core&);
template void cpu68_MovemFromMemory<cpu68_SizeB>(cpu68_Core&);
template void cpu68_MovemFromMemory<cpu68_SizeW>(cpu68_Core&);
template void cpu68_MovemFromMemory<cpu68_SizeL>(cpu68_Core&);
template void cpu68_MovemFromMemory<cpu68_SizeX>(cpu68_Core&);

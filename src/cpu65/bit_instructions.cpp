// RMB, SMB, BBR and BBS: the single-bit instructions of processor types 1 and
// 3. The bit number is bits 4-6 of the opcode; none of them changes a flag.
#include <utility>

#include "cpu65/control_flow.h"
#include "cpu65/opcode_table.h"

namespace {

template <int Bit, bool Set>
void bitModify() {
  cpu65_GlobalCore k;
  const int64_t address = cpu65_EA_Direct(k);
  const uint8_t m = k.Read(address);
  k.Write(address, Set ? m | (1 << Bit) : m & ~(1 << Bit));
}

template <int Bit, bool WhenSet>
void bitBranch() {
  cpu65_GlobalCore k;
  const uint8_t m = k.Read(cpu65_EA_Direct(k));
  cpu65_Branch(k, ((m >> Bit) & 1) == WhenSet);
}

template <size_t... Bits>
void install(cpu_CPUType cpuType, std::index_sequence<Bits...>) {
  const uint8_t level = cpuType;
  ((cpu65_SetOpcodeRow(0x07 + 16 * Bits,
                       cpu65_MakeRow("RMB", "RMB.B", level, cpu65_Mode::BitDp, bitModify<Bits, false>)),
    cpu65_SetOpcodeRow(0x87 + 16 * Bits,
                       cpu65_MakeRow("SMB", "SMB.B", level, cpu65_Mode::BitDp, bitModify<Bits, true>)),
    cpu65_SetOpcodeRow(0x0F + 16 * Bits,
                       cpu65_MakeRow("BBR", "BBR.B", level, cpu65_Mode::BitRel, bitBranch<Bits, false>)),
    cpu65_SetOpcodeRow(0x8F + 16 * Bits,
                       cpu65_MakeRow("BBS", "BBS.B", level, cpu65_Mode::BitRel, bitBranch<Bits, true>))),
   ...);
}

}  // namespace

void cpu65_PatchBitInstructions(cpu_CPUType cpuType) { install(cpuType, std::make_index_sequence<8>{}); }

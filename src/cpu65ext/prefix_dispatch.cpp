// The 65QV24 on page 0: $42, $CB and $DB are prefixes whose next byte selects
// a slot of page 1, 2 or 3, and $0B, $2B, $5B, $7B move the direct-page
// register as a 32-bit value. A prefix and its opcode are one instruction of
// the run loop, so no event or stop falls between them.
#include "cpu65ext/prefix_dispatch.h"

#include "cpu65/addressing.h"
#include "cpu65/control_flow.h"
#include "cpu65/opcode_table.h"

namespace {

template <int Page>
[[gnu::always_inline]] inline void dispatchPage() {
  const uint8_t opcode = cpu65_CodeByte(cpu65_PC);
  cpu65_PC = (cpu65_PC + 1) & 0xFFFFFF;
  cpu65_OpHandler[Page * 256 + opcode]();
}

}  // namespace

void cpu65_Prefix42() { dispatchPage<1>(); }
void cpu65_PrefixCB() { dispatchPage<2>(); }
void cpu65_PrefixDB() { dispatchPage<3>(); }

void cpu65_65QV24_42() { dispatchPage<1>(); }
void cpu65_65QV24_CB() { dispatchPage<2>(); }
void cpu65_65QV24_DB() { dispatchPage<3>(); }

void cpu65_65QV24_0B() {
  cpu65_GlobalCore k;
  cpu65_PushDirect32(k);
}
void cpu65_65QV24_2B() {
  cpu65_GlobalCore k;
  cpu65_PullDirect32(k);
}
void cpu65_65QV24_5B() {
  cpu65_GlobalCore k;
  cpu65_TransferToDirect32(k);
}
void cpu65_65QV24_7B() {
  cpu65_GlobalCore k;
  cpu65_TransferFromDirect32(k);
}

// STP ($42 $40): the PC goes back to the prefix, so a new run stops again.
void cpu65_65QV24_140() {
  cpu65_LogStop("cpu65_65QV24_140: CPU 65QV24 STP command");
  cpu65_Running = false;
  cpu65_PC = (cpu65_PC - 2) & 0xFFFFFF;
}

void cpu65_Patch65QV24() {
  constexpr uint8_t level = cpu_Type65QV24;
  cpu65_SetOpcodeRow(0x0B, cpu65_MakeRow("PHD", "PHD.L", level, cpu65_Mode::Impl, cpu65_65QV24_0B));
  cpu65_SetOpcodeRow(0x2B, cpu65_MakeRow("PLD", "PLD.L", level, cpu65_Mode::Impl, cpu65_65QV24_2B));
  cpu65_SetOpcodeRow(0x42, cpu65_MakeRow("Q#V", "Q#V", level, cpu65_Mode::Impl, cpu65_65QV24_42));
  cpu65_SetOpcodeRow(0x5B, cpu65_MakeRow("TAD", "TAD.L", level, cpu65_Mode::Impl, cpu65_65QV24_5B));
  cpu65_SetOpcodeRow(0x7B, cpu65_MakeRow("TDA", "TDA.L", level, cpu65_Mode::Impl, cpu65_65QV24_7B));
  cpu65_SetOpcodeRow(0xCB, cpu65_MakeRow("Q#V", "Q#V", level, cpu65_Mode::Impl, cpu65_65QV24_CB));
  cpu65_SetOpcodeRow(0xDB, cpu65_MakeRow("Q#V", "Q#V", level, cpu65_Mode::Impl, cpu65_65QV24_DB));
  // PHB and PLB keep their level, operand form and handler under new names.
  for (const auto& [slot, name] : {std::pair{0x8B, "PHN"}, std::pair{0xAB, "PLN"}}) {
    cpu65_OpMnemonic[slot] = B(name);
    cpu65_OpMnemonicSized[slot] = B(name);
  }
}

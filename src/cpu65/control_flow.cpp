// Page-0 handlers for interrupts, the stack, jumps, calls, block moves and
// processor control. Where this processor departs from the published chips
// (four-byte JSL/RTL, two-byte PHK, the block moves, JSR (abs,X)) the code
// follows this machine's own definition.
#include "cpu65/control_flow.h"

#include <chrono>
#include <thread>

#include "cpu65/addressing.h"
#include "cpu65/alu.h"
#include "cpu65/log_text.h"
#include "tools/log.h"

namespace {

// Bits 16-23 of the PC, read after the operand was fetched.
int64_t programBank() { return (cpu65_PC >> 16) & 0xFF; }

void pushWord(int64_t value) {
  cpu65_PushByte(value >> 8);
  cpu65_PushByte(value);
}

}  // namespace

// ---- Interrupts and the coprocessor -------------------------------------------------

void cpu65_BRK() {
  pushWord(cpu65_PC + 1);  // skips one signature byte
  cpu65_PC = cpu65_ReadWord(0xFFFE);
  cpu65_PushByte(cpu65_GetP() | 0x10);
  cpu65_FlagI = 1;
}

// The services may change the page table.
void cpu65_COP() {
  cpu65_CoprocessorHook();
  cpu65_ForgetCodePage();
}

void cpu65_RTI() {
  cpu65_PLP();
  cpu65_PC = cpu65_PullWord();
}

// ---- Pushes and pulls ------------------------------------------------------------------

void cpu65_PHP() { cpu65_PushByte(cpu65_GetP() | 0x10); }
void cpu65_PLP() { cpu65_SetP(cpu65_PullByte()); }
void cpu65_PHA() { cpu65_PushByte(cpu65_A); }
void cpu65_PHX() { cpu65_PushByte(cpu65_X); }
void cpu65_PHY() { cpu65_PushByte(cpu65_Y); }
void cpu65_PLA() { cpu65_SetZN(cpu65_A = cpu65_PullByte()); }
void cpu65_PLX() { cpu65_SetZN(cpu65_X = cpu65_PullByte()); }
void cpu65_PLY() { cpu65_SetZN(cpu65_Y = cpu65_PullByte()); }

void cpu65_PHB() { cpu65_PushByte(cpu65_DBR >> 16); }
void cpu65_PLB() {
  const uint8_t bank = cpu65_PullByte();
  cpu65_DBR = int64_t{bank} << 16;
  cpu65_SetZN(bank);
}

// The two upper bytes of the 24-bit D, high first.
void cpu65_PHD() {
  cpu65_PushByte(cpu65_D >> 16);
  cpu65_PushByte(cpu65_D >> 8);
}
void cpu65_PLD() {
  cpu65_D = cpu65_PullWord() << 8;
  cpu65_FlagZ = cpu65_D == 0;
  cpu65_FlagN = cpu65_D >= 0x800000;
}

// Two bytes: PC bits 24-31 (always 0), then the program bank.
void cpu65_PHK() {
  cpu65_PushByte(cpu65_PC >> 24);
  cpu65_PushByte(cpu65_PC >> 16);
}

void cpu65_PEA() { pushWord(cpu65_FetchOp16()); }
void cpu65_PEI() { pushWord(cpu65_DirectPointer16(cpu65_FetchByte())); }
void cpu65_PER() {
  const auto offset = static_cast<int16_t>(cpu65_FetchWord());
  pushWord(cpu65_PC + offset);
}

// ---- Branches and jumps ---------------------------------------------------------------

void cpu65_BRA() { cpu65_PC = cpu65_BranchTarget(true); }

void cpu65_BRL() {
  const auto offset = static_cast<int16_t>(cpu65_FetchWord());
  cpu65_PC = ((cpu65_PC & 0xFFFFFF) + offset) & 0xFFFFFF;
}

void cpu65_JMP() {
  const int64_t target = cpu65_EA_Absolute();
  cpu65_PC = target + (programBank() << 16);
}

// The 6502 takes the high byte of a pointer at $xxFF from $xx00 of the same
// page, and its target has no data bank; the later types read across the page.
void cpu65_JMPIndirect() {
  const int64_t w = cpu65_FetchWord();
  int64_t target;
  if (cpu65_CPUType == cpu_Type6502) {
    const uint8_t hi = cpu65_ReadByte((w & 0xFF00) | ((w + 1) & 0xFF));
    target = cpu65_ReadByte(w) | (hi << 8);
  } else {
    target = cpu65_Bank0Pointer16(w) + cpu65_DBR;
  }
  cpu65_PC = target + (programBank() << 16);
}

void cpu65_JMPIndexedIndirect() {
  const int64_t target = cpu65_EA_AbsIndexedIndirect();
  cpu65_PC = target + (programBank() << 16);
}

void cpu65_JMLLong() { cpu65_PC = cpu65_EA_Long(); }
void cpu65_JMLIndirect() { cpu65_PC = cpu65_EA_AbsIndirectLong(); }

// ---- Calls and returns ---------------------------------------------------------------

void cpu65_JSR() {
  pushWord(cpu65_PC + 1);  // the address of the operand's last byte
  const int64_t operand = cpu65_FetchOp16();
  cpu65_PC = (programBank() << 16) + cpu65_DBR + operand;
}

// Four return-address bytes, most significant first.
void cpu65_JSL() {
  const int64_t r = cpu65_PC + 2;
  cpu65_PushByte(r >> 24);
  cpu65_PushByte(r >> 16);
  cpu65_PushByte(r >> 8);
  cpu65_PushByte(r);
  cpu65_PC = cpu65_FetchOp24();
}

// Jumps to the indexed address itself; no pointer is read there.
void cpu65_JSRIndexed() {
  printlog("CPU 65816: JSR (0000,X) command = Old CPU 65Q24 command JSR (00).");
  pushWord(cpu65_PC + 1);
  const int64_t target = cpu65_EA_AbsoluteX();
  cpu65_PC = target + (programBank() << 16);
}

void cpu65_RTS() {
  const int64_t w = cpu65_PullWord();
  cpu65_PC = ((w + 1) & 0xFFFF) + (programBank() << 16);
}

void cpu65_RTL() { cpu65_PC = (cpu65_PullLong() + 1) & 0xFFFFFF; }

// ---- Block moves ------------------------------------------------------------------------
// Count B:A, source bank:Y:X, destination bank:Z; n + 1 bytes are copied and
// every register keeps its value.

namespace {

template <bool Forward>
void blockMove(const char* name) {
  const int64_t destinationBank = cpu65_FetchByte();
  const int64_t sourceBank = cpu65_FetchByte();
  const int64_t source = (sourceBank << 16) + (cpu65_Y << 8) + cpu65_X;
  const int64_t destination = (destinationBank << 16) + (cpu65_Z & 0xFFFF);
  const int64_t n = (cpu65_B << 8) + cpu65_A;
  printlog(String("CPU 65816: ") + name + " PC = $" + cpu65_Hex(cpu65_PC, 6) +
           (Forward ? " Block-Move forward" : " Block-Move backward") + cpu65_Hex(n, 4) +
           " Bytes from " + cpu65_Hex(source, 6) + " to " + cpu65_Hex(destination, 6) + ".");
  if constexpr (Forward) {
    for (int64_t i = 0; i <= n; ++i) cpu65_WriteByte(destination + i, cpu65_ReadByte(source + i));
  } else {
    for (int64_t i = n; i >= 0; --i) cpu65_WriteByte(destination + i, cpu65_ReadByte(source + i));
  }
}

}  // namespace

void cpu65_MVP() { blockMove<true>("MVP"); }
void cpu65_MVN() { blockMove<false>("MVN"); }

// ---- Processor control ---------------------------------------------------------------------

// There are no width modes: bits 4 and 5 of the operand do nothing.
void cpu65_REP() { cpu65_SetP(cpu65_GetP() & ~cpu65_FetchByte()); }
void cpu65_SEP() { cpu65_SetP(cpu65_GetP() | cpu65_FetchByte()); }

// Waits by running itself again: the PC stays on the opcode, the run goes on,
// and the menu can stop, reset or interrupt between two executions.
void cpu65_WAI() {
  cpu65_PC -= 1;
  printlog("CPU 65816: WAI command.");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The PC stays on the opcode; a new run steps over a $DB at its start.
void cpu65_65816_DB() {
  printlog("cpu65_65816_DB: CPU 65816 STP command");
  cpu65_Running = false;
  cpu65_PC -= 1;
}

void cpu65_WDM() { cpu65_FetchByte(); }

// ---- Register instructions on the wide registers ---------------------------------------------

// Only the low byte of the 24-bit stack pointer changes.
void cpu65_TXS() { cpu65_S = (cpu65_S & 0xFFFF00) | cpu65_X; }
void cpu65_TSX() { cpu65_SetZN(cpu65_X = static_cast<uint8_t>(cpu65_S)); }

void cpu65_TCS() {
  cpu65_S = ((cpu65_C & 0xFF) << 16) | (cpu65_B << 8) | cpu65_A;
  cpu65_FlagZ = cpu65_S == 0;
  cpu65_FlagN = cpu65_S > 0x7FFF;
}

void cpu65_TSC() {
  cpu65_A = static_cast<uint8_t>(cpu65_S);
  cpu65_B = static_cast<uint8_t>(cpu65_S >> 8);
  cpu65_C = (cpu65_S >> 16) & 0xFFFF;
  cpu65_FlagZ = cpu65_S == 0;
  cpu65_FlagN = cpu65_S >= 0x8000;
}

void cpu65_TCD() {
  cpu65_D = (cpu65_C & 0xFFFF) << 8;
  cpu65_FlagZ = cpu65_D == 0;
  cpu65_FlagN = cpu65_D >= 0x800000;
}

void cpu65_TDC() {
  cpu65_C = (cpu65_D >> 8) & 0xFFFF;
  cpu65_FlagZ = cpu65_D == 0;
  cpu65_FlagN = cpu65_D >= 0x800000;
}

void cpu65_XBA() {
  const uint8_t a = cpu65_A;
  cpu65_A = cpu65_B;
  cpu65_B = a;
  cpu65_SetZN(cpu65_A);
}

void cpu65_XCE() {
  const uint8_t e = cpu65_FlagE;
  cpu65_FlagE = cpu65_FlagC;
  cpu65_FlagC = e;
}

// The run loop, reset and NMI, the status byte and the direct-page accessors.
#include <gtest/gtest.h>

#include "machine65.h"
#include "support/log_capture.h"
#include "windows/events.h"
#include "windows/window_table.h"

namespace {

using namespace machine65::flags;

// A COP hook that ends the run (the coprocessor may clear cpu65_Running).
void StopHook() {
  // Clearing cpu65_Running ends the run after the current instruction. The added one is why a COP
  // at $0000 in PcWrap leaves the PC at $0002, one past its operand byte.
  cpu65_Running = false;
  cpu65_PC += 1;
}

// The hooks are globals shared by every test, and some tests install lambdas that capture locals
// by reference. TearDown puts back the defaults so no later run calls a lambda whose locals are
// gone.
class RunLoop : public ::testing::Test {
 protected:
  void TearDown() override {
    cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault;
    cpu65_MenuEventHook = [] {};
    cpu65_MouseEventHook = [] {};
  }
};

TEST_F(RunLoop, RunsAtLeastOneInstructionAndCountsTheOneThatStopped) {
  machine65::Open(cpu_Type65QV24);
  machine65::Load(0x1000, {0x42, 0x40});  // the 65QV24 STP
  cpu65_PC = 0x1000;
  // Running is cleared before the call, yet the run still executes the STP once and counts it, so
  // a run never returns zero instructions here.
  cpu65_Running = false;
  EXPECT_EQ(cpu65_Run(), 1);
  EXPECT_EQ(cpu65_PC, 0x1000);
  EXPECT_EQ(cpu65_Run(), 1);  // not stepped over: it stops again
}

// The $DB STP leaves the PC on itself at $1001. The second run skips it, runs the INX at $1002 and
// stops on the STP at $1003, so X has been incremented twice.
TEST_F(RunLoop, ANewRunStepsOverTheStpItStoppedOn) {
  machine65::Open(cpu_Type65816);
  machine65::Load(0x1000, {0xE8, 0xDB, 0xE8, 0xDB});
  cpu65_PC = 0x1000;
  EXPECT_EQ(cpu65_Run(), 2);  // INX, STP
  EXPECT_EQ(cpu65_PC, 0x1001);
  EXPECT_EQ(cpu65_Run(), 2);  // INX behind the STP, STP
  EXPECT_EQ(cpu65_X, 2);
  EXPECT_EQ(cpu65_PC, 0x1003);
}

// A 65QV24 run that starts on $DB does not stop there. It skips that byte, runs $E8 as INX, and
// stops on the $42 $40 STP: two instructions in all.
TEST_F(RunLoop, A65QV24RunStartingOnThePage3PrefixStepsOverIt) {
  machine65::Open(cpu_Type65QV24);
  machine65::Load(0x1000, {0xDB, 0xE8, 0x42, 0x40});
  cpu65_PC = 0x1000;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(cpu65_X, 1);
}

struct Wrap {
  const char* name;
  cpu_CPUType type;
  // The PC handed to the run; it may lie past the type's address range.
  int64_t start;
  int64_t nopAt;  // where the NOP before the stopping COP lies
};

class PcWrap : public ::testing::TestWithParam<Wrap> {};

// The NOP at the top address reaches the COP at $0000 only if the PC wraps. Two counted
// instructions and a final PC of $0002 show that it did.
TEST_P(PcWrap, ThePcWrapsAfterAnInstruction) {
  const Wrap& w = GetParam();
  machine65::Open(w.type);
  machine65::Load(w.nopAt, {0xEA});
  machine65::Load(0x0000, {0x02, 0x00});
  cpu65_CoprocessorHook = StopHook;
  cpu65_PC = w.start;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(cpu65_PC, 0x0002);
  // PcWrap has no TearDown, so the hook is restored here by hand.
  cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault;
}

// The third case starts at $12FFFF with its NOP at $FFFF, so the start PC must be reduced to 16
// bits before the first fetch.
INSTANTIATE_TEST_SUITE_P(Types, PcWrap,
                         ::testing::Values(Wrap{"Type5At24Bits", 5, 0xFFFFFF, 0xFFFFFF},
                                           Wrap{"Type0At16Bits", 0, 0xFFFF, 0xFFFF},
                                           Wrap{"Type2StartAbove16BitsIsReduced", 2, 0x12FFFF, 0xFFFF}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the 16-bit types an instruction that straddles $FFFF takes its operand
// from $0000, never from $10000.
TEST_F(RunLoop, OperandsStraddlingFFFFWrapOnThe16BitTypes) {
  // The high byte of the operand comes from $0000 ($12), so LDA reads $1234 and gets $5A. A high
  // byte from $10000 ($99) would have read $9934 and given $EE.
  machine65::Open(cpu_Type6502);
  machine65::Load(0xFFFE, {0xAD, 0x34});  // LDA $xx34, high byte at $0000
  machine65::Load(0x0000, {0x12});
  machine65::Load(0x10000, {0x99});
  machine65::Load(0x1234, {0x5A});
  machine65::Load(0x9934, {0xEE});
  cpu65_PC = 0xFFFE;
  machine65::Step();
  EXPECT_EQ(cpu65_A, 0x5A);
  EXPECT_EQ(cpu65_PC, 0x0001);

  // The low byte $00 from $FFFF and the high byte $20 from $0000 give the pointer $2000, whose
  // word $5678 is the target. A high byte from $10000 would give the pointer $9900 and the target
  // $FFFF.
  machine65::Load(0xFFFE, {0x6C, 0x00});  // JMP ($xx00), pointer word from $FFFF and $0000
  machine65::Load(0x0000, {0x20});
  machine65::Load(0x2000, {0x78, 0x56});
  machine65::Load(0x9900, {0xFF, 0xFF});
  cpu65_PC = 0xFFFE;
  machine65::Step();
  EXPECT_EQ(cpu65_PC, 0x5678);
}

// The menu hook clears Running after the NOP, so one instruction is counted, yet the mouse hook
// still runs after it. Only one of the two menu events is taken, so one stays queued and
// t_MenuAvailable stays true, while the single mouse event empties its queue.
TEST_F(RunLoop, AMenuEventCallsTheHookAndTheWindowEventStillFollows) {
  machine65::Open(cpu_Type6502);
  machine65::Load(0x1000, {0xEA, 0x4C, 0x00, 0x10});
  std::vector<std::string> calls;
  cpu65_MenuEventHook = [&calls] {
    calls.push_back("menu " + t_CurrentMenuEvent.ItemTitle);
    cpu65_Running = false;
  };
  cpu65_MouseEventHook = [&calls] { calls.push_back("mouse " + std::to_string(t_CurrentMouse.Window)); };
  t_MenuEvent menu;
  menu.ItemTitle = "Stop";
  t_MenuQueue.Append(menu);
  t_MenuQueue.Append(menu);
  t_Event mouse = t_EventDefault();
  mouse.Window = 3;
  t_MouseQueue.Append(mouse);
  cpu65_PC = 0x1000;
  EXPECT_EQ(cpu65_Run(), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"menu Stop", "mouse 3"}));
  EXPECT_EQ(t_MenuQueue.Size(), 1u);  // one event per instruction
  EXPECT_TRUE(t_MenuAvailable);
  EXPECT_FALSE(t_MouseAvailable);
}

// Both Available flags are forced true over empty queues. After the run no hook has been called
// and both flags are false, so they follow the queues rather than keep their old value.
TEST_F(RunLoop, NoHookRunsWhenTheQueueHeldNoRecord) {
  machine65::Open(cpu_Type65816);
  machine65::Load(0x1000, {0xEA, 0xDB});
  int calls = 0;
  cpu65_MenuEventHook = [&calls] { ++calls; };
  cpu65_MouseEventHook = [&calls] { ++calls; };
  t_MenuQueue.Clear();
  t_MouseQueue.Clear();
  t_MenuAvailable = true;
  t_MouseAvailable = true;
  cpu65_PC = 0x1000;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(t_MenuAvailable);
  EXPECT_FALSE(t_MouseAvailable);
}

// After the first INX the hook resets the CPU, which logs PC $001001. The run then continues at
// the vector $2000 with INY and STP, three instructions in all, and the second INX never runs.
TEST_F(RunLoop, TheMenuCallbackCanResetBetweenInstructions) {
  LogCapture log;
  machine65::Open(cpu_Type65816);
  machine65::Load(0xFFFC, {0x00, 0x20});
  machine65::Load(0x1000, {0xE8, 0xE8, 0xDB});
  machine65::Load(0x2000, {0xC8, 0xDB});
  // The hook leaves Running set, so the loop keeps going from the new PC.
  cpu65_MenuEventHook = [] { cpu65_Reset(); };
  t_MenuQueue.Append(t_MenuEvent{});
  cpu65_PC = 0x1000;
  EXPECT_EQ(cpu65_Run(), 3);  // INX, then INY and STP at the reset vector
  EXPECT_EQ(cpu65_X, 1);
  EXPECT_EQ(cpu65_Y, 1);
  EXPECT_TRUE(log.contains("CPU Reset. PC = 001001, Reset vector = 002000"));
}

// Reset loads the PC from $FFFC, sets S to $0100, clears D and E and sets I, while C, N and A keep
// their values.
TEST(Reset, SetsFlagsStackAndVectorAndLogsOneLine) {
  LogCapture log;
  machine65::Open(cpu_Type65QV24);
  machine65::Load(0xFFFC, {0x00, 0xF8});
  cpu65_PC = 0x001234;
  cpu65_S = 0x01C0;
  cpu65_SetP(D | C | N);
  cpu65_FlagE = 1;
  cpu65_A = 0x44;
  cpu65_Reset();
  EXPECT_EQ(machine65::CoreLines(log.lines()), std::vector<std::string>{"CPU Reset. PC = 001234, Reset vector = 00F800"});
  EXPECT_EQ(machine65::Differences({.A = 0x44, .S = 0x0100, .PC = 0xF800, .P = P0 | I | C | N, .E = 0}), "");
  // With S at $0100 the push lands there, and S then wraps to $01FF inside page 1.
  machine65::Execute(0x2000, {0x48});  // the first push writes at $0100
  EXPECT_EQ(machine65::Peek(0x0100), 0x44);
  EXPECT_EQ(cpu65_S, 0x01FF);
}

// NMI pushes the middle and low PC bytes ($AB, $34) but not the bank $12, then the status byte. S
// drops by three, and the PC takes the vector $3000 in bank 0.
TEST(Nmi, PushesPcWithoutBankAndStatusAndLogsOneLine) {
  LogCapture log;
  machine65::Open(cpu_Type65QV24);
  machine65::Load(0xFFFA, {0x00, 0x30});
  cpu65_PC = 0x12AB34;
  cpu65_S = 0x01FF;
  cpu65_SetP(C | I);
  cpu65_NMI();
  EXPECT_EQ(machine65::CoreLines(log.lines()), std::vector<std::string>{"CPU NMI. PC = 12AB34, NMI vector = 003000"});
  EXPECT_EQ(machine65::MemoryDifferences({{0x01FF, 0xAB}, {0x01FE, 0x34}, {0x01FD, P0 | C | I}}), "");
  EXPECT_EQ(machine65::Differences({.S = 0x01FC, .PC = 0x3000, .P = P0 | C | I}), "");
}

// C and N give $A1, bit 5 being set as well. PString shows each set bit as its letter and each
// clear one as '.', with bit 5 shown as 'x'. SetP($FF) reads back as $EF because bit 4 is not
// kept, and E stays 0.
TEST(StatusByte, GetSetAndText) {
  machine65::Open(cpu_Type6502);
  cpu65_FlagC = 1;
  cpu65_FlagN = 1;
  EXPECT_EQ(cpu65_GetP(), 0xA1);
  EXPECT_EQ(cpu65_PString(0xA1), "n.x....c");
  EXPECT_EQ(cpu65_PString(0xFF), "nvxbdizc");
  cpu65_SetP(0xFF);
  EXPECT_EQ(cpu65_GetP(), 0xEF);
  EXPECT_EQ(cpu65_FlagE, 0);
}

// With D = $1000 each accessor wraps its offset inside the page. The long at offset $FE reads
// $10FE, $10FF, $1000 and $1001, giving $44332211.
TEST(DirectPage, AccessorsWrapInsideTheDirectPage) {
  machine65::Open(cpu_Type65816);
  cpu65_D = 0x1000;
  machine65::Load(0x10FE, {0x11, 0x22});
  machine65::Load(0x1000, {0x33, 0x44});
  EXPECT_EQ(cpu65_GetDirectLong(0xFE), 0x44332211u);
  cpu65_SetDirectLong(0xFF, 0xA1B2C3D4);
  EXPECT_EQ(machine65::MemoryDifferences({{0x10FF, 0xD4}, {0x1000, 0xC3}, {0x1001, 0xB2}, {0x1002, 0xA1}}), "");
  // SetDirect24 writes three bytes and leaves $1013 at zero; SetDirectByte stores only the low
  // byte $FF of $1FF.
  cpu65_SetDirect24(0x10, 0x123456);
  cpu65_SetDirectByte(0x20, 0x1FF);
  EXPECT_EQ(machine65::MemoryDifferences({{0x1010, 0x56}, {0x1011, 0x34}, {0x1012, 0x12}, {0x1013, 0}, {0x1020, 0xFF}}),
            "");
}

}  // namespace

namespace {

// No hook is installed, so the run itself hides window 3 when it takes the close-box event.
TEST(RunLoopWindows, ACloseBoxEventHidesItsWindow) {
  machine65::Open(cpu_Type65816);
  t_WindowTable[3].Visible = true;
  t_Event close = t_EventDefault();
  close.CloseBox = true;
  close.Window = 3;
  t_MouseQueue.Append(close);
  machine65::Load(0x1000, {0xEA, 0xDB});
  cpu65_PC = 0x1000;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_FALSE(t_WindowTable[3].Visible);
}

}  // namespace
